#pragma once
// The example configuration shipped with the program: on the first start in a
// program folder (no Trelvan.xml yet) its folder is copied into PROJECTS, so that
// a newcomer can open it at once. It is never made the active configuration.

#include <filesystem>

#include <QString>

namespace kt::ui {

/// Name of the example configuration's folder under PROJECTS.
inline constexpr const char* Example_Configuration_Name = "Example_Riverside_Office";

/// Copies every file of `source` (a folder, or a resource folder such as
/// ":/examples/<name>") into `projects_dir`/<name>, creating the folder and its
/// "bin" subfolder; nothing happens when that folder already exists. False when
/// a file could not be copied.
bool Install_Example_Configuration(const QString& source,
                                   const std::filesystem::path& projects_dir);

/// On the first start in the program's folder (App_Dir as resolved at start,
/// without Trelvan.xml), installs the example found at `examples_root`/<name>
/// into its PROJECTS folder. Returns true when it installed it.
bool Install_Example_On_First_Start(const QString& examples_root);

} // namespace kt::ui
