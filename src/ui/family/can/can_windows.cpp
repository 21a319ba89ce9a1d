#include "can_windows.h"

#include "family/can/can_frames.h"

namespace kt::ui {

namespace {

/// The two windows differ by their file, grid, width and texts: `base` is the
/// caption's text, the description and the six buttons follow it; `hints` is
/// the first button hint.
Window_Decl CAN_Window(const char* name, const char* grid, const kt::family::File& (*file)(),
                       std::string (*check)(const kt::family::File_Data&),
                       std::filesystem::path kt::App_State::*path, int base, int hints,
                       int width, int delete_question) {
    Window_Decl w;
    w.Name = name;
    w.File = file;
    w.Check = check;
    w.Path = path;
    w.Caption_Text = base;
    w.Desc_Text = base + 1;
    w.Client_Width = width;
    w.Grids = {{0, grid}};
    w.OK = {base + 2, hints};
    w.Cancel = {base + 3, hints + 1};
    w.Del_Row = {base + 4, hints + 2};
    w.Ins_Row = {base + 5, hints + 3};
    w.Copy_Row = {base + 6, hints + 4};
    w.Paste_Row = {base + 7, hints + 5};
    w.Delete_Question = delete_question;
    return w;
}

} // namespace

const Window_Decl& Receive_CAN_Window() {
    static const Window_Decl d =
        CAN_Window("TFReceiveCAN", "ACG_CAN_Receive", &kt::family::CAN_Receive_File,
                   &kt::family::CAN_Receive_Check, &kt::App_State::File_CAN_Receive_Frames, 1000,
                   1023, 1010, 1058);
    return d;
}

const Window_Decl& Transmit_CAN_Window() {
    static const Window_Decl d =
        CAN_Window("TFTransmitCAN", "ACG_CAN_Transmit", &kt::family::CAN_Transmit_File,
                   &kt::family::CAN_Transmit_Check, &kt::App_State::File_CAN_Send_Frames, 1100,
                   1125, 1100, 1161);
    return d;
}

} // namespace kt::ui
