/*
 * Checks how a text table gets its entries: from the built-in English texts, from single "STRn =
 * text" lines, from whole language files, and from a language name that falls back to English. The
 * cases mostly fill a fresh table, apply one input and read texts back by index, several comparing
 * the complete table so that a change at a wrong index shows as well. Language files are mostly
 * written into a temporary folder, while two tests read stored fixtures. One test works on the
 * process-wide table and has to put it back. The last one writes the English template out and
 * loads it again, which must reproduce the built-in table.
 */
#include "texts/text_table.h"

#include "common/text.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kt::Text_Table;
using kt::test::Fixture;
using kt::test::Read_File;
using kt::test::Temp_Dir;
using kt::test::Write_File;

namespace {

const std::string P = "\xC2\xB6"; // pilcrow in UTF-8

Text_Table Defaults() {
    Text_Table t;
    t.Load_Default_Texts();
    return t;
}

// Copies the texts in index order, so one comparison of two vectors covers the whole table and
// position n of the vector is text n.
std::vector<std::string> All(const Text_Table& t) {
    std::vector<std::string> all;
    for (int i = 0; i < t.Size(); ++i) {
        all.push_back(t.Text(i));
    }
    return all;
}

// The lines of a case go into one table in order, so a later line can replace an earlier one; an
// empty map means that the lines must leave the table as it was.
struct Line_Case {
    std::vector<std::string> lines;
    std::map<int, std::string> changed; // every other entry keeps its built-in text
};

TEST(Lang_Lines, EachLineChangesExactlyWhatItsRulesSay) {
    // The index loses the character before "=", which is why "STR12=Text" sets text 1 and "STR7=
    // x" sets nothing. That character may take two bytes: with a pilcrow there the index is still
    // 12. A bare value loses its outer blanks and is ignored when nothing remains; only a pair of
    // pilcrows can keep blanks or set an empty text. The remark mark "/#/" cuts the value even
    // between pilcrows, so " a /#/ b " ends as " a".
    const Line_Case cases[] = {
        {{"STR18 = Errore! Progetto non valido"}, {{18, "Errore! Progetto non valido"}}},
        {{"str18 = x"}, {}},
        {{"   STR18 = x"}, {{18, "x"}}},
        {{"\tSTR18 = x\t "}, {{18, "x"}}},
        {{"STR2700 = y"}, {}},
        {{"STR-1 = y"}, {}},
        {{"STRx = y"}, {}},
        {{"STR18 ="}, {}},
        {{"STR18 =    "}, {}},
        {{"STR18 x"}, {}},
        {{"STR= x", "STR1= x"}, {}},
        {{"STR0 = first", "STR2699 = last"}, {{0, "first"}, {2699, "last"}}},
        {{"STR$1F = hex"}, {{31, "hex"}}},
        // the character just before "=" never belongs to the index
        {{"STR12=Text"}, {{1, "Text"}}},
        {{"STR7= x"}, {}},
        {{"STR12" + P + "= x"}, {{12, "x"}}},
        {{"STR306 = " + P + " / " + P}, {{306, " / "}}},
        {{"STR306 = / "}, {{306, "/"}}},
        {{"STR306 = " + P + "  " + P + " tail"}, {{306, "  "}}},
        {{"STR306 = " + P + "open"}, {{306, "open"}}},
        {{"STR306 = a" + P + "b" + P}, {{306, "a"}}},
        {{"STR306 = " + P + P}, {{306, ""}}},
        {{"STR5 = Step five /#/ remark"}, {{5, "Step five"}}},
        {{"STR5 = /#/ remark"}, {}},
        {{"STR5 = " + P + " a /#/ b " + P}, {{5, " a"}}},
        {{"STR5 = x = y"}, {{5, "x = y"}}},
        {{"STR7 = first", "", "; comment", "STR7 = second"}, {{7, "second"}}},
    };
    const std::vector<std::string> base = All(Defaults());
    for (const Line_Case& c : cases) {
        Text_Table t = Defaults();
        t.Apply_Lang_Lines(c.lines);
        std::vector<std::string> expected = base;
        // Starting from the built-in texts and replacing just the listed ones makes the comparison
        // fail for a missed change and for an unwanted one. The subscript is unchecked, so an
        // index in a case must lie within 0 to 2699.
        for (const auto& [i, text] : c.changed) {
            expected[static_cast<std::size_t>(i)] = text;
        }
        EXPECT_EQ(All(t), expected) << "first line: " << c.lines.front();
    }
}

TEST(Lang_File, EncodingsAndLineEndsAllApply) {
    Temp_Dir tmp;
    // The same three entries as the fixtures, in UTF-8 with bare CR line ends.
    Write_File(tmp / "cr.lng", "STR18 = Erreur! Projet non valid\xC3\xA9\rSTR306 = " + P + " - " +
                                   P + "\rSTR5 = \xC3\x89tape cinq /#/ remark");
    const fs::path files[] = {Fixture("texts/cp1252.lng"), Fixture("texts/utf16le.lng"),
                              tmp / "cr.lng"};
    // The stored text has to come out as the same UTF-8 bytes whatever the file's encoding: the
    // final e acute is C3 A9 in the table, although cp1252 keeps it as the single byte E9. Text 0
    // is in none of the expected changes and shows that loading lays a file over the present
    // texts.
    for (const fs::path& f : files) {
        Text_Table t = Defaults();
        ASSERT_TRUE(t.Load_Lang_File(f)) << f;
        EXPECT_EQ(t.Text(18), "Erreur! Projet non valid\xC3\xA9") << f;
        EXPECT_EQ(t.Text(306), " - ") << f;
        EXPECT_EQ(t.Text(5), "\xC3\x89tape cinq") << f;
        EXPECT_EQ(t.Text(0), "Begin") << f;
    }
}

TEST(Lang_File, AWholeTextSplitsIntoTheLinesOfItsLineEnds) {
    // Mixed and doubled line ends, lone CRs before a distant LF, blank lines and a
    // missing last line end: applying the whole text equals applying its lines.
    const std::string cases[] = {
        "STR1 = a\r\nSTR2 = b\nSTR3 = c\rSTR4 = d",
        "STR1 = a\r\rSTR2 = b\n\nSTR3 = c\r\n\r\nSTR4 = d\r\n",
        "STR1 = a\rSTR2 = b\rSTR3 = c\rSTR4 = d\n",
        "\n\r\r\nSTR1 = a=b\r\n\nSTR2 = \xC2\xB6 x \xC2\xB6\r",
        "STR1 = only line",
        "",
    };
    for (const std::string& text : cases) {
        Text_Table whole = Defaults();
        whole.Apply_Lang_Text(text);
        Text_Table by_lines = Defaults();
        by_lines.Apply_Lang_Lines(kt::Split_Lines(text));
        // The cases set texts 1 to 4 at most; 0 and 5 are compared as their neighbours, to catch
        // an entry that lands one place off.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(whole.Text(i), by_lines.Text(i)) << "text " << testing::PrintToString(text)
                                                       << ", entry " << i;
        }
    }
}

