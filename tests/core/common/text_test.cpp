/*
 * Pins down the text helpers byte by byte: trimming, name comparison, decoding to UTF-8, line
 * splitting, the handling of control characters and cutting by characters. Most tests run a table
 * of inputs through one helper and compare exact bytes. Two tests go through real files, where raw
 * reading has to leave bytes alone while line reading decodes first and splits afterwards.
 */
#include "common/text.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(kt::Trim(" \t\r\n a b\x01\x1F "), "a b");
    EXPECT_EQ(kt::Trim("\xC2\xA0x"), "\xC2\xA0x"); // non-ASCII bytes are text
    EXPECT_EQ(kt::Trim("   "), "");
    EXPECT_TRUE(kt::Same_Name(" Analog_Input ", "ANALOG_INPUT"));
    // These are the small and the capital e with acute; they differ in their second byte and stay
    // different names.
    EXPECT_FALSE(kt::Same_Name("\xC3\xA9", "\xC3\x89")); // only A-Z fold
    EXPECT_EQ(kt::Upper_Ascii("ab\xC3\xA9z"), "AB\xC3\xA9Z");
}

// The bytes are a std::string because UTF-16 input holds zero bytes, which would end a C string
// early.
struct Decode_Case {
    const char* what;
    std::string bytes;
    std::string expected;
};

TEST(Text, DecodeText) {
    // A hex escape swallows every hex digit after it, so literals are split where a letter such as
    // c or B follows. The s suffix keeps embedded zeros. In the surrogate pair, D83D and DE00 give
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is F0 9F 98 80 in UTF-8.
    const Decode_Case cases[] = {
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         "caf\xC3\xA9"},
        {"UTF-8 BOM, bad byte",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"UTF-8 BOM, cut sequence",
         "\xEF\xBB\xBF"
         "a\xE2\x82",
         "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"UTF-8 without BOM", "Gr\xC3\xBC\xC3\x9F", "Gr\xC3\xBC\xC3\x9F"},
        {"UTF-16 LE",
         "\xFF\xFE"
         "A\0\xE9\0\xAC\x20"s,
         "A\xC3\xA9\xE2\x82\xAC"},
        {"UTF-16 BE", "\xFE\xFF\0A\0\xE9\x20\xAC"s, "A\xC3\xA9\xE2\x82\xAC"},
        {"UTF-16 LE pair",
         "\xFF\xFE\x3D\xD8\x00\xDE"
         "!\0"s,
         "\xF0\x9F\x98\x80!"},
        {"UTF-16 BE pair", "\xFE\xFF\xD8\x3D\xDE\x00"s, "\xF0\x9F\x98\x80"},
        {"UTF-16 lone high",
         "\xFF\xFE\x3D\xD8"
         "A\0"s,
         "\xEF\xBF\xBD"
         "A"},
        {"UTF-16 lone low",
         "\xFF\xFE\x00\xDE"
         "A\0"s,
         "\xEF\xBF\xBD"
         "A"},
        {"UTF-16 odd byte",
         "\xFF\xFE"
         "A\0B"s,
         "A\xEF\xBF\xBD"},
        {"UTF-16 BOM only", "\xFF\xFE", ""},
        {"1252 pilcrow, euro", "\xB6 \x80", "\xC2\xB6 \xE2\x82\xAC"},
        {"1252 letters", "caf\xE9 \x9C", "caf\xC3\xA9 \xC5\x93"},
        {"1252 undefined", "\x81\x8D", "\xC2\x81\xC2\x8D"},
        {"overlong is not UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"surrogate is not UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    };
    // Bad bytes after a UTF-8 BOM become U+FFFD, one for each byte of the cut sequence. Without a
    // BOM, one invalid sequence makes the whole text count as Windows-1252, so ED A0 80 comes out
    // as three characters.
    for (const auto& c : cases) {
        const std::string decoded = kt::Decode_Text(c.bytes);
        EXPECT_EQ(decoded, c.expected) << c.what;
        EXPECT_TRUE(kt::Is_Valid_Utf8(decoded)) << c.what;
    }
}

struct Lines_Case {
    std::string text;
    std::vector<std::string> lines;
};

TEST(Text, SplitLines) {
    // CR LF is one line end, but LF CR is two, so "a\n\rb" has an empty line in the middle. A line
    // end closes a line and opens no further one: "a\n" is one line.
    const Lines_Case cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"", {}},
        {"\r\n", {""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\na", {"", "a"}},
        {"a\rb\rc\nd", {"a", "b", "c", "d"}},
        {"a\nb\nc\rd\r", {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kt::Split_Lines(c.text), c.lines) << "text: \"" << c.text << "\"";
    }
}

TEST(Text, ReadTextLinesDecodesAndSplits) {
    kt::test::Temp_Dir dir;
    // B6 and 80 are not valid UTF-8 here, so the file is read as Windows-1252. The last line has
    // no line end and must still be returned.
    kt::test::Write_File(dir / "old.txt", "1=\xB6 Item\r\n2=\x80\r\n3=last");
    const auto lines = kt::Read_Text_Lines(dir / "old.txt", kt::Read_Kind::Language);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"1=\xC2\xB6 Item", "2=\xE2\x82\xAC", "3=last"}));
}

