#pragma once
// The process-wide table of the 2700 user-interface texts: built-in English
// texts, overridden entry by entry by the chosen language file.
//
// A language file is a text file of lines "STR<index> = <text>". Lines that do
// not begin with "STR" are ignored; "/#/" starts a comment; a text whose
// leading or trailing blanks matter is written between two pilcrows (U+00B6).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

inline constexpr int Text_Count = 2700;

class Text_Table {
public:
    /// Empties the table and appends the 2700 built-in English texts.
    void Load_Default_Texts();
    /// Applies one language file. Bad lines are skipped silently; false (and a
    /// message in `error`) only when the file cannot be read at all.
    bool Load_Lang_File(const std::filesystem::path& path, std::string* error = nullptr);
    /// Applies the lines of a language file that is already decoded to UTF-8.
    void Apply_Lang_Lines(const std::vector<std::string>& lines);
    /// Applies the lines of a whole language file that is already decoded to UTF-8.
    void Apply_Lang_Text(std::string_view text);
    /// Applies one line; false when the line is ignored.
    bool Apply_Lang_Line(std::string_view line);
    /// Built-in texts, then `<language_dir>/<language_name>.lng` when it exists;
    /// otherwise `language_name` becomes "English" and English.lng is applied
    /// when present.
    void Load_Language(const std::filesystem::path& language_dir, std::string& language_name);
    /// The same over several folders (the user's first, then the shipped one):
    /// each file is taken from the first folder that has it.
    void Load_Language(const std::vector<std::filesystem::path>& language_dirs,
                       std::string& language_name);

    /// The text at `index`; an empty text outside 0..Size()-1.
    const std::string& Text(int index) const;
    int Size() const { return static_cast<int>(texts_.size()); }

private:
    std::vector<std::string> texts_;
};

/// The indexes that the built-in table gives a text of its own (every other
/// index holds a single blank), in increasing order.
const std::vector<int>& Builtin_Text_Indexes();

/// The translators' template: a language file (UTF-8) with one line
/// "STR<index> = <text>" for every built-in index, written so that loading it
/// gives exactly the built-in texts.
std::string English_Template();

/// The table of this process, created empty at start.
Text_Table& Texts();

/// Lookup in the process-wide table.
inline const std::string& Txt(int index) {
    return Texts().Text(index);
}

/// A message about `count` things, so that "1 line" and "3 lines" both read
/// right in every language: text `one` when count is 1, else text `many`; a
/// "%1" in the chosen text is replaced by the count.
std::string Count_Text(int one, int many, long long count);

/// `Load_Language` on the process-wide table.
void Load_Language(const std::filesystem::path& language_dir, std::string& language_name);
void Load_Language(const std::vector<std::filesystem::path>& language_dirs,
                   std::string& language_name);

} // namespace kt
