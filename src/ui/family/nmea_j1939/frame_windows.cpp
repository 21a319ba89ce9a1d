/*
 * Declares four one-table windows through a shared helper. Each public function builds its static
 * declaration on the first call and returns the same object afterwards, so the reference stays
 * valid while the program runs. What differs between them is passed in: name, file, check, path,
 * text base, width and delete question.
 */
#include "frame_windows.h"

#include "family/nmea_j1939/frame_tables.h"

namespace kt::ui {

namespace {

namespace kf = kt::family;

/// The four windows share their layout: one table `sga`; `base` is the caption
/// text, followed by the description and the OK, Cancel, Delete Row and Insert
/// Row texts.
Window_Decl Frame_Window(const char* name, const kf::File& (*file)(),
                         std::string (*check)(const kf::File_Data&),
                         std::filesystem::path kt::App_State::*path, int base, int width,
                         int delete_question) {
    Window_Decl d;
    d.Name = name;
    d.File = file;
    d.Check = check;
    d.Path = path;
    d.Caption_Text = base;
    d.Desc_Text = base + 1;
    d.Client_Width = width;
    // With base 1700 the caption is 1700, the description 1701 and the four buttons 1702 to 1705.
    d.OK = {base + 2};
    d.Cancel = {base + 3};
    d.Del_Row = {base + 4};
    d.Ins_Row = {base + 5};
    // One grid means no tabs, hence the empty page name and the tab text of -1.
    d.Grids = {{0, "sga", "", -1}};
    // Not derived from the base, since the offset varies: 1723 is 23 above 1700, but 1825 is 25
    // above 1800.
    d.Delete_Question = delete_question;
    return d;
}

} // namespace

const Window_Decl& Receive_NMEA_Window() {
    static const Window_Decl d =
        Frame_Window("TFReceiveNMEA", &kf::NMEA_Receive_File, &kf::NMEA_Receive_Check,
                     &kt::App_State::File_NMEA_2000_Receive, 1700, 810, 1723);
    return d;
}

const Window_Decl& Transmit_NMEA_Window() {
    static const Window_Decl d =
        Frame_Window("TFTransmitNMEA", &kf::NMEA_Transmit_File, &kf::NMEA_Transmit_Check,
                     &kt::App_State::File_NMEA_2000_Transmit, 1800, 810, 1825);
    return d;
}

const Window_Decl& Receive_J1939_Window() {
    static const Window_Decl d =
        Frame_Window("TFReceiveJ1939", &kf::J1939_Receive_File, &kf::J1939_Receive_Check,
                     &kt::App_State::File_J1939_Receive, 1900, 800, 1922);
    return d;
}

const Window_Decl& Transmit_J1939_Window() {
    static const Window_Decl d =
        Frame_Window("TFTransmitJ1939", &kf::J1939_Transmit_File, &kf::J1939_Transmit_Check,
                     &kt::App_State::File_J1939_Transmit, 2000, 800, 2024);
    return d;
}

} // namespace kt::ui
