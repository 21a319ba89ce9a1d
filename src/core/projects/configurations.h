#pragma once
// Creating, listing and opening configurations: a configuration is a folder
// under Projects_Dir named by the configuration's name.

#include "shell/app_state.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

/// Text numbers of the messages of Create_Configuration.
inline constexpr int Txt_Name_Not_Valid = 105;  // folder cannot be made
inline constexpr int Txt_Name_Dir_Exists = 106; // folder already exists
inline constexpr int Txt_Name_Empty = 107;      // empty name

/// Creates the configuration `name` (used exactly as typed) and makes it the
/// active one. Checks in order: empty name (text 107); a name that is not a
/// single folder name - holding "/" or a NUL, or "." or ".." - (text 105,
/// nothing created); existing folder (text 106); folder creation refused (text
/// 105). Then creates its "bin" folder and sets Project_Name, Project_Dir and the
/// project file paths. Returns the message to show, empty on success.
std::string Create_Configuration(App_State& st, const std::string& name);

/// The configuration folder names of `projects_dir` in the order the file system
/// enumerates them; dot (hidden) folders and anything that is not a folder are
/// left out; a missing or unreadable folder gives an empty list.
std::vector<std::string> Load_Existing_Configuration(const std::filesystem::path& projects_dir);

/// Index of the first entry equal to `name` ignoring the case of A-Z, or -1.
int Search_Open_Conf(const std::vector<std::string>& sl, std::string_view name);

/// The active configuration's name: Project_Dir without the leading
/// Projects_Dir + "/"; empty when none is active.
std::string Current_Configuration_Name(const std::filesystem::path& project_dir,
                                       const std::filesystem::path& projects_dir);

/// The entry preselected when the open dialog is shown.
struct Conf_Preselection {
    int Index = -1;        // -1: nothing selected (empty list)
    std::string Name_Conf; // the entry as the folder spells it, empty when none
};

/// The entry equal to `current` (ignoring the case of A-Z), else the first
/// entry, else none.
Conf_Preselection Preselect_Configuration(const std::vector<std::string>& sl,
                                          std::string_view current);

/// Makes the chosen configuration active: Project_Name := name, Project_Dir :=
/// Projects_Dir/name (empty when the name is empty), then Set_Files. The folder
/// is not tested: the name came from the list.
void Open_Configuration(App_State& st, const std::string& name);

} // namespace kt
