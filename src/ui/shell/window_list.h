#pragma once
// The one list of the windows the program creates at start, after the main
// window: see window_list.cpp.

#include "window_set.h"

namespace kt::ui {

/// Every window kind of the program, in creation order, with how it is built
/// and shown.
const Window_List& Program_Windows();

} // namespace kt::ui
