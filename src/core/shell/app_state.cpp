/*
 * Decides which folder holds the program's data, keeps the user's settings in an XML file there,
 * and turns the remembered configuration name into the paths of that configuration's files. The
 * work is done on an App_State passed in by the caller, so each step reads what earlier steps
 * stored in it. The data folder comes first, then the settings, then the language, the active
 * configuration and its file paths. Saving builds the same XML layout that reading expects, after
 * setting aside a file that could not be loaded.
 */
#include "shell/app_state.h"

#include "common/atomic_file.h"
#include "common/keep_aside.h"
#include "common/text.h"
#include "common/xml.h"
#include "texts/text_table.h"

#include <cstdlib>
#include <pugixml.hpp>
#include <system_error>
#include <unistd.h>

namespace kt {

namespace fs = std::filesystem;

// The state is built at the first call and every caller gets the same object.
App_State& App() {
    static App_State state;
    return state;
}

// Pairs each file name with the App_State member that receives its path, so Set_Files needs no
// code per file. Project_File_Count must match the rows: too many do not compile, too few leave
// empty entries at the end that Set_Files would still visit.
const std::array<Project_File, Project_File_Count>& Project_File_Table() {
    static const std::array<Project_File, Project_File_Count> table{{
        {"ParGen.xml", &App_State::File_ParGen},
        {"BACnet_Master_Access.xml", &App_State::File_BACnet_Master_Access},
        {"Modbus_Master_Access.xml", &App_State::File_Modbus_Master_Access},
        {"Modbus_TCP_Master_Access.xml", &App_State::File_Modbus_TCP_Master_Access},
        {"CAN_Receive_Frames.xml", &App_State::File_CAN_Receive_Frames},
        {"CAN_Send_Frames.xml", &App_State::File_CAN_Send_Frames},
        {"CAN_Receive_Info.xml", &App_State::File_CAN_Receive_Info},
        {"CAN_Send_Info.xml", &App_State::File_CAN_Send_Info},
        {"CANopen_SDO_Server.xml", &App_State::File_CANopen_SDO_Server},
        {"CANopen_SDO_Client.xml", &App_State::File_CANopen_SDO_Client},
        {"CANopen_PDO_Access.xml", &App_State::File_CANopen_PDO_Access},
        {"DeviceNet_Master_Network.xml", &App_State::File_DeviceNet_Master_Network},
        {"DeviceNet_Master_Define_Offset.xml", &App_State::File_DeviceNet_Master_Define_Offset},
        {"NMEA_2000_Receive.xml", &App_State::File_NMEA_2000_Receive},
        {"NMEA_2000_Transmit.xml", &App_State::File_NMEA_2000_Transmit},
        {"J1939_Receive.xml", &App_State::File_J1939_Receive},
        {"J1939_Transmit.xml", &App_State::File_J1939_Transmit},
        {"KNX_SetAccess.xml", &App_State::File_KNX_SetAccess},
        {"SNMP_Trap.xml", &App_State::File_SNMP_Trap},
        {"DMX_Default_Values.xml", &App_State::File_DMX_Default_Values},
    }};
    return table;
}

// ---------------------------------------------------------------------------
// Folders

fs::path Resolve_App_Dir(const App_Dir_Inputs& in) {
    // An override wins over everything else, even when it is a relative path; an empty one counts
    // as not set.
    if (in.Override && !in.Override->empty()) {
        return fs::path(*in.Override);
    }
    // With a writable program folder the data stays beside the executable, and the home folders
    // are not looked at.
    if (in.Exe_Dir_Writable) {
        return in.Exe_Dir;
    }
    // The XDG rules say to ignore a relative path here. An empty value is not absolute either, so
    // it also falls through to the home folder.
    if (in.Xdg_Data_Home && fs::path(*in.Xdg_Data_Home).is_absolute()) {
        return fs::path(*in.Xdg_Data_Home) / "kt30418";
    }
    if (in.Home && !in.Home->empty()) {
        return fs::path(*in.Home) / ".local" / "share" / "kt30418";
    }
    return in.Exe_Dir;
}

namespace {
// The value is copied because a later change to the environment may invalidate the pointer from
// getenv. An unset variable gives no value, while one set to nothing gives an empty string.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) {
        return std::nullopt;
    }
    return std::string(v);
}
} // namespace

fs::path Exe_Dir() {
    std::error_code ec;
    // On Linux this link names the running executable, whatever the current directory or the way
    // it was started. The current directory serves only when the link cannot be read.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path Shipped_Language_Dir(const fs::path& exe_dir) {
    if (exe_dir.empty()) {
        return {};
    }
    // The folder is a sibling of the executable's own: /usr/bin leads to
    // /usr/share/kt30418/language. An empty result means there is none, and Language_Dirs then
    // leaves it out.
    const fs::path dir = exe_dir.parent_path() / "share" / "kt30418" / "language";
    std::error_code ec;
    return fs::is_directory(dir, ec) ? dir : fs::path();
}

