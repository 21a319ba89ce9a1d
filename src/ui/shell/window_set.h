#pragma once
// The windows of the program besides the main window, and the set that holds
// them. Which windows exist and in which order they are created is the
// one list of window_list.cpp (Program_Windows); the main window builds its set
// from that list, and tests from a copy with some entries replaced.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

class QDialog;
class QWidget;

namespace kt::ui {

/// The windows after the main window, in their creation order.
enum class Window_Kind : int {
    TFNew_Project,
    TFOpenConf,
    TFAbout,
    TFSoftOptions,
    TFParGen,
    TFBootTCP,
    TFBACnetAccess,
    TFModbus_Master_Set_Access,
    TFModbus_TCP_Master_Set_Access,
    TFCAN_Receive_Frames,
    TFCAN_Send_Frames,
    TFCAN_Receive_Info,
    TFCAN_Send_Info,
    TFSet_SDO_Server_Access,
    TFSet_SDO_Client_Access,
    TFSet_PDO_Access,
    TFDeviceNet_Master_Define_Offset,
    TFDeviceNet_Master_Network,
    TFReceiveNMEA,
    TFTransmitNMEA,
    TFReceiveJ1939,
    TFTransmitJ1939,
    TFProfinetFileName,
    TFImportEDEFile,
    TFKNXAccess,
    TFReceiveCAN,
    TFTransmitCAN,
    TFSNMP_Trap_Access,
    TFDMXDefVal,
};
inline constexpr int Window_Kind_Count = static_cast<int>(Window_Kind::TFDMXDefVal) + 1;

/// The class name of a kind ("TFBACnetAccess").
const char* Window_Kind_Name(Window_Kind kind);
/// The design caption of a kind ("Set BACnet Access").
QString Window_Design_Caption(Window_Kind kind);

/// What the main window passes to a window it shows.
struct Show_Args {
    /// Bank type of the last compile run (the update window's Bank_Type_Update).
    int Bank_Type = -1;
};

struct Window_Entry {
    Window_Kind Kind;
    /// Builds the window (its creation handler runs: it reads SW_Code and the
    /// text table and applies its texts).
    std::function<QDialog*(QWidget* parent)> Create;
    /// Re-texts the window after a change of language. Empty: Set_Lang of the
    /// common dialog base when the window is one.
    std::function<void(QDialog*)> Set_Lang = {};
    /// Shows the window modally and returns its result. Empty: Run() of the
    /// common dialog base, else exec().
    std::function<int(QDialog*, const Show_Args&)> Show = {};
};

/// Windows in creation order; a kind appears at most once.
using Window_List = std::vector<Window_Entry>;

/// Replaces the entry of `entry.Kind` in `list` (or adds it at its place in
/// the creation order) / removes the entry of `kind`. For tests.
void Replace_Entry(Window_List& list, Window_Entry entry);
void Remove_Entry(Window_List& list, Window_Kind kind);

/// The windows of a window list, one per entry. A window is built the first time
/// it is asked for (shown, found by another window, re-texted after it exists),
/// so a start pays only for the main window; the list's order stays the order of
/// re-texting and of Create_All. A window built after a change of language reads
/// the texts of the current language in its creation handler, as every window does.
class Window_Set {
public:
    Window_Set() = default;
    Window_Set(const Window_Set&) = delete;
    Window_Set& operator=(const Window_Set&) = delete;
    /// Takes the list; builds nothing yet.
    void Prepare(QWidget* parent, const Window_List& list);
    /// Takes the list and builds the window of every entry, in the list's order.
    void Create_All(QWidget* parent, const Window_List& list);
    /// The window of `kind`, built now when it was not yet; nullptr when the list
    /// has no entry for it.
    QDialog* Window(Window_Kind kind) const;
    /// The window of `kind` only when it has been built.
    QDialog* Existing(Window_Kind kind) const { return windows_[static_cast<int>(kind)]; }
    /// Called right after a window is built (the main window wires its hooks).
    std::function<void(Window_Kind, QDialog*)> Created;
    /// Re-texts the window of `kind` when it exists (one built later reads the
    /// current texts anyway).
    void Set_Lang(Window_Kind kind) const;
    /// Shows the window of `kind` modally, building it first; empty when the list
    /// has no entry for it.
    std::optional<int> Show(Window_Kind kind, const Show_Args& args = {}) const;

private:
    QWidget* parent_ = nullptr;
    mutable std::array<QDialog*, Window_Kind_Count> windows_{};
    std::array<const Window_Entry*, Window_Kind_Count> entries_{};
    Window_List list_;
};

/// The windows of the running main window (nullptr before it exists), so that
/// one window can find another, e.g. the BACnet access window its EDE import.
Window_Set* Current_Windows();
void Set_Current_Windows(Window_Set* set);
/// Shortcut: the created window of `kind` in the running program, or nullptr.
QDialog* Find_Window(Window_Kind kind);

} // namespace kt::ui
