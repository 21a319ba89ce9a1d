#pragma once
// The process-wide table of the 2700 user-interface texts: built-in English
// texts, overridden entry by entry by the chosen language file.

#include <filesystem>
#include <string>
#include <vector>

namespace kt {

inline constexpr int Text_Count = 2700;

class Text_Table {
public:
    /// Empties the table and appends the 2700 built-in English texts.
    void Load_Default_Texts();
    /// Applies one language file; unreadable files and bad lines are skipped.
    void Load_Lang_File(const std::filesystem::path& path);
    /// Applies the lines of a language file that is already decoded to UTF-8.
    void Apply_Lang_Lines(const std::vector<std::string>& lines);

    /// The text at `index`; an empty text outside 0..size()-1.
    const std::string& Text(int index) const;
    int Size() const { return static_cast<int>(texts_.size()); }

private:
    std::vector<std::string> texts_;
};

/// The table of this process, created empty at start.
Text_Table& Texts();

/// Lookup in the process-wide table.
inline const std::string& Txt(int index) { return Texts().Text(index); }

/// Chooses and loads the language: built-in texts, then
/// `<language_dir>/<language_name>.lng` when it exists; otherwise
/// `language_name` becomes "English" and English.lng is applied when present.
void Load_Language(const std::filesystem::path& language_dir, std::string& language_name);

} // namespace kt
