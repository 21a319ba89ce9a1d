#pragma once
// The process-wide values of the program: its folders, the active configuration,
// the identity texts of this model, the user's settings (Trelvan.xml) and the paths
// of the project files. The main window builds them at start, before any other
// window exists; every window reads them through kt::App().

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kt {

inline constexpr const char* Default_IP_Address = "192.168.2.205";
inline constexpr const char* Default_Language_Name = "English";
inline constexpr const char* Settings_File_Name = "Trelvan.xml";
/// The settings file of a run that could not read it is renamed to this name (or
/// this name followed by ".2", ".3", ... when taken) before the next save.
inline constexpr const char* Settings_Kept_Aside_Suffix = ".bad"; // see common/keep_aside.h
/// Overrides the program's folder (tests, installs).
inline constexpr const char* App_Dir_Env_Var = "KT30418_APP_DIR";

struct App_State {
    // Folders.
    std::filesystem::path App_Dir;
    std::filesystem::path Master_Dir;   // App_Dir/MASTER
    std::filesystem::path Projects_Dir; // App_Dir/PROJECTS
    std::filesystem::path Language_Dir; // App_Dir/LANGUAGE
    /// The language files and flags shipped with an installed program
    /// (<prefix>/share/kt30418/language); empty when there is none.
    std::filesystem::path Shipped_Language_Dir;

    /// Where language files and flags are looked for: the user's folder first,
    /// then the shipped one.
    std::vector<std::filesystem::path> Language_Dirs() const;

    // Active configuration: active exactly when Project_Dir is not empty.
    std::string Project_Name;
    std::filesystem::path Project_Dir;

    // Identity texts.
    std::string Main_Title;
    std::string SW_Code = "KT30418";
    std::string SW_Desc = "BACnet Master / Modbus Slave - Converter";

    // User settings (the first five are kept in Trelvan.xml).
    std::string Last_IP_Address = Default_IP_Address;
    std::string Language_Name = Default_Language_Name;
    bool Enable_Internet = false;
    bool Enable_Update = false;
    std::string EDE_File_Path;
    bool Enter_Jump = false;
    bool Auto_Size_Columns = false;

    /// Cell texts of the last copied table row.
    std::vector<std::string> Row_Clipboard;

    /// True when Trelvan.xml existed at start but could not be read: Save_Setting
    /// renames it aside before writing the new one.
    bool Settings_Keep_Aside = false;

    // Project file paths (Set_Files), in the order of Project_File_Table().
    std::filesystem::path File_ParGen;
    std::filesystem::path File_BACnet_Master_Access;
    std::filesystem::path File_Modbus_Master_Access;
    std::filesystem::path File_Modbus_TCP_Master_Access;
    std::filesystem::path File_CAN_Receive_Frames;
    std::filesystem::path File_CAN_Send_Frames;
    std::filesystem::path File_CAN_Receive_Info;
    std::filesystem::path File_CAN_Send_Info;
    std::filesystem::path File_CANopen_SDO_Server;
    std::filesystem::path File_CANopen_SDO_Client;
    std::filesystem::path File_CANopen_PDO_Access;
    std::filesystem::path File_DeviceNet_Master_Network;
    std::filesystem::path File_DeviceNet_Master_Define_Offset;
    std::filesystem::path File_NMEA_2000_Receive;
    std::filesystem::path File_NMEA_2000_Transmit;
    std::filesystem::path File_J1939_Receive;
    std::filesystem::path File_J1939_Transmit;
    std::filesystem::path File_KNX_SetAccess;
    std::filesystem::path File_SNMP_Trap;
    std::filesystem::path File_DMX_Default_Values;

    bool Configuration_Active() const { return !Project_Dir.empty(); }
};

/// The state of this process.
App_State& App();

/// One project file: its name in the configuration folder and the member of
/// App_State that holds its path.
struct Project_File {
    const char* File_Name;
    std::filesystem::path App_State::*Member;
};
inline constexpr int Project_File_Count = 20;
const std::array<Project_File, Project_File_Count>& Project_File_Table();

// ---------------------------------------------------------------------------
// Folders

/// What the program's folder is decided from; Current_App_Dir_Inputs() reads it
/// from this process.
struct App_Dir_Inputs {
    std::filesystem::path Exe_Dir;       // folder of the program file
    bool Exe_Dir_Writable = true;        // access(W_OK) on Exe_Dir
    std::optional<std::string> Override; // KT30418_APP_DIR when set
    std::optional<std::string> Xdg_Data_Home;
    std::optional<std::string> Home;
};

/// The program's folder: a non-empty override as given; otherwise the program
/// file's folder when it is writable; otherwise the per-user data folder
/// ($XDG_DATA_HOME/kt30418 when that is an absolute path, else
/// $HOME/.local/share/kt30418; the program's folder when neither is known).
std::filesystem::path Resolve_App_Dir(const App_Dir_Inputs& in);

App_Dir_Inputs Current_App_Dir_Inputs();

/// Resolve_App_Dir for this process; creates the per-user folder when chosen.
std::filesystem::path Find_App_Dir();

/// The folder of the running program file.
std::filesystem::path Exe_Dir();

/// The shipped language folder of a program installed in `exe_dir` (a `bin`
/// folder): <exe_dir>/../share/kt30418/language when it is a folder, else empty.
std::filesystem::path Shipped_Language_Dir(const std::filesystem::path& exe_dir);

/// App_Dir and the three folders derived from it, and the shipped language folder.
void Set_Folders(App_State& st, const std::filesystem::path& app_dir);

/// Creates MASTER, PROJECTS and LANGUAGE (one level each, in this order) when
/// missing; failures are ignored.
void Create_Folders(const App_State& st);

/// App_Dir/Trelvan.xml.
std::filesystem::path Settings_File(const App_State& st);

// ---------------------------------------------------------------------------
// Settings file

struct Settings_Read_Result {
    bool Found = false;    // the file existed
    bool Readable = false; // it was loaded as well-formed XML
    std::string Error;     // why it could not be loaded (when Found && !Readable)
};

/// Reads Trelvan.xml into st: Project_Name, Last_IP_Address, Language_Name,
/// Enable_Internet, Enable_Update, EDE_File_Path, each with its own default; then
/// forgets an EDE folder that no longer exists. A file that exists but cannot be
/// loaded gives all defaults and sets st.Settings_Keep_Aside.
Settings_Read_Result Read_Settings(App_State& st);

/// Writes Trelvan.xml (root Conf_Settings, no declaration) atomically. When the
/// file read at start was unreadable it is first renamed aside (see
/// Settings_Kept_Aside_Suffix); if that fails nothing is written. Returns false
/// and a message on failure.
bool Save_Setting(App_State& st, std::string* message = nullptr);

/// The text Save_Setting writes.
std::string Settings_Xml(const App_State& st);

// ---------------------------------------------------------------------------
// Active configuration and project files

/// Project_Dir := Projects_Dir/Project_Name when the name is not empty and that
/// folder exists and the name is a configuration name (a remembered name can
/// never lead outside Projects_Dir), else empty (the name is kept). Then a blank EDE_File_Path
/// becomes Project_Dir when a configuration is active, else Projects_Dir.
void Restore_Active_Configuration(App_State& st);

/// Recomputes the twenty project file paths from Project_Dir.
void Set_Files(App_State& st);

/// True when `name` is one folder name directly under Projects_Dir: not empty,
/// not "." or "..", no "/", valid UTF-8 without control characters (NUL, CR, LF,
/// TAB, DEL, U+0080..U+009F ...).
bool Is_Configuration_Name(const std::string& name);

/// The maker's brand name at the head of Main_Title: the environment variable
/// KT30418_BRAND when set and not empty, else "Trelvan".
std::string Brand_Name();

/// The fixed identity texts (Main_Title, SW_Code, SW_Desc).
void Set_Identity(App_State& st);

/// The whole non-visual start-up of the main window, in order: folders from
/// app_dir and their creation, Project_Name emptied, Trelvan.xml read, identity
/// texts, the language (texts table), the active configuration restored,
/// Set_Files, Row_Clipboard emptied.
Settings_Read_Result Start_Up(App_State& st, const std::filesystem::path& app_dir);

} // namespace kt
