#include "canopen_windows.h"

#include "family/canopen/canopen_tables.h"

namespace kt::ui {

namespace {

namespace kf = kt::family;

/// The three windows differ by their file, texts and tab names: `base` is the
/// window's caption text; description, OK, Cancel, Delete Row, Insert Row and
/// the two tab texts follow it.
Window_Decl CANopen_Window(const char* name, const kf::File& (*file)(),
                           std::string (*check)(const kf::File_Data&),
                           std::filesystem::path kt::App_State::*path, int base,
                           const char* first_page, const char* second_page, int delete_question) {
    Window_Decl d;
    d.Name = name;
    d.File = file;
    d.Check = check;
    d.Path = path;
    d.Caption_Text = base;
    d.Desc_Text = base + 1;
    d.Client_Width = 800;
    d.OK = {base + 2};
    d.Cancel = {base + 3};
    d.Del_Row = {base + 4};
    d.Ins_Row = {base + 5};
    d.Grids = {{kf::CANopen_First_Table, "sga", first_page, base + 6},
               {kf::CANopen_Second_Table, "sgb", second_page, base + 7}};
    d.Delete_Question = delete_question;
    return d;
}

} // namespace

const Window_Decl& SDO_Server_Window() {
    static const Window_Decl d =
        CANopen_Window("TFSet_SDO_Server_Access", &kf::SDO_Server_File, &kf::SDO_Server_Check,
                       &kt::App_State::File_CANopen_SDO_Server, 1200, "TS_SDO_Read",
                       "TS_SDO_Write", 1226);
    return d;
}

const Window_Decl& SDO_Client_Window() {
    static const Window_Decl d =
        CANopen_Window("TFSet_SDO_Client_Access", &kf::SDO_Client_File, &kf::SDO_Client_Check,
                       &kt::App_State::File_CANopen_SDO_Client, 1300, "TS_SDO_Read",
                       "TS_SDO_Write", 1331);
    return d;
}

const Window_Decl& PDO_Access_Window() {
    static const Window_Decl d =
        CANopen_Window("TFSet_PDO_Access", &kf::PDO_Access_File, &kf::PDO_Access_Check,
                       &kt::App_State::File_CANopen_PDO_Access, 1400, "TS_Receive_PDO",
                       "TS_Transmit_PDO", 1435);
    return d;
}

} // namespace kt::ui
