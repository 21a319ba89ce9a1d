// The KNX access table: loading defaults, the file and the checks.

#include "family/knx/knx_access.h"

#include <gtest/gtest.h>

#include "family_test_rows.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kt::family {
namespace {

using test::Cells;
using test::With;

// These tests drive the KNX access table along two paths: single rows through the check, and a
// whole file through loading and writing. This row passes each rule, and With derives every other
// case from it, so a failing case differs from it only in the cells it names. The check tests put
// one such row into a freshly reset table and compare the complete message. The loading test reads
// XML text from a temporary folder, looks at the cells and the result, then writes this row back
// out and compares the text.
const Cells Good{{"Enable", "Y"},          {"Source_Address", "1.1.20"},
                 {"Destination_Address", "1/2/3"}, {"APCI", "Write"},
                 {"Priority", "Normal"},   {"Format", "None"},
                 {"Extended", "N"},        {"ReTest", "N"},
                 {"On_Command", "N"},      {"On_Change", "Y"},
                 {"On_Timer", "N"},        {"Poll_Time", ""},
                 {"Position", "0"},        {"Bit_Mode", "No"},
                 {"Length", "2"},          {"Mnemonic", "Lights"}};

class KNX_Access : public ::testing::Test {
protected:
    // The expected messages are compared word for word, so the default texts have to be in place
    // before a check builds one.
    void SetUp() override { Texts().Load_Default_Texts(); }
};

// An empty expected text means the row passes. The check reports one message, even where a case
// could break more than one rule.
TEST_F(KNX_Access, RowRulesGiveTheirFirstMessage) {
    const std::string e = "Error row 1!! [KNX in Write] ";
    struct Case {
        const char* name;
        Cells cells;
        std::string expected;
    };
    // Many cases come in pairs on both sides of a limit. With 14 bytes, position 1425 gives 1439
    // and passes, while 1426 gives 1440 and fails. In bit mode the length is in bits and the start
    // bit counts too: 5 + 12 = 17 bits take 3 bytes, so 1436 + 3 = 1439 passes and 1437 + 3 = 1440
    // fails. The limit of 112 bits is the 14 bytes times 8. A destination with a slash gets the
    // message for group addresses, one with dots the message for individual ones. APCI ignores
    // case, but Priority does not.
    const std::vector<Case> cases{
        {"good row", Good, ""},
        {"disabled row is skipped", With(Good, {{"Enable", " N"}, {"Source_Address", "x"}}), ""},
        {"enabled with blanks", With(Good, {{"Enable", " Y "}, {"Source_Address", "x"}}),
         e + "Source Address must be a valid KNX Address (Ex. 1.1.20)"},
        {"source 0.0.0 allowed", With(Good, {{"Source_Address", " 0.0.0 "}}), ""},
        {"source with a slash", With(Good, {{"Source_Address", "1/2"}}),
         e + "Source Address must be a valid KNX Address (Ex. 1.1.20)"},
        {"group destination 1/2/3", With(Good, {{"Destination_Address", "1/2/3"}}), ""},
        {"individual destination 1.1.20", With(Good, {{"Destination_Address", "1.1.20"}}), ""},
        {"group destination 0/0", With(Good, {{"Destination_Address", "0/0"}}),
         e + "Destination Address must be a valid KNX Address (Ex. 230.240)"},
        {"individual destination 16.0.1", With(Good, {{"Destination_Address", "16.0.1"}}),
         e + "Destination Address must be a valid KNX Address (Ex. 1.1.20)"},
        {"APCI write in lower case", With(Good, {{"APCI", "write"}}), ""},
        {"APCI 1023", With(Good, {{"APCI", "1023"}}), ""},
        {"APCI 1024", With(Good, {{"APCI", "1024"}}),
         e + "APCI must be between 0 and 1023 or use the value Read or Write"},
        {"priority in lower case", With(Good, {{"Priority", "normal"}}),
         e + "Priority must be System or Urgent or Normal or Low"},
        {"blank format", With(Good, {{"Format", " "}}), e + "Format is not correct"},
        {"timer without poll time", With(Good, {{"On_Timer", "y"}, {"Poll_Time", ""}}),
         e + "Poll Time must be between 1 and 100000000"},
        {"no timer, no poll time", With(Good, {{"Poll_Time", "0"}}), ""},
        {"position 1439", With(Good, {{"Position", "1439"}}),
         e + "Position must be between 0 and 1438"},
        {"bit mode 8", With(Good, {{"Bit_Mode", "8"}}),
         e + "Bit Mode must be \"No\" or between 0 and 7"},
        {"byte length 15", With(Good, {{"Length", "15"}}), e + "Length must be between 1 and 14"},
        {"byte length 15 extended", With(Good, {{"Length", "15"}, {"Extended", "y"}}), ""},
        {"bit length 113", With(Good, {{"Bit_Mode", "0"}, {"Length", "113"}}),
         e + "Length must be between 1 and 112"},
        {"bit length 2041 extended",
         With(Good, {{"Bit_Mode", "0"}, {"Length", "2041"}, {"Extended", "Y"}}),
         e + "Length must be between 1 and 2040"},
        {"bits past the end", With(Good, {{"Bit_Mode", "5"}, {"Length", "12"}, {"Position", "1437"}}),
         e + "Position plus Length must be minor or equal to 1439"},
        {"bits to the end", With(Good, {{"Bit_Mode", "5"}, {"Length", "12"}, {"Position", "1436"}}),
         ""},
        {"bytes to the end", With(Good, {{"Length", "14"}, {"Position", "1425"}}), ""},
        {"bytes past the end", With(Good, {{"Length", "14"}, {"Position", "1426"}}),
         e + "Position plus Length must be minor or equal to 1439"},
    };
    const File& f = KNX_Access_File();
    for (const Case& c : cases) {
        // Reset for each case, so that no cell of the case before remains.
        File_Data data = Reset_Data(f);
        // Row index 0 is the "row 1" of the messages.
        test::Set_Row(f, data, KNX_Write_Table, 0, c.cells);
        EXPECT_EQ(KNX_Access_Check(data), c.expected) << c.name;
    }
}

TEST_F(KNX_Access, LoadingDefaultsAndTheFile) {
    const File& f = KNX_Access_File();
    kt::test::Temp_Dir dir;
    const auto path = dir / "KNX_SetAccess.xml";
    // Leaves out Enable, Priority, Format, On_Command and On_Timer, the five attributes that
    // loading can fill in by itself. The rows below add some of them back.
    const std::string all_but_defaults =
        R"(Source_Address="1.1.1" Destination_Address="1/1" APCI="Read" Extended="N" )"
        R"(ReTest="N" On_Change="N" Poll_Time="" Position="0" Bit_Mode="No" Length="1" )"
        R"(Mnemonic="")";
    // Row 1 relies on all five defaults, row 2 has a priority in the wrong case, row 3 gives its
    // own values, which must survive, and row 4 has nothing but a source address.
    kt::test::Write_File(path, "<BACnet_to_KNX><KNX_in_Read/><KNX_in_Write>"
                               "<row " + all_but_defaults + "/>"
                               "<row Priority=\"normal\" " + all_but_defaults + "/>"
                               "<row Priority=\"Low\" Format=\"Swap16\" Enable=\"N\" " +
                                   all_but_defaults + "/>"
                               "<row Source_Address=\"1.1.4\"/>"
                               "</KNX_in_Write></BACnet_to_KNX>");
    File_Data data;
    const Load_Result r = Load_File(f, path, data);
    // This refers into data, so the cells have to be looked at before data is reset further down.
    const Rows& rows = data.tables[KNX_Write_Table];
    EXPECT_EQ(rows[0][KNX_Col::Enable], "Y");
    EXPECT_EQ(rows[0][KNX_Col::Priority], "Normal");
    EXPECT_EQ(rows[0][KNX_Col::Format], "None");
    EXPECT_EQ(rows[0][KNX_Col::On_Command], "N");
    EXPECT_EQ(rows[0][KNX_Col::On_Timer], "N");
    EXPECT_EQ(rows[1][KNX_Col::Priority], "Normal"); // put right
    EXPECT_EQ(rows[2][KNX_Col::Priority], "Low");
    EXPECT_EQ(rows[2][KNX_Col::Enable], "N");
    EXPECT_EQ(rows[2][KNX_Col::Format], "Swap16");
    // The fourth row lacks attributes without a default: loading stops there.
    EXPECT_EQ(r.status, Load_Result::Status::Partial);
    // Counted from 0, so 3 is the fourth row, unlike the row numbers in the check's messages,
    // which start at 1.
    EXPECT_EQ(r.row, 3);
    // The file gives "1.1.4" here, but a row that fails to load keeps none of its values, not even
    // those read correctly.
    EXPECT_EQ(rows[3][KNX_Col::Source_Address], "");
    EXPECT_EQ(rows[3][KNX_Col::Enable], "Y"); // a reset row

    // The comment after the document element, and an always empty KNX_in_Read.
    data = Reset_Data(f);
    // Only the first row is filled, and the text below holds just one row element: rows left as
    // reset are not written. The empty Poll_Time still appears as an attribute.
    test::Set_Row(f, data, KNX_Write_Table, 0, Good);
    EXPECT_EQ(File_Text(f, data),
              "<BACnet_to_KNX>\n"
              "  <KNX_in_Read />\n"
              "  <KNX_in_Write>\n"
              "    <row Enable=\"Y\" Source_Address=\"1.1.20\" Destination_Address=\"1/2/3\" "
              "APCI=\"Write\" Priority=\"Normal\" Format=\"None\" Extended=\"N\" ReTest=\"N\" "
              "On_Command=\"N\" On_Change=\"Y\" On_Timer=\"N\" Poll_Time=\"\" Position=\"0\" "
              "Bit_Mode=\"No\" Length=\"2\" Mnemonic=\"Lights\" />\n"
              "  </KNX_in_Write>\n"
              "</BACnet_to_KNX>\n"
              "<!--SW_VERSION = 1.004-->\n");
}

} // namespace
} // namespace kt::family
