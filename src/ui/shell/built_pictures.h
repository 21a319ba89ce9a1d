#pragma once
// The main window's pictures as drawn when the program was built
// (kt30418-pictures): a start shows them instead of drawing them again. The
// drawing depends only on Qt and, for the text of the device picture, on the
// font family it finds (its text is drawn without hinting, so a desktop's font
// settings do not change it); where either differs, the program draws them.

#include "common/drawing.h"
#include "step_icons.h"

#include <QIcon>
#include <QPixmap>

#include <optional>

namespace kt::ui {

/// The step picture of `which` at `size` from the build, as drawn (at twice the
/// density), when one was built with the Qt in use.
std::optional<QPixmap> Built_Step_Picture(Step_Icon which, int size);
/// The step icon of `which` at `size` from the build: the drawing, and the
/// pixels Qt makes of it for a screen of ordinary density, so that such a
/// screen shows the same icon without scaling it.
std::optional<QIcon> Built_Step_Icon(Step_Icon which, int size);
/// The device picture from the build, when it was built with the Qt in use and
/// the main window's font family is the one it was drawn with: as drawn, or on
/// a screen of ordinary density (`screen_density` 1) the pixels a label shows
/// of it there.
std::optional<QPixmap> Built_Device_Picture(qreal screen_density = Picture_Density);

} // namespace kt::ui
