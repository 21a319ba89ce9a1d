#pragma once
// "Receive NMEA 2000 Frames", "Transmit NMEA 2000 Frames", "Receive J1939 Frames"
// and "Transmit J1939 Frames".

#include "family/table_window.h"

namespace kt::ui {

const Window_Decl& Receive_NMEA_Window();   // TFReceiveNMEA
const Window_Decl& Transmit_NMEA_Window();  // TFTransmitNMEA
const Window_Decl& Receive_J1939_Window();  // TFReceiveJ1939
const Window_Decl& Transmit_J1939_Window(); // TFTransmitJ1939

} // namespace kt::ui
