#pragma once
// "DeviceNet Master Network": the slaves the DeviceNet master polls.

#include "family/table_window.h"

namespace kt::ui {

const Window_Decl& DeviceNet_Network_Window(); // TFDeviceNet_Master_Network

} // namespace kt::ui
