// ParGen.xml: defaults, tolerant reading, the written layout and round trips.

#include "comm_settings/par_gen.h"
#include "common/xml.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace kt {
namespace {

using test::Fixture;
using test::Read_File;
using test::Temp_Dir;
using test::Write_File;

// A failed read is recorded but does not stop the test. EXPECT_TRUE carries on, and value_or then
// supplies a value-initialised record, so the caller's comparisons still run instead of throwing
// on an empty optional.
ParGen_Settings Read_Ok(const std::filesystem::path& path) {
    std::string error;
    std::optional<ParGen_Settings> s = Read_ParGen(path, error);
    EXPECT_TRUE(s.has_value()) << error;
    return s.value_or(ParGen_Settings{});
}

/// A file whose root holds a single element with the given text.
ParGen_Settings Read_One(const Temp_Dir& dir, const std::string& element, const std::string& text) {
    // Each call uses the same file name, so a loop of cases can share one directory. The text goes
    // into the markup unescaped, so callers must pass text without "<" or "&"; an empty text gives
    // a start tag directly followed by its end tag.
    const auto path = dir / "ParGen.xml";
    Write_File(path, "<Par_Gen><" + element + ">" + text + "</" + element + "></Par_Gen>");
    return Read_Ok(path);
}

TEST(ParGen_File, Missing_File_Gives_The_Defaults) {
    Temp_Dir dir;
    const ParGen_Settings s = Read_Ok(dir / "ParGen.xml");
    // Comparing with Default_ParGen() alone would still pass if a default changed, because both
    // sides would change together. The literals below pin some of the values themselves.
    EXPECT_EQ(s, Default_ParGen());
    EXPECT_EQ(s.BACnet_Master_Type, 0);
    EXPECT_EQ(s.BACnet_Master_IP1, "192");
    EXPECT_EQ(s.BACnet_Master_IP4, "10");
    EXPECT_EQ(s.BACnet_Master_SM4, "0");
    EXPECT_FALSE(s.BACnet_Master_EN_GAT);
    EXPECT_EQ(s.BACnet_Master_GAT4, "1");
    EXPECT_EQ(s.BACnet_Master_Port, "47808");
    EXPECT_EQ(s.BACnet_Master_IP_Device_Name, "devicename1");
    EXPECT_EQ(s.BACnet_Master_TimeOut_Polling, "2000");
    EXPECT_EQ(s.BACnet_Master_Ser_Baud, 0);
    EXPECT_EQ(s.BACnet_Master_Ser_Max_Master, "1");
    EXPECT_EQ(s.Modbus_Slave_Baud, 0);
    EXPECT_EQ(s.Modbus_Slave_ID_Dev, "1");
    // Reading a missing file counts as success, and it must not create that file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(dir / "ParGen.xml"));
}

TEST(ParGen_File, File_With_Only_The_Type_Keeps_Every_Other_Default) {
    // Only the type is changed in the expected record, so the comparison of whole records also
    // catches any other field that the reader fills differently when its element is absent.
    ParGen_Settings expected = Default_ParGen();
    expected.BACnet_Master_Type = 1;
    EXPECT_EQ(Read_Ok(Fixture("comm_settings/only_type_ms_tp.xml")), expected);
}

TEST(ParGen_File, Reading_Is_Tolerant_Field_By_Field) {
    // Root named otherwise, elements out of order, unknown and wrongly cased
    // elements, a duplicate, empty elements and an element holding an element.
    ParGen_Settings expected = Default_ParGen();
    // Two results are kept apart in this list: a number outside its list becomes -1, while a text
    // that is no integer becomes 0.
    expected.BACnet_Master_Type = -1;            // "5": outside the list
    expected.BACnet_Master_Ser_Baud = 0;         // "abc": not an integer
    expected.BACnet_Master_Ser_Par = 2;          //
    expected.Modbus_Slave_Baud = 7;              //
    expected.Modbus_Slave_Par = -1;              // "-1"
    expected.Modbus_Slave_Serial = 1;            // "$1": hexadecimal
    expected.BACnet_Master_EN_GAT = false;       // "01"
    expected.BACnet_Master_IP_Device_Name = "";  // empty element
    expected.BACnet_Master_Ser_Device_Name = ""; // empty element, short form
    expected.BACnet_Master_IP1 = "010";          // first of two, kept as written
    expected.Modbus_Slave_ID_Dev = " 12 ";       // texts are not trimmed
    expected.BACnet_Master_TimeOut_Polling = "abc";
    // BACnet_Master_Port holds an element: default. bacnet_master_ip2: not ours.
    EXPECT_EQ(Read_Ok(Fixture("comm_settings/odd_values.xml")), expected);
}

TEST(ParGen_File, List_Index_Conversion) {
    struct Case {
        const char* Text;
        int Type;
    };
    // A text that does not convert gives 0, and a number that converts but lies outside the list
    // gives -1. With valid indexes 0 and 1, "2" gives -1, while "1 " gives 0 because its trailing
    // blank stops the conversion. "99999999999" is too large to convert, so it also ends at 0 and
    // not at -1.
    const Case cases[] = {{"0", 0},   {"1", 1},   {"2", -1},  {"5", -1},
                          {"-1", -1}, {"abc", 0}, {"", 0},    {"1 ", 0},
                          {" 1", 1},  {"0x1", 1}, {"1.0", 0}, {"99999999999", 0}};
    Temp_Dir dir;
    for (const Case& c : cases) {
        EXPECT_EQ(Read_One(dir, "BACnet_Master_Type", c.Text).BACnet_Master_Type, c.Type)
            << "text \"" << c.Text << "\"";
    }
    // The bounds follow each field's own list.
    EXPECT_EQ(Read_One(dir, "BACnet_Master_Ser_Baud", "7").BACnet_Master_Ser_Baud, 7);
    // Index 7 is kept and 8 is not, so the valid range here is 0 to 7, although the same 7 would
    // be refused for BACnet_Master_Type. A shared bound for all the lists would break one of these
    // checks.
    EXPECT_EQ(Read_One(dir, "BACnet_Master_Ser_Baud", "8").BACnet_Master_Ser_Baud, -1);
    EXPECT_EQ(Read_One(dir, "Modbus_Slave_Par", "3").Modbus_Slave_Par, -1);
    EXPECT_EQ(Read_One(dir, "Modbus_Slave_Serial", "2").Modbus_Slave_Serial, -1);
}

TEST(ParGen_File, Gateway_Flag_Is_True_Only_For_1) {
    Temp_Dir dir;
    EXPECT_TRUE(Read_One(dir, "BACnet_Master_EN_GAT", "1").BACnet_Master_EN_GAT);
    // The flag compares the text and does not convert it. " 1" is index 1 for a list field, yet
    // here it is false, and so is "01".
    for (const char* text : {"01", "yes", "true", "", "0", " 1", "2"}) {
        EXPECT_FALSE(Read_One(dir, "BACnet_Master_EN_GAT", text).BACnet_Master_EN_GAT)
            << "text \"" << text << "\"";
    }
}

TEST(ParGen_File, Not_Well_Formed_File_Reports_The_Parser_Error_And_Line) {
    const auto path = Fixture("comm_settings/not_well_formed.xml");
    // The bytes are taken before the read and compared after it, to prove that a file which cannot
    // be parsed is neither repaired nor replaced by defaults.
    const std::string before = Read_File(path);
    std::string error;
    EXPECT_FALSE(Read_ParGen(path, error).has_value());
    EXPECT_NE(error.find("not_well_formed.xml"), std::string::npos) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_EQ(Read_File(path), before);
}

/// A record in which every field differs from its default.
ParGen_Settings All_Changed() {
    ParGen_Settings s;
    int n = 0;
    // Walking the field table through its member pointers means that a field added to the table is
    // covered here, and so in the round trip test, without a change to this function.
    for (const ParGen_Field& f : ParGen_Fields()) {
        switch (f.Kind) {
        case ParGen_Kind::Text:
            // The counter makes each text different ("v1 ...", "v2 ..."), so two fields swapped by
            // the writer or the reader would show up. The tail holds the XML special characters,
            // both kinds of quote and a non-ASCII letter, which puts escaping and encoding to the
            // test.
            s.*f.Text = "v" + std::to_string(++n) + " <&>\"' é";
            break;
        case ParGen_Kind::List_Index:
            // The last entry is the largest index that survives reading: a list of 8 gives 7,
            // while 8 itself would come back as -1.
            s.*f.Index = f.List_Size - 1;
            break;
        case ParGen_Kind::Flag:
            s.*f.Flag = true;
            break;
        }
    }
    return s;
}

TEST(ParGen_File, Write_Then_Read_Gives_The_Same_Record) {
    Temp_Dir dir;
    const auto path = dir / "ParGen.xml";
    // This record holds the values that are easily lost: -1 must not come back as index 0, and an
    // empty text must not come back as its default, such as "47808" for the port.
    ParGen_Settings with_empty = Default_ParGen();
    with_empty.BACnet_Master_Type = -1;
    with_empty.BACnet_Master_Ser_Baud = -1;
    with_empty.BACnet_Master_IP_Device_Name = "";
    with_empty.BACnet_Master_Port = "";
    // All three records go to one path, so the second and third writes also have to replace an
    // existing file without leaving anything of the record before.
    for (const ParGen_Settings& s : {Default_ParGen(), All_Changed(), with_empty}) {
        std::string error;
        ASSERT_TRUE(Write_ParGen(s, path, error)) << error;
        EXPECT_EQ(Read_Ok(path), s);
    }
}

TEST(ParGen_File, Index_Outside_Its_List_Comes_Back_As_None) {
    Temp_Dir dir;
    const auto path = dir / "ParGen.xml";
    ParGen_Settings s = Default_ParGen();
    // Both values lie past the end of their lists, 8 being the first index beyond the last baud
    // entry. Writing still succeeds, and only the value after a full round trip is pinned, not
    // whether the writer or the reader turns it into -1.
    s.BACnet_Master_Type = 5;
    s.Modbus_Slave_Baud = 8;
    std::string error;
    ASSERT_TRUE(Write_ParGen(s, path, error)) << error;
    const ParGen_Settings back = Read_Ok(path);
    EXPECT_EQ(back.BACnet_Master_Type, -1);
    EXPECT_EQ(back.Modbus_Slave_Baud, -1);
}

TEST(ParGen_File, Written_Layout) {
    Temp_Dir dir;
    const auto path = dir / "ParGen.xml";
    // An old file with an element of another kind is replaced whole.
    Write_File(path, "<Par_Gen><Modbus_Master_Baud>3</Modbus_Master_Baud></Par_Gen>");
    ParGen_Settings s = Default_ParGen();
    s.BACnet_Master_EN_GAT = true;
    s.BACnet_Master_Ser_Par = 2;
    s.BACnet_Master_Ser_Device_Name = "";
    std::string error;
    ASSERT_TRUE(Write_ParGen(s, path, error)) << error;

    const std::string text = Read_File(path);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test: even a byte order mark or a blank before the root would fail it.
    EXPECT_EQ(text.rfind("<Par_Gen>", 0), 0u) << "no declaration before the root:\n" << text;
    EXPECT_EQ(text.find("Modbus_Master"), std::string::npos);

    pugi::xml_document doc;
    // By default pugixml drops comments and the declaration while parsing. Without the two extra
    // flags the version comment would not be found, and a declaration would go unnoticed.
    ASSERT_TRUE(doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_comments |
                                                  pugi::parse_declaration));
    const pugi::xml_node root = doc.first_child();
    EXPECT_STREQ(root.name(), "Par_Gen");
    EXPECT_TRUE(root.attributes().empty());
    // The comment is a sibling of the root, placed after its end tag. A reader that looks only at
    // the children of the root does not meet it.
    const pugi::xml_node comment = root.next_sibling();
    EXPECT_EQ(comment.type(), pugi::node_comment);
    EXPECT_STREQ(comment.value(), "SW_VERSION = 1.203");
    // A pugixml node handle tests false when it is null, so this says that nothing follows the
    // comment.
    EXPECT_FALSE(comment.next_sibling());

