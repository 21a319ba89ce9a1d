// Which windows exist and in which order they are created: one entry per
// window kind, in creation order (each window's creation handler runs before
// the next window is created). A kind without an entry is not built; its step
// tells the user that the window is not available. The four CAN windows that
// no step opens (TFCAN_Receive_Frames .. TFCAN_Send_Info) are left out.
//
// An entry names the kind and how to build the window; where showing needs
// more than Run() (the file of the active configuration, another window, the
// bank type), its Show says so, and where a window keeps the language it was
// created with, its Set_Lang does nothing.

#include "window_list.h"

#include "bacnet_access/tf_bacnet_access.h"
#include "bacnet_access/tf_import_ede_file.h"
#include "common/ui_text.h"
#include "comm_settings/tf_par_gen.h"
#include "description_files/tf_profinet_file_name.h"
#include "device_update/tf_boot_tcp.h"
#include "family/can/can_windows.h"
#include "family/canopen/canopen_windows.h"
#include "family/devicenet/devicenet_network_window.h"
#include "family/devicenet/tf_devicenet_define_offset.h"
#include "family/dmx/dmx_window.h"
#include "family/knx/knx_window.h"
#include "family/modbus_master/modbus_master_windows.h"
#include "family/nmea_j1939/frame_windows.h"
#include "family/snmp/snmp_window.h"
#include "family/table_window.h"
#include "options/about.h"
#include "options/soft_options.h"
#include "projects/new_project.h"
#include "projects/open_conf.h"
#include "shell/app_state.h"

namespace kt::ui {

namespace {

template <class W> QDialog* Create(QWidget* parent) {
    return new W(parent);
}

/// A table window of the family, built from its declaration.
template <const Window_Decl& (*Decl)()> QDialog* Create_Table_Window(QWidget* parent) {
    return new TF_Table_Window(Decl(), parent);
}

int Show_Par_Gen(QDialog* d, const Show_Args&) {
    auto* w = static_cast<TFParGen*>(d);
    w->Set_File_ParGen(From_Path(kt::App().File_ParGen));
    return w->Run();
}

int Show_Boot_TCP(QDialog* d, const Show_Args& args) {
    auto* w = static_cast<TFBootTCP*>(d);
    w->Bank_Type_Update = args.Bank_Type;
    return w->Run();
}

int Show_BACnet_Access(QDialog* d, const Show_Args&) {
    auto* w = static_cast<TFBACnetAccess*>(d);
    w->Set_Files(kt::App().File_ParGen, kt::App().File_BACnet_Master_Access);
    if (auto* import = qobject_cast<TFImportEDEFile*>(Find_Window(Window_Kind::TFImportEDEFile))) {
        w->Set_Import_Window(import);
    }
    return w->Run();
}

void Keep_Start_Language(QDialog*) {}

} // namespace

const Window_List& Program_Windows() {
    using K = Window_Kind;
    static const Window_List list{
        {K::TFNew_Project, Create<TFNew_Project>},
        {K::TFOpenConf, Create<TFOpenConf>},
        {K::TFAbout, Create<TFAbout>},
        {K::TFSoftOptions, Create<TFSoftOptions>},
        {K::TFParGen, Create<TFParGen>, {}, Show_Par_Gen},
        {K::TFBootTCP, Create<TFBootTCP>, {}, Show_Boot_TCP},
        {K::TFBACnetAccess, Create<TFBACnetAccess>, {}, Show_BACnet_Access},
        {K::TFModbus_Master_Set_Access, Create_Table_Window<Modbus_Master_Window>},
        {K::TFModbus_TCP_Master_Set_Access, Create_Table_Window<Modbus_TCP_Master_Window>},
        {K::TFSet_SDO_Server_Access, Create_Table_Window<SDO_Server_Window>},
        {K::TFSet_SDO_Client_Access, Create_Table_Window<SDO_Client_Window>},
        {K::TFSet_PDO_Access, Create_Table_Window<PDO_Access_Window>},
        {K::TFDeviceNet_Master_Define_Offset, Create<TFDeviceNet_Master_Define_Offset>},
        {K::TFDeviceNet_Master_Network, Create_Table_Window<DeviceNet_Network_Window>},
        {K::TFReceiveNMEA, Create_Table_Window<Receive_NMEA_Window>},
        {K::TFTransmitNMEA, Create_Table_Window<Transmit_NMEA_Window>},
        {K::TFReceiveJ1939, Create_Table_Window<Receive_J1939_Window>},
        {K::TFTransmitJ1939, Create_Table_Window<Transmit_J1939_Window>},
        {K::TFProfinetFileName, Create<TFProfinetFileName>, Keep_Start_Language},
        {K::TFImportEDEFile, Create<TFImportEDEFile>, Keep_Start_Language},
        {K::TFKNXAccess, Create_Table_Window<KNX_Access_Window>},
        {K::TFReceiveCAN, Create_Table_Window<Receive_CAN_Window>},
        {K::TFTransmitCAN, Create_Table_Window<Transmit_CAN_Window>},
        {K::TFSNMP_Trap_Access, Create<TFSNMP_Trap_Access>},
        {K::TFDMXDefVal, Create_Table_Window<DMX_Default_Values_Window>},
    };
    return list;
}

} // namespace kt::ui
