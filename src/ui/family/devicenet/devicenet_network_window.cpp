/*
 * Fills one static window declaration on the first call and hands out a reference to that same
 * object afterwards; the functions it points to load and check the data.
 */
#include "devicenet_network_window.h"

#include "family/devicenet/devicenet_network.h"

namespace kt::ui {

const Window_Decl& DeviceNet_Network_Window() {
    static const Window_Decl d = [] {
        namespace kf = kt::family;
        Window_Decl w;
        w.Name = "TFDeviceNet_Master_Network";
        w.File = &kf::DeviceNet_Network_File;
        w.Check = &kf::DeviceNet_Network_Check;
        w.Path = &kt::App_State::File_DeviceNet_Master_Network;
        w.Load = &kf::Load_DeviceNet_Network;
        w.Caption_Text = 1500;
        w.Desc_Text = 1501;
        w.Client_Width = 635;
        w.OK = {1502};
        w.Cancel = {1503};
        w.Del_Row = {1504};
        w.Ins_Row = {1505};
        // A lone grid gets no tab, so the page name is empty and the tab text is -1.
        w.Grids = {{0, "ASG", "", -1}};
        w.Delete_Question = 1511;
        return w;
    }();
    return d;
}

} // namespace kt::ui
