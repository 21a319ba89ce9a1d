#pragma once
// The pictures of the main window (its buttons' icons and the device picture)
// and its font, drawn by the program itself.

#include <QFont>
#include <QIcon>
#include <QPixmap>

namespace kt::ui {

/// The main window's font: Verdana, else DejaVu Sans.
QFont Verdana_Font(int pixel_size, bool bold = false);

enum class Step_Icon { Info, Options, Close, New, Open, Communication, Access, Update, Other };

/// The picture of a step icon of `size` pixels (drawn at twice the resolution).
QPixmap Draw_Step_Picture(Step_Icon which, int size);
/// A crisp icon of `size` pixels.
inline QIcon Make_Step_Icon(Step_Icon which, int size) {
    return QIcon(Draw_Step_Picture(which, size));
}

/// A picture of the converter: a DIN-rail module with its BACnet port on top,
/// its Modbus terminals below and its status lights.
QPixmap Draw_Device_Picture(int width, int height);
/// The size of the device picture in the main window.
inline constexpr int Device_Picture_Width = 180;
inline constexpr int Device_Picture_Height = 176;

} // namespace kt::ui
