#pragma once
// "DMX Default Value": one row per DMX channel, as many as DMX_Num_Channels of
// ParGen.xml says; OK and Cancel only.

#include "family/table_window.h"

namespace kt::ui {

const Window_Decl& DMX_Default_Values_Window(); // TFDMXDefVal

} // namespace kt::ui
