#pragma once
// The pictures of the main window's buttons, drawn by the program itself.

#include <QIcon>
#include <QPixmap>

namespace kt::ui {

enum class Step_Icon { Info, Options, Close, New, Open, Communication, Access, Update, Other };

/// A crisp icon of `size` pixels (drawn at twice the resolution).
QIcon Make_Step_Icon(Step_Icon which, int size);

} // namespace kt::ui

namespace kt::ui {

/// A picture of the converter: a DIN-rail module with its BACnet port on top,
/// its Modbus terminals below and its status lights.
QPixmap Draw_Device_Picture(int width, int height);

} // namespace kt::ui