std::vector<fs::path> App_State::Language_Dirs() const {
    std::vector<fs::path> dirs{Language_Dir};
    if (!Shipped_Language_Dir.empty() && Shipped_Language_Dir != Language_Dir) {
        dirs.push_back(Shipped_Language_Dir);
    }
    return dirs;
}

App_Dir_Inputs Current_App_Dir_Inputs() {
    App_Dir_Inputs in;
    in.Exe_Dir = Exe_Dir();
    in.Exe_Dir_Writable = ::access(in.Exe_Dir.c_str(), W_OK) == 0;
    in.Override = Env(App_Dir_Env_Var);
    in.Xdg_Data_Home = Env("XDG_DATA_HOME");
    in.Home = Env("HOME");
    return in;
}

fs::path Find_App_Dir() {
    const App_Dir_Inputs in = Current_App_Dir_Inputs();
    const fs::path dir = Resolve_App_Dir(in);
    // Missing parents such as .local/share are created too. This matters because Create_Folders
    // makes one level only and needs the data folder to exist.
    if (dir != in.Exe_Dir) {
        std::error_code ec;
        fs::create_directories(dir, ec);
    }
    return dir;
}

void Set_Folders(App_State& st, const fs::path& app_dir) {
    st.App_Dir = app_dir;
    st.Master_Dir = app_dir / "MASTER";
    st.Projects_Dir = app_dir / "PROJECTS";
    st.Language_Dir = app_dir / "LANGUAGE";
    // Found from the executable and not from app_dir, since the data folder may lie somewhere else
    // entirely.
    st.Shipped_Language_Dir = Shipped_Language_Dir(Exe_Dir());
}

void Create_Folders(const App_State& st) {
    for (const fs::path* dir : {&st.Master_Dir, &st.Projects_Dir, &st.Language_Dir}) {
        std::error_code ec;
        if (!fs::is_directory(*dir, ec)) {
            fs::create_directory(*dir, ec);
        }
    }
}

fs::path Settings_File(const App_State& st) {
    return st.App_Dir / Settings_File_Name;
}

// ---------------------------------------------------------------------------
// Settings file

namespace {

// Runs before the file is read, so a missing or unreadable file still leaves every setting with a
// usable value.
void Set_Setting_Defaults(App_State& st) {
    st.Project_Name.clear();
    st.Project_Dir.clear();
    st.Last_IP_Address = Default_IP_Address;
    st.Language_Name = Default_Language_Name;
    st.Enable_Internet = false;
    st.Enable_Update = false;
    st.EDE_File_Path.clear();
}

// A missing parent is harmless: pugixml returns a null node, whose children are null as well, so
// the lookup needs no check in between.
std::string Text_Or(const pugi::xml_node& root, const char* parent, const char* child,
                    const char* def) {
    return Child_Text(root.child(parent), child).value_or(def);
}

// Exactly "1" means on; an absent element, "0" or "true" all read as off.
bool Flag(const pugi::xml_node& parent, const char* child) {
    const std::optional<std::string> t = Child_Text(parent, child);
    return t && *t == "1";
}

} // namespace

Settings_Read_Result Read_Settings(App_State& st) {
    Settings_Read_Result r;
    Set_Setting_Defaults(st);
    st.Settings_Keep_Aside = false;

    pugi::xml_document doc;
    bool missing = false;
    std::string error;
    if (Load_Xml_File(Settings_File(st), doc, error, &missing)) {
        r.Found = true;
        r.Readable = true;
        const pugi::xml_node root = First_Node(doc);
        st.Project_Name = Text_Or(root, "lastproj", "projectname", "");
        st.Last_IP_Address = Text_Or(root, "lastipadd", "ipaddress", Default_IP_Address);
        st.Language_Name = Text_Or(root, "lastlang", "language", Default_Language_Name);
        const pugi::xml_node internet = root.child("lastinternet");
        if (internet) {
            st.Enable_Internet = Flag(internet, "enable_internet");
            st.Enable_Update = Flag(internet, "enable_update");
        }
        st.EDE_File_Path = Text_Or(root, "EDE_File_Path", "EDE_File_Path", "");
    } else if (!missing) {
        // Present but not loadable: run with the defaults and keep the file for
        // the user instead of overwriting it at the next save.
        r.Found = true;
        r.Error = error;
        st.Settings_Keep_Aside = true;
    }

    // The remembered folder may have been removed since the last run. Clearing it lets
    // Restore_Active_Configuration choose a replacement.
    if (!Trim(st.EDE_File_Path).empty()) {
        std::error_code ec;
        if (!fs::is_directory(fs::path(st.EDE_File_Path), ec)) {
            st.EDE_File_Path.clear();
        }
    }
    return r;
}

