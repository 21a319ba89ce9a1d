#pragma once
// "KNX Set Access" (TFKNXAccess).

#include "family/table_window.h"

namespace kt::ui {

const Window_Decl& KNX_Access_Window();

} // namespace kt::ui