TEST(Lang_File, UnreadableFileChangesNothingAndSaysWhy) {
    Temp_Dir tmp;
    Text_Table t = Defaults();
    std::string error;
    EXPECT_FALSE(t.Load_Lang_File(tmp / "missing.lng", &error));
    EXPECT_NE(error.find("missing.lng"), std::string::npos);
    // A failed load must leave the table complete, not cleared or half replaced.
    EXPECT_EQ(All(t), All(Defaults()));
}

TEST(Load_Language, ChoosesTheFileOrFallsBackToEnglish) {
    struct Case {
        std::vector<std::string> files; // language files present
        std::string name;
        std::string expected_name;
        std::string expected_text_18;
    };
    const Case cases[] = {
        {{"Italiano", "English"}, "Italiano", "Italiano", "Errore"},
        {{"English"}, "Italiano", "English", "English file"},
        {{}, "Italiano", "English", "Error! Project not Valid"},
        {{"English"}, "English", "English", "English file"},
        // a stored name never leads outside the language folder
        {{"English"}, "../outside", "English", "English file"},
        {{"English"}, "", "English", "English file"},
    };
    for (const Case& c : cases) {
        Temp_Dir tmp;
        const fs::path dir = tmp / "LANGUAGE";
        fs::create_directories(dir);
        // Lies one level above the language folder, exactly where "../outside" plus ".lng" would
        // lead. If the name were followed, text 18 would read "outside" instead of "English file".
        Write_File(tmp / "outside.lng", "STR18 = outside");
        for (const std::string& f : c.files) {
            Write_File(dir / (f + ".lng"),
                       f == "English" ? "STR18 = English file" : "STR18 = Errore");
        }
        Text_Table t;
        t.Load_Default_Texts();
        // None of the files written here sets text 19, so this mark can only vanish if the
        // built-in texts are restored before the chosen file is applied.
        t.Apply_Lang_Lines({"STR19 = left over from the former language"});
        // The name goes in as the wish and comes back as the language really used, so it needs a
        // copy that can be changed.
        std::string name = c.name;
        t.Load_Language(dir, name);
        EXPECT_EQ(name, c.expected_name) << c.name;
        EXPECT_EQ(t.Text(18), c.expected_text_18) << c.name;
        EXPECT_EQ(t.Text(19), "New Version Available. Click Here for more Details") << c.name;
        EXPECT_EQ(t.Size(), kt::Text_Count);
    }
}