    std::vector<std::string> names;
    for (const pugi::xml_node e : root.children()) {
        EXPECT_EQ(e.type(), pugi::node_element);
        names.push_back(e.name());
    }
    // This has to be an ASSERT: the loop below uses the index of one list in the other, which
    // holds only if the lengths agree.
    ASSERT_EQ(names.size(), ParGen_Fields().size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Elements must appear in the order of the field table, so moving a row in the table
        // changes the written file.
        EXPECT_EQ(names[i], ParGen_Fields()[i].Name) << "position " << i;
    }
    EXPECT_STREQ(root.child("BACnet_Master_Type").text().get(), "0");
    EXPECT_STREQ(root.child("BACnet_Master_EN_GAT").text().get(), "1");
    EXPECT_STREQ(root.child("BACnet_Master_Ser_Par").text().get(), "2");
    EXPECT_STREQ(root.child("BACnet_Master_Port").text().get(), "47808");
    // An empty text is written as an element without a text node. A missing element would pass
    // this line too, because pugixml returns null nodes for it; the name loop above has already
    // shown that the element exists.
    EXPECT_FALSE(root.child("BACnet_Master_Ser_Device_Name").first_child());
}

TEST(ParGen_File, Write_Failure_Is_Reported_And_Leaves_No_File) {
    Temp_Dir dir;
    // The parent folder does not exist, and the writer has to report that instead of creating it.
    const auto path = dir / "missing folder" / "ParGen.xml";
    std::string error;
    EXPECT_FALSE(Write_ParGen(Default_ParGen(), path, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace kt
