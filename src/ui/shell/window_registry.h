#pragma once
// The windows the main window creates at start, after its own creation, in a
// fixed order. A window kind plugs in by registering a factory (and, when it
// needs more than the defaults, its Set_Lang and Show hooks) from its own
// source file:
//
//     // bacnet_access/bacnet_access_window.cpp
//     #include "shell/window_registry.h"
//     KT_REGISTER_WINDOW(TFBACnetAccess, kt::ui::TFBACnetAccess)
//
// The macro's link anchor keeps that object file in every program that links
// the window's library (the desktop program and the shell tests ask the linker
// for every anchor). A kind that nobody registered is simply not created; its
// step tells the user that the window is not available.

#include <array>
#include <functional>
#include <optional>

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
    /// Builds the window (its creation handler runs: it reads SW_Code and the
    /// text table and applies its texts).
    std::function<QDialog*(QWidget* parent)> Create;
    /// Re-texts the window after a change of language. Empty: Set_Lang of the
    /// common dialog base when the window is one.
    std::function<void(QDialog*)> Set_Lang;
    /// Shows the window modally and returns its result. Empty: Run() of the
    /// common dialog base, else exec().
    std::function<int(QDialog*, const Show_Args&)> Show;
};

class Window_Registry {
public:
    static Window_Registry& Global();

    /// Registers (or replaces) the entry of a kind; returns true so that it can
    /// initialise a static.
    bool Register(Window_Kind kind, Window_Entry entry);
    void Unregister(Window_Kind kind);
    const Window_Entry* Find(Window_Kind kind) const;

    /// Registers a class constructible from a parent widget with the default
    /// hooks.
    template <class W> bool Register_Class(Window_Kind kind) {
        return Register(
            kind, Window_Entry{[](QWidget* parent) -> QDialog* { return new W(parent); }, {}, {}});
    }

private:
    std::array<std::optional<Window_Entry>, Window_Kind_Count> entries_;
};

/// The windows created at start, one per registered kind.
class Window_Set {
public:
    Window_Set() = default;
    Window_Set(const Window_Set&) = delete;
    Window_Set& operator=(const Window_Set&) = delete;

    /// Creates the windows of every registered kind in creation order, skipping
    /// the kinds given in `skip` (the main window builds those itself and sets
    /// them with Put).
    void Create_All(QWidget* parent, const std::function<bool(Window_Kind)>& skip);
    void Put(Window_Kind kind, QDialog* window);

    QDialog* Window(Window_Kind kind) const { return windows_[static_cast<int>(kind)]; }

    /// Re-texts the window of `kind` when it exists.
    void Set_Lang(Window_Kind kind) const;
    /// Shows the window of `kind` modally; empty when it does not exist.
    std::optional<int> Show(Window_Kind kind, const Show_Args& args = {}) const;

private:
    std::array<QDialog*, Window_Kind_Count> windows_{};
};

/// The windows of the running main window (nullptr before it exists), so that
/// one window can find another, e.g. the BACnet access window its EDE import.
Window_Set* Current_Windows();
void Set_Current_Windows(Window_Set* set);
/// Shortcut: the created window of `kind` in the running program, or nullptr.
QDialog* Find_Window(Window_Kind kind);

} // namespace kt::ui

/// Registers window class `Class` for kind `Kind` with the default hooks, and
/// defines the link anchor that keeps the registration in the program.
#define KT_REGISTER_WINDOW(Kind, Class)                                                            \
    extern "C" {                                                                                   \
    extern const int kt_window_link_##Kind;                                                        \
    const int kt_window_link_##Kind = 1;                                                           \
    }                                                                                              \
    namespace {                                                                                    \
    [[maybe_unused]] const bool kt_window_registered_##Kind =                                      \
        ::kt::ui::Window_Registry::Global().Register_Class<Class>(::kt::ui::Window_Kind::Kind);    \
    }

/// Registers a full entry (custom hooks) for kind `Kind`; `entry_expr` is an
/// expression giving a kt::ui::Window_Entry.
#define KT_REGISTER_WINDOW_ENTRY(Kind, entry_expr)                                                 \
    extern "C" {                                                                                   \
    extern const int kt_window_link_##Kind;                                                        \
    const int kt_window_link_##Kind = 1;                                                           \
    }                                                                                              \
    namespace {                                                                                    \
    [[maybe_unused]] const bool kt_window_registered_##Kind =                                      \
        ::kt::ui::Window_Registry::Global().Register(::kt::ui::Window_Kind::Kind, (entry_expr));   \
    }