TEST(Load_Language, TakesEachFileFromTheFirstFolderThatHasIt) {
    Temp_Dir user;
    Temp_Dir shipped;
    Write_File(shipped / "Deutsch.lng", "STR13 = Optionen\nSTR18 = Fehler");
    Write_File(shipped / "English.lng", "STR18 = shipped English");
    const std::vector<fs::path> dirs{user.path(), shipped.path()};
    struct Case {
        std::string name;
        std::string expected_name;
        std::string expected_13;
        std::string expected_18;
    };
    const Case before[] = {
        {"Deutsch", "Deutsch", "Optionen", "Fehler"},
        {"Italiano", "English", "Options", "shipped English"},
    };
    const Case after[] = {
        // the user's own copy wins over the shipped one (no merging of the two)
        {"Deutsch", "Deutsch", "Options", "Eigener Fehler"},
        {"Italiano", "English", "Options", "user English"},
    };
    // The order matters: the first pass runs while the user folder is still empty and sees the
    // shipped files, then the writes at the end of the body give the second pass its user copies.
    // Both arrays become plain pointers in this list and lose their length, hence the fixed 2
    // below, which must follow the number of cases.
    for (const auto* cases : {before, after}) {
        for (int i = 0; i < 2; ++i) {
            const Case& c = cases[i];
            Text_Table t;
            std::string name = c.name;
            t.Load_Language(dirs, name);
            EXPECT_EQ(name, c.expected_name) << c.name;
            // In the second pass the user's Deutsch.lng sets only text 18. Text 13 must then be
            // the built-in "Options", not the "Optionen" of the shipped file.
            EXPECT_EQ(t.Text(13), c.expected_13) << c.name;
            EXPECT_EQ(t.Text(18), c.expected_18) << c.name;
        }
        Write_File(user / "Deutsch.lng", "STR18 = Eigener Fehler");
        Write_File(user / "English.lng", "STR18 = user English");
    }
}

TEST(Load_Language, WorksOnTheProcessWideTable) {
    Temp_Dir tmp;
    Write_File(tmp / "Deutsch.lng", "STR13 = Optionen");
    std::string name = "Deutsch";
    kt::Load_Language(tmp.path(), name);
    EXPECT_EQ(kt::Txt(13), "Optionen");
    // The table outlives this test, so the German text must be removed for whatever runs later in
    // the same process.
    kt::Texts().Load_Default_Texts();
    EXPECT_EQ(kt::Txt(13), "Options");
}

TEST(Builtin_Texts, HoldTheQuotedWordsAtTheirIndexes) {
    const Text_Table t = Defaults();
    ASSERT_EQ(t.Size(), 2700);
    EXPECT_EQ(t.Text(18), "Error! Project not Valid");
    EXPECT_EQ(t.Text(306), " / ");
    EXPECT_EQ(t.Text(413), " BACnet ");
    EXPECT_EQ(t.Text(46), " ");
    EXPECT_EQ(t.Text(2401), "Error in the Copy values!!! Copy a valid row before Paste it");
    EXPECT_EQ(t.Text(1619),
              "Error in ByteOUT! The same byte of BACnet Master is used in two bytes DeviceNet");
    // An index just outside the table at either end gives an empty text, unlike an unused index
    // inside it, which gives a single blank.
    EXPECT_EQ(t.Text(-1), "");
    EXPECT_EQ(t.Text(2700), "");
}

