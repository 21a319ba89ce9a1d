#pragma once
// The language files offered by the options dialog, and its pages of six slots.

#include <filesystem>
#include <string>
#include <vector>

namespace kt {

inline constexpr int Lang_Slots_Per_Page = 6;
inline constexpr const char* Default_Flag_File = "DefaultFlag.bmp";

/// The language files of `language_dir` ("<name>.lng", with the extension),
/// sorted ignoring case in the locale's order. Only regular files whose owner may
/// write them are listed: read-only files and folders are left out.
std::vector<std::string> Create_Lang_List(const std::filesystem::path& language_dir);

/// The same over several folders (the user's first, then the shipped one): a file
/// name found in more than one folder is listed once.
std::vector<std::string> Create_Lang_List(const std::vector<std::filesystem::path>& language_dirs);

/// "Italian.lng" -> "Italian": the entry without its last four characters.
std::string Lang_Name_Of(const std::string& entry);

/// Number of pages of a list of `count` languages.
int Lang_Page_Count(int count);

/// What one page of the language list shows.
struct Lang_Page {
    int Page = 1;
    int Pages = 0;
    bool Prev_Visible = false;
    bool Next_Visible = false;
    /// Language names of the visible slots, slot 1 first (at most six).
    std::vector<std::string> Names;
};

/// Page `page` (from 1) of `list`. An empty list shows no slot and no page
/// buttons.
Lang_Page Compute_Lang_Page(const std::vector<std::string>& list, int page);

/// Index in `list` of slot `slot` (1..6) of page `page`, or -1 when that slot
/// shows nothing.
int Lang_Slot_Index(const std::vector<std::string>& list, int page, int slot);

/// The flag picture of a language: "<name>.bmp", else "DefaultFlag.bmp", else an
/// empty path (the slot shows its name only).
std::filesystem::path Flag_Picture(const std::filesystem::path& language_dir,
                                   const std::string& name);

/// The same over several folders: "<name>.bmp" of the first folder that has it,
/// else the first "DefaultFlag.bmp".
std::filesystem::path Flag_Picture(const std::vector<std::filesystem::path>& language_dirs,
                                   const std::string& name);

} // namespace kt
