/*
 * Builds two static window declarations from one helper, each on its first use, and returns
 * references to them. The helper derives the consecutive text numbers from a base, so a window's
 * text block must keep the order the helper expects.
 */
#include "modbus_master_windows.h"

#include "family/modbus_master/modbus_master.h"

namespace kt::ui {

namespace {

/// The two Modbus windows differ only by their texts, width and file: `base`
/// is the first text of the window's block (caption), the rest follow it.
Window_Decl Modbus_Window(const char* name, const kt::family::File& (*file)(),
                          std::string (*check)(const kt::family::File_Data&),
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
    // With base 800 the buttons take texts 802 to 805 and the two tabs 806 and 807.
    d.OK = {base + 2};
    d.Cancel = {base + 3};
    d.Del_Row = {base + 4};
    d.Ins_Row = {base + 5};
    // Two grids make the window use tabs; the first member is the table's index in the file.
    d.Grids = {{0, "ACG_Modbus_Read", "TS_Modbus_Read", base + 6},
               {1, "ACG_Modbus_Write", "TS_Modbus_Write", base + 7}};
    // Passed separately because its distance from the base differs: 846 is 46 above 800, 956 is 56
    // above 900.
    d.Delete_Question = delete_question;
    return d;
}

} // namespace

const Window_Decl& Modbus_Master_Window() {
    static const Window_Decl d = Modbus_Window(
        "TFModbus_Master_Set_Access", &kt::family::Modbus_Master_File,
        &kt::family::Modbus_Master_Check, &kt::App_State::File_Modbus_Master_Access, 800, 760, 846);
    return d;
}

const Window_Decl& Modbus_TCP_Master_Window() {
    static const Window_Decl d =
        Modbus_Window("TFModbus_TCP_Master_Set_Access", &kt::family::Modbus_TCP_Master_File,
                      &kt::family::Modbus_TCP_Master_Check,
                      &kt::App_State::File_Modbus_TCP_Master_Access, 900, 860, 956);
    return d;
}

} // namespace kt::ui
