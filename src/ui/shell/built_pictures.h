#pragma once
// The main window's pictures as drawn when the program was built
// (kt30418-pictures): a start shows them instead of drawing them again. The
// drawing depends only on Qt and, for the text of the device picture, on the
// font family it finds (its text is drawn without hinting, so a desktop's font
// settings do not change it); where either differs, the program draws them.

#include "step_icons.h"

#include <QPixmap>

#include <optional>

namespace kt::ui {

/// The step picture of `which` at `size` from the build, when one was built with
/// the Qt in use.
std::optional<QPixmap> Built_Step_Picture(Step_Icon which, int size);
/// The device picture from the build, when it was built with the Qt in use and
/// the main window's font family is the one it was drawn with.
std::optional<QPixmap> Built_Device_Picture();

} // namespace kt::ui
