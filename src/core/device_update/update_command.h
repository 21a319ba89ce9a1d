#pragma once
// The command line of the external updater and the paths it names.
//
// The parameter text has nine tokens, one blank between them:
//   <address> 2007 FW|NO FR|NO PW|NO PR|NO <bank type> "<firmware image>" "<images folder>"
// The address is the four address boxes joined with "." exactly as typed. The
// program is started with an argument vector split from that text by the Windows
// command-line rules (Split_Command_Line), never through a shell.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

inline constexpr const char* Updater_Program_Name = "TCP_30418_Update";
inline constexpr const char* Firmware_File_Name = "sim30418.sim";
inline constexpr const char* Images_Folder_Name = "bin";
inline constexpr int Boot_Port = 2007;

/// The four option boxes of the update window.
struct Update_Options {
    bool Firmware = true;  // CB_Firmware: "FW"
    bool Read_Firm = true; // CB_Read_Firm: "FR"
    bool Conf = true;      // CB_Conf: "PW"
    bool Read_Conf = true; // CB_Read_Conf: "PR"
};

/// The four box texts joined with "." exactly as typed (no trimming).
std::string Join_IP(const std::array<std::string, 4>& boxes);

/// The message shown when the address boxes do not give a usable address.
inline constexpr int Text_Check_Address = 2314;

/// The checks of Execute before the updater starts. The address boxes must give a
/// literal dotted IPv4 address, the same check as the connection check (else text
/// 2314): the boxes stay editable after the check, and whatever they hold goes on
/// the updater's command line. When the configuration is written or read back, the
/// two images must be a matching pair (Check_Bank_Pair). Empty when the updater may
/// start, otherwise the message to show.
std::string Check_Before_Update(const std::array<std::string, 4>& boxes,
                                const Update_Options& options,
                                const std::filesystem::path& images_folder);

/// The parameter text of the updater. The address is always one argument: an
/// address with blanks, tabs or quotes (which Check_Before_Update refuses) is
/// quoted rather than split.
std::string Build_Update_Parameters(const std::array<std::string, 4>& boxes,
                                    const Update_Options& options, int bank_type,
                                    const std::filesystem::path& firmware_image,
                                    const std::filesystem::path& images_folder);

/// Encloses one argument in double quotes so that Split_Command_Line gives it back
/// unchanged. A text without double quotes and without a final backslash simply
/// gets a quote on each side; quotes inside and backslashes in front of them are
/// escaped by the same rules.
std::string Quote_Argument(std::string_view argument);

/// Splits a parameter text into arguments by the Windows command-line rules:
/// blanks and tabs outside double quotes separate arguments; a double quote opens
/// or closes a quoted part; "" inside a quoted part is one literal quote; 2n
/// backslashes before a quote give n backslashes, 2n+1 give n and a literal quote;
/// other backslashes are ordinary characters.
std::vector<std::string> Split_Command_Line(std::string_view text);

/// Master_Dir/sim30418.sim
std::filesystem::path Firmware_Image_Path(const std::filesystem::path& master_dir);
/// Project_Dir/bin
std::filesystem::path Images_Folder(const std::filesystem::path& project_dir);
/// The updater: App_Dir/TCP_30418_Update when that file exists, otherwise the one
/// beside the running program (App_Dir can be a per-user data folder), otherwise
/// the installed helper <exe_dir>/../libexec/kt30418/TCP_30418_Update; App_Dir's
/// path when none exists, so the launch reports the missing file.
std::filesystem::path Updater_Program_Path(const std::filesystem::path& app_dir,
                                           const std::filesystem::path& exe_dir);

} // namespace kt
