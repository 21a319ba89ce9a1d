#pragma once
// A language whose every text is the English one made 40 % longer: windows
// shown in it reveal the controls whose texts would be cut in a longer
// language. The screenshots and the texts-fit test both write it.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "texts/text_table.h"

namespace kt::test {

/// The text made 40 % longer (rounded up): "w" with a blank after every
/// fifth letter added, so a longer text can still break between words.
inline std::string Longer_Text(const std::string& text) {
    const auto extra = static_cast<std::size_t>(std::ceil(static_cast<double>(text.size()) * 0.4));
    std::string longer = text;
    while (longer.size() < text.size() + extra) {
        longer += longer.size() % 6 == 5 ? ' ' : 'w';
    }
    return longer;
}

/// Writes the language file `file` (e.g. LANGUAGE/Longer.lng) with every
/// non-blank English text made longer; blank texts keep the English ones.
inline bool Write_Long_Language(const std::filesystem::path& file) {
    kt::Text_Table english;
    english.Load_Default_Texts();
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < english.Size(); ++i) {
        const std::string& text = english.Text(i);
        if (text.find_first_not_of(' ') == std::string::npos) {
            continue;
        }
        // Pilcrows keep leading and trailing blanks.
        out << "STR" << i << " = \xC2\xB6" << Longer_Text(text) << "\xC2\xB6\n";
    }
    return static_cast<bool>(out);
}

} // namespace kt::test
