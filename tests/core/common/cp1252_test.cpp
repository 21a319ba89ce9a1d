// Windows-1252 output of the generated files: every character either has its
// code or becomes a visible, counted "?".

#include "common/cp1252.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

TEST(Cp1252, Converts_Or_Replaces_Visibly_And_Counts) {
    struct Case {
        std::string Utf8;
        std::string Bytes;
        int Replaced;
    };
    const Case cases[] = {
        {"Slot 1: \"ok\"\t\r\n", "Slot 1: \"ok\"\t\r\n", 0},
        {"caf\xC3\xA9 \xC3\xBF", "caf\xE9 \xFF", 0},                      // Latin-1 range
        {"\xE2\x82\xAC \xC5\x92 \xE2\x84\xA2", "\x80 \x8C \x99", 0},       // euro, OE, trade mark
        {"\xC2\xA0", "\xA0", 0},                                           // no-break space
        {"a\xE6\xBC\xA2" "b", "a?b", 1},                                   // CJK: one character
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "??", 2},                     // 4-byte sequences
        {"\xC2\x81", "?", 1},                                              // C1 control, no code
        {"x\xFFy\xC3", "x?y?", 2},                                         // not UTF-8
        {"\xED\xA0\x80", "???", 3},                                        // surrogate: 3 bad bytes
    };
    for (const Case& c : cases) {
        const Encoded_Text e = Utf8_To_Cp1252(c.Utf8);
        EXPECT_EQ(e.Bytes, c.Bytes) << c.Utf8;
        EXPECT_EQ(e.Replaced, c.Replaced) << c.Utf8;
    }
}

} // namespace
} // namespace kt
