#include "texts/text_table.h"

#include "common/convert.h"
#include "common/text.h"

#include <new>
#include <optional>
#include <system_error>
#include <utility>

namespace kt {

namespace {

// The built-in English texts: English.lng, compiled in.
const unsigned char Builtin_Lng[] = {
#include "builtin_texts_data.inc"
};

constexpr std::string_view Pilcrow = "\xC2\xB6"; // U+00B6 in UTF-8
constexpr std::string_view Comment_Mark = "/#/";
const std::string Empty_Text;

std::string Builtin_Text() {
    const std::string_view bytes(reinterpret_cast<const char*>(Builtin_Lng), sizeof(Builtin_Lng));
    return Decode_Text(bytes);
}

/// A language name that names a file inside the language folder: no folder
/// separators, so a stored name can never lead the loader elsewhere.
bool Is_Plain_Name(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool Is_Language_File(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

void Text_Table::Load_Default_Texts() {
    static const std::vector<std::string> builtin = [] {
        Text_Table table;
        table.texts_.assign(Text_Count, " ");
        table.Apply_Lang_Text(Builtin_Text());
        return std::move(table.texts_);
    }();
    texts_ = builtin;
    // The common helpers (file writing) take their texts from this table.
    Set_Common_Text_Source([](int index) { return Txt(index); });
}

namespace {

/// The index and text of a language-file line; nothing when the line is ignored.
/// The text is a view into `line`.
std::optional<std::pair<int, std::string_view>> Parse_Lang_Line(std::string_view line) {
    const std::string_view s = Trim_View(line);
    if (s.substr(0, 3) != "STR") {
        return std::nullopt;
    }
    // The index lies between "STR" and the character just before the first
    // "=": "STR18 = x" gives "18", and "STR12=x" gives "1".
    const std::size_t eq = s.find('=');
    std::string_view index_text;
    if (eq != std::string_view::npos && eq > 3) {
        std::size_t end = eq - 1; // first byte of the character before "="
        while (end > 3 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) {
            --end;
        }
        if (end > 3) {
            index_text = s.substr(3, end - 3);
        }
    }
    const auto index = Try_Str_To_Int(Trim_View(index_text));
    if (!index || *index < 0 || *index >= Text_Count) {
        return std::nullopt;
    }
    std::string_view t = Trim_View(s.substr(eq + 1));
    if (t.empty()) {
        return std::nullopt;
    }
    if (const std::size_t c = t.find(Comment_Mark); c != std::string_view::npos) {
        t = Trim_View(t.substr(0, c));
        if (t.empty()) {
            return std::nullopt;
        }
    }
    if (t.substr(0, Pilcrow.size()) == Pilcrow) {
        t.remove_prefix(Pilcrow.size());
    }
    if (const std::size_t p = t.find(Pilcrow); p != std::string_view::npos) {
        t = t.substr(0, p);
    }
    return std::make_pair(*index, t);
}

} // namespace

bool Text_Table::Apply_Lang_Line(std::string_view line) {
    auto entry = Parse_Lang_Line(line);
    if (!entry) {
        return false;
    }
    if (static_cast<int>(texts_.size()) < Text_Count) {
        texts_.resize(Text_Count, " ");
    }
    texts_[static_cast<std::size_t>(entry->first)].assign(entry->second);
    return true;
}

void Text_Table::Apply_Lang_Text(std::string_view text) {
    For_Each_Line(text, [this](std::string_view line) { Apply_Lang_Line(line); });
}

void Text_Table::Apply_Lang_Lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        Apply_Lang_Line(line);
    }
}

bool Text_Table::Load_Lang_File(const std::filesystem::path& path, std::string* error) {
    const auto bytes = Read_File_Bytes(path, Read_Kind::Language, error);
    if (!bytes) {
        return false;
    }
    try {
        Apply_Lang_Text(Decode_Text(*bytes));
    } catch (const std::bad_alloc&) {
        if (error) {
            *error = Out_Of_Memory_Message(path);
        }
        return false;
    }
    return true;
}

void Text_Table::Load_Language(const std::filesystem::path& language_dir,
                               std::string& language_name) {
    Load_Language(std::vector<std::filesystem::path>{language_dir}, language_name);
}

void Text_Table::Load_Language(const std::vector<std::filesystem::path>& language_dirs,
                               std::string& language_name) {
    Load_Default_Texts();
    const auto find = [&](const std::string& file) -> std::filesystem::path {
        for (const std::filesystem::path& dir : language_dirs) {
            if (Is_Language_File(dir / file)) {
                return dir / file;
            }
        }
        return {};
    };
    if (Is_Plain_Name(language_name)) {
        const std::filesystem::path chosen = find(language_name + ".lng");
        if (!chosen.empty()) {
            Load_Lang_File(chosen);
            return;
        }
    }
    language_name = "English";
    const std::filesystem::path english = find("English.lng");
    if (!english.empty()) {
        Load_Lang_File(english);
    }
}

const std::string& Text_Table::Text(int index) const {
    if (index < 0 || index >= Size()) {
        return Empty_Text;
    }
    return texts_[static_cast<std::size_t>(index)];
}

const std::vector<int>& Builtin_Text_Indexes() {
    static const std::vector<int> indexes = [] {
        std::vector<bool> used(Text_Count, false);
        For_Each_Line(Builtin_Text(), [&used](std::string_view line) {
            if (const auto entry = Parse_Lang_Line(line)) {
                used[static_cast<std::size_t>(entry->first)] = true;
            }
        });
        std::vector<int> list;
        for (int i = 0; i < Text_Count; ++i) {
            if (used[static_cast<std::size_t>(i)]) {
                list.push_back(i);
            }
        }
        return list;
    }();
    return indexes;
}

std::string English_Template() {
    Text_Table table;
    table.Load_Default_Texts();
    // The byte order mark tells editors (and the loader) that the file is UTF-8.
    std::string out = "\xEF\xBB\xBF";
    out += "/#/ English texts of the KT30418 configurator: the template for translations.\n"
           "/#/ Made by the build from the built-in texts; do not edit, copy it instead.\n"
           "/#/ One text per line: STR<index> = <text>. Translate the text after \"=\" only.\n"
           "/#/ A text whose leading or trailing blanks matter stands between two pilcrows\n"
           "/#/ (\xC2\xB6); keep them. Save the copy as <Language>.lng (UTF-8) in the\n"
           "/#/ LANGUAGE folder, with a flag picture <Language>.bmp beside it.\n";
    for (const int i : Builtin_Text_Indexes()) {
        const std::string& text = table.Text(i);
        const bool blanks = text.empty() || text.front() == ' ' || text.back() == ' ' ||
                            text.front() == '\t' || text.back() == '\t';
        out += "STR" + std::to_string(i) + " = ";
        out += blanks ? std::string(Pilcrow) + text + std::string(Pilcrow) : text;
        out += "\n";
    }
    return out;
}

Text_Table& Texts() {
    static Text_Table table;
    return table;
}

void Load_Language(const std::filesystem::path& language_dir, std::string& language_name) {
    Texts().Load_Language(language_dir, language_name);
}

void Load_Language(const std::vector<std::filesystem::path>& language_dirs,
                   std::string& language_name) {
    Texts().Load_Language(language_dirs, language_name);
}

std::string Count_Text(int one, int many, long long count) {
    std::string text = Txt(count == 1 ? one : many);
    const std::string number = std::to_string(count);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) {
        text.replace(at, 2, number);
    }
    return text;
}

} // namespace kt
