#pragma once
// "Set SDO Server Access", "Set SDO Client Access" and "Set PDO Access".

#include "family/table_window.h"

namespace kt::ui {

const Window_Decl& SDO_Server_Window(); // TFSet_SDO_Server_Access
const Window_Decl& SDO_Client_Window(); // TFSet_SDO_Client_Access
const Window_Decl& PDO_Access_Window(); // TFSet_PDO_Access

} // namespace kt::ui
