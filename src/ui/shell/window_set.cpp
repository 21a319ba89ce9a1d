/*
 * Builds the program's secondary dialogs on demand and keeps one pointer per kind, indexed by the
 * enum value. Prepare copies the window list and points entries_ into that copy; Window builds a
 * dialog at its first request, and Show, Create_All and Find_Window go through it, while Set_Lang
 * touches only dialogs already built. Prepare has to run first, since until then no kind has an
 * entry and Window returns nullptr.
 */
#include "window_set.h"

#include "common/base_dialog.h"

#include <QDialog>

namespace kt::ui {

namespace {

struct Kind_Info {
    const char* Name;
    const char* Caption;
};

// Rows are picked by the enum's number, so they must stand in the order of Window_Kind: TFAbout
// has the value 2 and reads the third row. A surplus row does not compile, but a missing one
// leaves null pointers in the last row.
constexpr std::array<Kind_Info, Window_Kind_Count> Kind_Table{{
    {"TFNew_Project", "Create New Configuration"},
    {"TFOpenConf", "Open Configuration"},
    {"TFAbout", "About..."},
    {"TFSoftOptions", "Software Options"},
    {"TFParGen", "Set Communication"},
    {"TFBootTCP", "Update Firmware from Etherner (UDP)"},
    {"TFBACnetAccess", "Set BACnet Access"},
    {"TFModbus_Master_Set_Access", "Set Modbus Master Access"},
    {"TFModbus_TCP_Master_Set_Access", "Set Modbus TCP Master Access"},
    {"TFCAN_Receive_Frames", "Receive CAN Frames"},
    {"TFCAN_Send_Frames", "Send CAN Frames"},
    {"TFCAN_Receive_Info", "Receive CAN Frames Info"},
    {"TFCAN_Send_Info", "Send CAN Frames Info"},
    {"TFSet_SDO_Server_Access", "Set SDO Server Access"},
    {"TFSet_SDO_Client_Access", "Set SDO Client Access"},
    {"TFSet_PDO_Access", "Set PDO Access"},
    {"TFDeviceNet_Master_Define_Offset", "DeviceNet Master Define Offset"},
    {"TFDeviceNet_Master_Network", "DeviceNet Master Network"},
    {"TFReceiveNMEA", "Receive NMEA 2000 Frames"},
    {"TFTransmitNMEA", "Transmit NMEA 2000 Frames"},
    {"TFReceiveJ1939", "Receive J1939 Frames"},
    {"TFTransmitJ1939", "Transmit J1939 Frames"},
    {"TFProfinetFileName", "PROFINET XML File Name"},
    {"TFImportEDEFile", "Import BACnet EDE File"},
    {"TFKNXAccess", "KNX Set Access"},
    {"TFReceiveCAN", "Receive CAN Frames Set Access"},
    {"TFTransmitCAN", "Transmit CAN Frames Set Access"},
    {"TFSNMP_Trap_Access", "Set SNMP Trap Access"},
    {"TFDMXDefVal", "DMX Default Value"},
}};

Window_Set* Current = nullptr;

} // namespace

const char* Window_Kind_Name(Window_Kind kind) {
    return Kind_Table[static_cast<std::size_t>(kind)].Name;
}

QString Window_Design_Caption(Window_Kind kind) {
    return QString::fromUtf8(Kind_Table[static_cast<std::size_t>(kind)].Caption);
}

void Replace_Entry(Window_List& list, Window_Entry entry) {
    for (Window_Entry& e : list) {
        if (e.Kind == entry.Kind) {
            e = std::move(entry);
            return;
        }
    }
    // Stops at the first entry with a higher enum value: TFAbout (2) added to a list of TFOpenConf
    // (1) and TFParGen (4) lands between them. This needs a list that is already in ascending
    // order.
    auto at = list.begin();
    while (at != list.end() && static_cast<int>(at->Kind) < static_cast<int>(entry.Kind)) {
        ++at;
    }
    list.insert(at, std::move(entry));
}

void Remove_Entry(Window_List& list, Window_Kind kind) {
    std::erase_if(list, [kind](const Window_Entry& e) { return e.Kind == kind; });
}

void Window_Set::Prepare(QWidget* parent, const Window_List& list) {
    parent_ = parent;
    // entries_ will hold addresses inside list_, so the copy comes first, and list_ must not
    // change later without refilling entries_. Edits to the caller's own list have no effect until
    // the next Prepare.
    list_ = list;
    windows_.fill(nullptr);
    entries_.fill(nullptr);
    for (const Window_Entry& e : list_) {
        entries_[static_cast<std::size_t>(e.Kind)] = &e;
    }
}

void Window_Set::Create_All(QWidget* parent, const Window_List& list) {
    Prepare(parent, list);
    for (const Window_Entry& e : list_) {
        Window(e.Kind);
    }
}

QDialog* Window_Set::Window(Window_Kind kind) const {
    const auto i = static_cast<std::size_t>(kind);
    if (!windows_[i] && entries_[i] && entries_[i]->Create) {
        // The pointer is stored before Created runs, so a hook that asks for the same kind gets
        // this dialog and does not build a second one. A Create that returns nullptr leaves the
        // slot empty and is tried again at the next request.
        windows_[i] = entries_[i]->Create(parent_);
        if (windows_[i] && Created) {
            Created(kind, windows_[i]);
        }
    }
    return windows_[i];
}

void Window_Set::Set_Lang(Window_Kind kind) const {
    QDialog* w = Existing(kind);
    if (!w) {
        return;
    }
    const Window_Entry* e = entries_[static_cast<std::size_t>(kind)];
    if (e && e->Set_Lang) {
        e->Set_Lang(w);
    } else if (auto* base = qobject_cast<TF_Base_Dialog*>(w)) {
        base->Set_Lang();
    }
}

std::optional<int> Window_Set::Show(Window_Kind kind, const Show_Args& args) const {
    QDialog* w = Window(kind);
    if (!w) {
        // Keeps "no such window" apart from a dialog that ran and returned 0.
        return std::nullopt;
    }
    const Window_Entry* e = entries_[static_cast<std::size_t>(kind)];
    if (e && e->Show) {
        return e->Show(w, args);
    }
    if (auto* base = qobject_cast<TF_Base_Dialog*>(w)) {
        return base->Run();
    }
    return w->exec();
}

Window_Set* Current_Windows() {
    return Current;
}

void Set_Current_Windows(Window_Set* set) {
    Current = set;
}

QDialog* Find_Window(Window_Kind kind) {
    return Current ? Current->Window(kind) : nullptr;
}

} // namespace kt::ui
