/*
 * Declares a one-table window as a static object built on the first call, with its own load and
 * save functions.
 */
#include "dmx_window.h"

#include "family/dmx/dmx_default_values.h"

namespace kt::ui {

const Window_Decl& DMX_Default_Values_Window() {
    static const Window_Decl d = [] {
        namespace kf = kt::family;
        Window_Decl w;
        w.Name = "TFDMXDefVal";
        w.File = &kf::DMX_File;
        w.Check = &kf::DMX_Check;
        w.Path = &kt::App_State::File_DMX_Default_Values;
        w.Load = &kf::Load_DMX_Default_Values;
        w.Save = &kf::Save_DMX;
        w.Caption_Text = 2600;
        w.Desc_Text = 2601;
        w.Client_Width = 475;
        // Only these two buttons get texts, so rows can't be inserted or deleted and their number
        // stays as loaded.
        w.OK = {2602};
        w.Cancel = {2603};
        w.Grids = {{0, "ACG_DMX_Def_Val", "", -1}};
        return w;
    }();
    return d;
}

} // namespace kt::ui