TEST(Text, ReadFileBytesFailsWithAMessage) {
    kt::test::Temp_Dir dir;
    for (const auto& path : {dir / "missing.txt", dir.path()}) {
        std::string error;
        EXPECT_FALSE(kt::Read_File_Bytes(path, kt::Read_Kind::Xml, &error)) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    // A zero byte and an invalid UTF-8 byte show that nothing is decoded or cut short.
    const std::string bytes = "a\0b\xFF"s;
    kt::test::Write_File(dir / "bin", bytes);
    EXPECT_EQ(kt::Read_File_Bytes(dir / "bin", kt::Read_Kind::Image), bytes);
}

TEST(Text, ControlCharactersAreRemovedForTablesAndWrittenOutForTerminals) {
    struct Case {
        std::string text, cleaned, escaped;
    };
    // For tables a tab becomes a blank and line ends vanish. For terminals tab, LF and CR LF stay,
    // while a lone CR is written out.
    const Case cases[] = {
        {"plain \xC3\xA9", "plain \xC3\xA9", "plain \xC3\xA9"},
        {"a\tb\nc", "a bc", "a\tb\nc"},
        {"\x1B[31mred\x7F", "[31mred", "\\x1B[31mred\\x7F"},
        {"x\xC2\x9By\xC2\xA0z", "xy\xC2\xA0z", "x\\u009By\xC2\xA0z"}, // C1 CSI, then NBSP
        {"\0"s + "a", "a", "\\x00a"},
        {"line\r\nnext\rover", "linenextover", "line\r\nnext\\x0Dover"}, // CR LF is a line end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kt::Without_Control_Characters(c.text), c.cleaned) << c.text;
        EXPECT_EQ(kt::Escape_Control_Characters(c.text), c.escaped) << c.text;
    }
}

TEST(Text, CuttingCountsCharactersNotBytes) {
    bool cut = true;
    EXPECT_EQ(kt::Cut_To_Characters("abc", 3, &cut), "abc");
    EXPECT_FALSE(cut);
    // Three characters take 2 + 2 + 3 = 7 bytes; the flag is set because "!" is left over.
    EXPECT_EQ(kt::Cut_To_Characters("\xC3\xA9\xC3\xA9\xE2\x82\xAC!", 3, &cut),
              "\xC3\xA9\xC3\xA9\xE2\x82\xAC");
    EXPECT_TRUE(cut);
    EXPECT_EQ(kt::Cut_To_Characters("ab", 0, &cut), "");
    EXPECT_TRUE(cut);
}

} // namespace