TEST(Builtin_Texts, MatchEveryQuotedText) {
    std::ifstream in(Fixture("texts/quoted_texts.tsv"));
    ASSERT_TRUE(in) << "fixture missing";
    const Text_Table t = Defaults();
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        // The least a line can hold after its index is the tab and two quotes. A shorter one would
        // make the length computed below wrap around, as it is unsigned.
        ASSERT_GE(line.size(), tab + 3) << line;
        const int index = std::stoi(line.substr(0, tab));
        // For 18, a tab and "x" in quotes, the tab is at 2 and the size is 6: the text starts at 4
        // and is 6 - 2 - 3 = 1 character long.
        const std::string text = line.substr(tab + 2, line.size() - tab - 3); // inside the quotes
        EXPECT_EQ(t.Text(index), text) << "index " << index;
        ++checked;
    }
    // Without this, a fixture holding nothing but remarks would pass.
    EXPECT_GT(checked, 0);
}

TEST(Builtin_Texts, NoEntryIsEmptyAndEveryBlockEndsInBlanks) {
    const Text_Table t = Defaults();
    for (int i = 0; i < t.Size(); ++i) {
        EXPECT_FALSE(t.Text(i).empty()) << "index " << i;
    }
    // Last index used by each window; the rest of its block of 100 holds " ".
    const int last_used[] = {45,   107,  204,  321,  584,  699,  720,  846,  956,
                             1058, 1161, 1241, 1350, 1458, 1515, 1619, 1727, 1826,
                             1926, 2025, 2154, 2208, 2319, 2405, 2586, 2608};
    // Blocks of texts the program adds beyond the windows' own.
    const std::pair<int, int> added[] = {{721, 749},   {750, 799},   {2210, 2239}, {2240, 2259},
                                         {2320, 2339}, {2340, 2359}, {2360, 2399}, {2406, 2419},
                                         {2420, 2449}, {2450, 2499}, {2609, 2619}, {2620, 2649},
                                         {2650, 2669}, {2670, 2672},
                                         {2690, 2699}};
    // Both ends of a range belong to it. A new text placed in the blank part of a block needs its
    // range in the list above, or the check below fails on it.
    auto in_added = [&](int i) {
        for (const auto& [first, last] : added) {
            if (i >= first && i <= last) {
                return true;
            }
        }
        return false;
    };
    for (const int last : last_used) {
        // Runs to the next multiple of 100: 45 checks 46 to 99. After 720 nothing is left to
        // check, since 721 to 799 are all added texts; after 2608 only 2673 to 2689 remain.
        for (int i = last + 1; i % 100 != 0; ++i) {
            if (!in_added(i)) {
                EXPECT_EQ(t.Text(i), " ") << "index " << i;
            }
        }
    }
}

} // namespace

TEST(English_Template, LoadingItGivesExactlyTheBuiltinTable) {
    const Text_Table builtin = Defaults();
    Temp_Dir tmp;
    Write_File(tmp / "English.lng", kt::English_Template());

    // Over a table where every entry holds a mark: the template replaces exactly
    // the built-in indexes, and every other index is a single blank built in.
    Text_Table t;
    for (int i = 0; i < kt::Text_Count; ++i) {
        // The blank before "=" is needed, as the character there is not read as part of the index.
        ASSERT_TRUE(t.Apply_Lang_Line("STR" + std::to_string(i) + " = @@"));
    }
    ASSERT_TRUE(t.Load_Lang_File(tmp / "English.lng"));
    // The binary search below relies on these indexes being in ascending order.
    const std::vector<int>& used = kt::Builtin_Text_Indexes();
    for (int i = 0; i < kt::Text_Count; ++i) {
        if (std::binary_search(used.begin(), used.end(), i)) {
            EXPECT_EQ(t.Text(i), builtin.Text(i)) << i;
        } else {
            EXPECT_EQ(t.Text(i), "@@") << i;
            EXPECT_EQ(builtin.Text(i), " ") << i;
        }
    }

    // Over a translation it brings back every English text.
    Text_Table german = Defaults();
    // Text 9 ends in a blank, which only the pilcrows preserve.
    german.Apply_Lang_Lines({"STR13 = Optionen", "STR9 = " + P + "Keine Konfiguration " + P});
    ASSERT_TRUE(german.Load_Lang_File(tmp / "English.lng"));
    EXPECT_EQ(All(german), All(builtin));
    // Texts whose blanks matter are quoted; the others are not.
    const std::string text = Read_File(tmp / "English.lng");
    // The line ends on both sides pin the match to a whole line, so a missing pilcrow or a lost
    // blank before it fails.
    EXPECT_NE(text.find("\nSTR9 = " + P + "None Configuration Opened " + P + "\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nSTR13 = Options\n"), std::string::npos);
}
