// The EDE writer: what it writes reads back through our EDE reader as the same
// objects, in the file layout such files usually have.

#include "bacnet_access/ede_import.h"
#include "bacnet_access/ede_writer.h"
#include "common/text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <tuple>

using kt::TBACnet_Var;

namespace {

// The tuple holds references into v, so v must outlive the comparison; list[i] and back[i] do.
// Equality is decided member by member in this order, and a field missing from the list would not
// be compared.
auto Fields(const TBACnet_Var& v) {
    return std::tie(v.keyname, v.device_obj_instance, v.object_name, v.object_type,
                    v.object_instance, v.description, v.present_value_default,
                    v.min_present_value, v.max_present_value, v.commandable, v.support_COV,
                    v.hi_limit, v.low_limit, v.stete_text_reference, v.unit_code,
                    v.vendor_specific_address, v.import, v.read, v.write);
}

TBACnet_Var Var(std::string key, int type, int instance, std::string name, std::string description,
                bool commandable) {
    // Fields not set below keep the struct's defaults, so the round trip also demands that the
    // reader yields those same defaults for them.
    TBACnet_Var v;
    v.keyname = std::move(key);
    v.device_obj_instance = 4194302;
    v.object_type = type;
    v.object_instance = instance;
    v.object_name = std::move(name);
    v.description = std::move(description);
    v.commandable = commandable;
    v.write = commandable; // the marks a read file gives
    return v;
}

} // namespace

TEST(EDE_Writer, What_It_Writes_Reads_Back_The_Same) {
    std::vector<TBACnet_Var> list = {
        Var("k1", 0, 1, "Outside air", "Roof \u20AC sensor \u00FC\u00DF", false),
        Var("k2", 4, 4194302, "Pump", "", true),
        Var("k3", 23, 0, "Meter", "Energy", false),
    };
    // Every optional field filled once.
    TBACnet_Var& full = list[0];
    full.present_value_default = "20";
    full.min_present_value = "-40";
    full.max_present_value = "60.5";
    full.support_COV = true;
    full.hi_limit = "30";
    full.low_limit = "10";
    full.stete_text_reference = "3";
    full.unit_code = "62";
    full.vendor_specific_address = "T1.128.15";

    kt::test::Temp_Dir dir;
    const auto file = dir / "device_EDE.csv";
    std::string error;
    ASSERT_TRUE(kt::Write_EDE_File(file, list, {"Building 3", "2026-12-16", "tester"}, error))
        << error;
    std::vector<TBACnet_Var> back;
    ASSERT_TRUE(kt::Load_EDE_File(file, back, error)) << error;
    // A fatal check, because the loop below indexes back by the positions of list.
    ASSERT_EQ(back.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(Fields(back[i]), Fields(list[i])) << "object " << i;
    }

    // The layout: Windows-1252, CR LF, the marker on line 6, data from line 8.
    const std::string bytes = kt::test::Read_File(file);
    // Ties the first LF to the first CR LF. In a file without any line break the left side is npos
    // and the right side wraps to 0, so the check still fails.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
    // In Windows-1252 the euro sign is the single byte 0x80, and the two German letters are 0xFC
    // and 0xDF.
    EXPECT_NE(bytes.find("Roof \x80 sensor \xFC\xDF"), std::string::npos);
    const auto lines = kt::Split_Lines(kt::Decode_Text(bytes));
    // Line indices count from 0: eight lines before the data, then k1, k2 and k3 at 8, 9 and 10,
    // make 11.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[1], "PROJECT_NAME;Building 3;;;;;;;;;;;;;;");
    EXPECT_TRUE(lines[6].starts_with("#mandatory;"));
    // Sixteen columns need fifteen separators, so empty cells keep their place: four lie between
    // the instance and the commandable mark Y. The N after it is support_COV, left at its default.
    EXPECT_EQ(lines[9], "k2;4194302;Pump;4;4194302;;;;;Y;N;;;;;");
}

TEST(EDE_Writer, Texts_Read_Back_Exactly) {
    // Quotes keep ";", double quotes, line breaks of every kind and blanks at
    // the ends; only bytes that are not UTF-8 become "?".
    struct Case {
        const char* given;
        const char* read_back;
    };
    const Case cases[] = {
        {"a;b", "a;b"},
        {"say \"hi\"; ok", "say \"hi\"; ok"},
        {"\"quoted\"", "\"quoted\""},
        {"two\r\nlines\tand tab", "two\r\nlines\tand tab"},
        {"lf\nonly", "lf\nonly"},
        {"cr\ronly;\r\n\r\n\"", "cr\ronly;\r\n\r\n\""},
        {"\nat the ends\r", "\nat the ends\r"},
        {"  padded  ", "  padded  "},
        {"bad \xFF utf-8", "bad ? utf-8"},
        {"\u0152uvre \u2013 \u2122", "\u0152uvre \u2013 \u2122"}, // in the 0x80..0x9F range
        {"\u03A9hm \u2192 \u4E2D\u6587", "\u03A9hm \u2192 \u4E2D\u6587"},
    };
    std::vector<TBACnet_Var> list;
    for (const Case& c : cases) {
        // Name and description carry the same text, so quoting is tried in two columns. The
        // instance is the row's index, which exposes a row that is lost, split at a quoted line
        // break or moved. The repeated key "k" must not merge rows.
        list.push_back(Var("k", 2, static_cast<int>(list.size()), c.given, c.given, false));
    }
    const std::string bytes = kt::EDE_File_Text(list, {});
    // Characters beyond Windows-1252: UTF-8 with a byte-order mark.
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << bytes.substr(0, 16);
    std::vector<TBACnet_Var> back;
    std::string error;
    ASSERT_TRUE(kt::Read_EDE_Bytes(bytes, back, error)) << error;
    ASSERT_EQ(back.size(), std::size(cases));
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].object_name, cases[i].read_back) << cases[i].given;
        EXPECT_EQ(back[i].description, cases[i].read_back) << cases[i].given;
        EXPECT_EQ(back[i].object_instance, static_cast<int>(i));
        EXPECT_EQ(back[i].object_type, 2);
    }

    // Without them the file stays Windows-1252, quoted where it must be.
    list.pop_back();
    // The removed last row held the characters that Windows-1252 lacks; a single such row had
    // switched the whole file to UTF-8.
    const std::string narrow = kt::EDE_File_Text(list, {});
    EXPECT_FALSE(narrow.starts_with("\xEF\xBB\xBF"));
    // The three characters from the 0x80 to 0x9F range are written as the bytes 8C, 96 and 99.
    EXPECT_NE(narrow.find("\x8Cuvre \x96 \x99"), std::string::npos);
    // A double quote inside a quoted cell is doubled, and the cell's own semicolon stays inside
    // the quotes.
    EXPECT_NE(narrow.find(";\"say \"\"hi\"\"; ok\";"), std::string::npos);
    // Emptied so that the size check below counts the rows of the second read alone.
    back.clear();
    ASSERT_TRUE(kt::Read_EDE_Bytes(narrow, back, error)) << error;
    ASSERT_EQ(back.size(), list.size());
    EXPECT_EQ(back[1].object_name, cases[1].read_back);
}
