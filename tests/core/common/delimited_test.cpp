/*
 * Checks that a CSV field is quoted only when it holds the separator, a quote or a line break, and
 * that a JSON string is quoted and escaped.
 */
#include "common/delimited.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Delimited, CsvFieldQuotesOnlyWhatAReaderWouldSplit) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"Room 1 Temp", "Room 1 Temp"},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"comma,kept", "comma,kept"},
        {"\xCE\xA9hm", "\xCE\xA9hm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kt::Csv_Field(c.in), c.out) << c.in;
    }
    // The separator decides: this text stays bare with the default semicolon.
    EXPECT_EQ(kt::Csv_Field("comma,kept", ','), "\"comma,kept\"");
}

TEST(Delimited, JsonStringEscapesQuotesBackslashesAndControls) {
    EXPECT_EQ(kt::Json_String("plain"), "\"plain\"");
    EXPECT_EQ(kt::Json_String("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(kt::Json_String(std::string("\x1b[2J\n", 5)), "\"\\u001B[2J\\u000A\"");
    EXPECT_EQ(kt::Json_String("\xCE\xA9"), "\"\xCE\xA9\"");
}

} // namespace
