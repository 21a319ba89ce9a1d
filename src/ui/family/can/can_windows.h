#pragma once
// "Receive CAN Frames Set Access" (TFReceiveCAN) and "Transmit CAN Frames Set
// Access" (TFTransmitCAN).

#include "family/table_window.h"

namespace kt::ui {

const Window_Decl& Receive_CAN_Window();
const Window_Decl& Transmit_CAN_Window();

} // namespace kt::ui
