// The shipped German language file: every text of the table has its German
// entry (and no entry is left of a text that is gone), and every entry keeps
// what the program builds around it (the "%n" places, the blanks at the ends
// that join it to the next piece).

#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::filesystem::path German = std::filesystem::path(KT_LANGUAGE_DATA_DIR) / "Deutsch.lng";

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

std::vector<std::string> Places(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
            out.push_back(text.substr(at, 2));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(German_Texts, EveryTextHasItsGermanEntry) {
    kt::Text_Table english;
    english.Load_Default_Texts();
    // Only the file's own entries: every other index keeps the filler " ".
    kt::Text_Table german;
    std::string error;
    ASSERT_TRUE(german.Load_Lang_File(German, &error)) << error;

    std::string missing;
    std::string stale;
    for (int i = 0; i < kt::Text_Count; ++i) {
        if (!Blank(english.Text(i)) && Blank(german.Text(i))) {
            missing += " " + std::to_string(i);
        }
        if (Blank(english.Text(i)) && !Blank(german.Text(i))) {
            stale += " " + std::to_string(i);
        }
    }
    EXPECT_EQ(missing, "") << "texts without a German entry in " << German;
    EXPECT_EQ(stale, "") << "German entries of indexes without an English text in " << German;
}

TEST(German_Texts, EntriesKeepTheirPlacesAndEndBlanks) {
    kt::Text_Table english;
    english.Load_Default_Texts();
    kt::Text_Table german;
    ASSERT_TRUE(german.Load_Lang_File(German));

    for (int i = 0; i < kt::Text_Count; ++i) {
        const std::string& e = english.Text(i);
        const std::string& g = german.Text(i);
        if (Blank(e) || Blank(g)) {
            continue;
        }
        EXPECT_EQ(Places(g), Places(e)) << "text " << i << ": " << g;
        // A text joined to a number or a name keeps the blank that separates them.
        if (e.front() == ' ') {
            EXPECT_EQ(g.front(), ' ') << "text " << i << " lost its leading blank: " << g;
        }
        if (e.back() == ' ') {
            EXPECT_EQ(g.back(), ' ') << "text " << i << " lost its trailing blank: " << g;
        }
    }
}
