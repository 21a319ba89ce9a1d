#pragma once
// "Set Modbus Master Access" and "Set Modbus TCP Master Access".

#include "family/table_window.h"

namespace kt::ui {

const Window_Decl& Modbus_Master_Window();     // TFModbus_Master_Set_Access
const Window_Decl& Modbus_TCP_Master_Window(); // TFModbus_TCP_Master_Set_Access

} // namespace kt::ui