namespace {

void Build_Settings(const App_State& st, pugi::xml_document& doc) {
    doc.reset();
    pugi::xml_node root = doc.append_child("Conf_Settings");
    auto add = [](pugi::xml_node parent, const char* name, const std::string& text) {
        // The element is added even for an empty text, so the layout stays the same. Its names
        // must match those Read_Settings looks up, or a saved value is lost at the next start.
        pugi::xml_node e = parent.append_child(name);
        if (!text.empty()) {
            e.text().set(text.c_str());
        }
    };
    add(root.append_child("lastproj"), "projectname", st.Project_Name);
    add(root.append_child("lastipadd"), "ipaddress", st.Last_IP_Address);
    add(root.append_child("lastlang"), "language", st.Language_Name);
    pugi::xml_node internet = root.append_child("lastinternet");
    add(internet, "enable_internet", st.Enable_Internet ? "1" : "0");
    add(internet, "enable_update", st.Enable_Update ? "1" : "0");
    add(root.append_child("EDE_File_Path"), "EDE_File_Path", st.EDE_File_Path);
}

} // namespace

std::string Settings_Xml(const App_State& st) {
    pugi::xml_document doc;
    Build_Settings(st, doc);
    return Xml_To_String(doc);
}

bool Save_Setting(App_State& st, std::string* message) {
    const fs::path file = Settings_File(st);
    // The unreadable file must be moved away before the write replaces it. If that fails, nothing
    // is written and the flag stays set, so the next save tries again.
    if (st.Settings_Keep_Aside) {
        if (!Keep_File_Aside(file, message)) {
            return false;
        }
        st.Settings_Keep_Aside = false;
    }
    // Most runs end with the settings they started with: the file is then left
    // as it is, without a write and a flush to disk at every close.
    return Write_File_Atomic_If_Changed(file, Settings_Xml(st), message);
}

// ---------------------------------------------------------------------------
// Active configuration and project files

void Restore_Active_Configuration(App_State& st) {
    st.Project_Dir.clear();
    // The name comes from an editable file, so it is checked before being joined: an absolute name
    // would replace Projects_Dir, and ".." would leave it. When the check or the folder lookup
    // fails, Project_Dir stays empty but the name is kept.
    if (Is_Configuration_Name(st.Project_Name)) {
        const fs::path dir = st.Projects_Dir / st.Project_Name;
        std::error_code ec;
        if (fs::is_directory(dir, ec)) {
            st.Project_Dir = dir;
        }
    }
    if (Trim(st.EDE_File_Path).empty()) {
        st.EDE_File_Path = (st.Configuration_Active() ? st.Project_Dir : st.Projects_Dir).string();
    }
}

// The paths are stored, not worked out on demand, so this must run again whenever Project_Dir
// changes.
void Set_Files(App_State& st) {
    for (const Project_File& f : Project_File_Table()) {
        st.*f.Member = st.Project_Dir / f.File_Name;
    }
}

namespace {

/// True when the UTF-8 text holds a control character (U+0000..U+001F, U+007F,
/// U+0080..U+009F).
bool Has_Control_Character(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
        // In UTF-8, U+0080..U+009F are the byte C2 followed by 80..9F. U+0085 is C2 85 and is
        // caught, while U+00A0 is C2 A0 and passes.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto d = static_cast<unsigned char>(text[i + 1]);
            if (d >= 0x80 && d <= 0x9F) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Beyond the text rules, the name must be a single folder directly below Projects_Dir, hence no
// slash, "." or "..".
bool Is_Configuration_Name(const std::string& name) {
    // The name is stored in the settings file and given back at the next start:
    // control characters and bytes that are not UTF-8 would not come back as typed.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           Is_Valid_Utf8(name) && !Has_Control_Character(name);
}

std::string Brand_Name() {
    const char* brand = std::getenv("KT30418_BRAND");
    return brand != nullptr && brand[0] != '\0' ? std::string(brand) : std::string("Trelvan");
}

void Set_Identity(App_State& st) {
    st.Main_Title = Brand_Name() + " - Configurator KT30418 - BACnet Master / Modbus Slave ";
    st.SW_Code = "KT30418";
    st.SW_Desc = "BACnet Master / Modbus Slave - Converter";
}

// The order matters: Read_Settings needs App_Dir to find its file, Load_Language needs both the
// folders and the language name just read, and Set_Files needs the Project_Dir that
// Restore_Active_Configuration sets. The read result is returned so that the caller can learn of a
// settings file that would not load.
Settings_Read_Result Start_Up(App_State& st, const fs::path& app_dir) {
    Set_Folders(st, app_dir);
    Create_Folders(st);
    st.Project_Name.clear();
    const Settings_Read_Result r = Read_Settings(st);
    st.Enter_Jump = false;
    st.Auto_Size_Columns = false;
    Set_Identity(st);
    Load_Language(st.Language_Dirs(), st.Language_Name);
    Restore_Active_Configuration(st);
    Set_Files(st);
    st.Row_Clipboard.clear();
    return r;
}

} // namespace kt
