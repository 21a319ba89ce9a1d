#pragma once
// Pictures the program draws itself (icons, logo, device picture): sharp on
// high-density screens as well.

#include <QPixmap>

namespace kt::ui {

/// The density the pictures are drawn at.
inline constexpr qreal Picture_Density = 2.0;

/// A transparent pixmap of width x height device-independent pixels, drawn at
/// twice the density.
inline QPixmap Blank_Picture(int width, int height) {
    constexpr qreal dpr = Picture_Density;
    QPixmap pm(static_cast<int>(width * dpr), static_cast<int>(height * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace kt::ui
