/*
 * Builds, once, the static declaration of a one-table window with all six buttons; with no loader
 * or saver set, the general file functions do that work.
 */
#include "knx_window.h"

#include "family/knx/knx_access.h"

namespace kt::ui {

const Window_Decl& KNX_Access_Window() {
    static const Window_Decl d = [] {
        Window_Decl w;
        w.Name = "TFKNXAccess";
        w.File = &kt::family::KNX_Access_File;
        w.Check = &kt::family::KNX_Access_Check;
        w.Path = &kt::App_State::File_KNX_SetAccess;
        w.Caption_Text = 2100;
        w.Desc_Text = 2101;
        w.Client_Width = 1141;
        w.Grids = {{kt::family::KNX_Write_Table, "ACG_KNX_in_Write"}};
        w.OK = {2102};
        w.Cancel = {2103};
        w.Del_Row = {2104};
        w.Ins_Row = {2105};
        // These two texts lie outside the 2100 block that the other buttons use.
        w.Copy_Row = {2657};
        w.Paste_Row = {2658};
        w.Delete_Question = 2151;
        return w;
    }();
    return d;
}

} // namespace kt::ui
