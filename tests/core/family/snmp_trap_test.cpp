// The SNMP trap tables' checks, rule by rule.

#include "family/snmp/snmp_trap.h"

#include <gtest/gtest.h>

#include "family_test_rows.h"
#include "texts/text_table.h"

namespace kt::family {
namespace {

using test::Cells;
using test::With;

// Covers the checks on the SNMP trap tables, from the characters of a name up to rules that span
// both tables. The first two tests take single rules, using copies of a good read row and a good
// write row with a few cells changed. The later ones fill several rows, because a table's end, a
// repeated description and a clash with a name in the MIB module show only between rows. Each
// expected message is compared in full, so the default texts are loaded before every test.
const Cells Good_Read{{"Enable", "Y"},         {"Community_Name", "Public"}, {"Type", "Int"},
                      {"On_Change", "N"},      {"On_Command", "N"},          {"On_Timer", "N"},
                      {"Time", ""},            {"Position", "0"},            {"Bit", "0"},
                      {"NumBits", "16"},       {"Description", "temp1"},
                      {"IP_Address", "192.168.1.10"}, {"Conversion", "None"}};
// Its description differs from the read row's "temp1", since no two enabled rows may share one.
// The length of 4 means bytes here, because the type is String.
const Cells Good_Write{{"Enable", "Y"}, {"Community_Name", "Private"}, {"Type", "String"},
                       {"Position", "10"}, {"Bit", "0"}, {"NumBits", "4"},
                       {"Description", "setp1"}, {"Conversion", "None"}};

class SNMP_Trap : public ::testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
};

TEST_F(SNMP_Trap, CharacterRules) {
    struct Case {
        const char* text;
        bool community_wrong;
        bool description_wrong;
    };
    // The second argument selects the rule: 0 for a community name, 1 for a description. The
    // result is true when the text is wrong. Both rules allow only the letters a to z in either
    // case and the digits; a description must also start with a lower-case letter, so "Temp1" and
    // "1temp" pass as community names only. An empty text passes both.
    for (const Case& c : {Case{"", false, false}, Case{"temp1", false, false},
                          Case{"Temp1", false, true}, Case{"1temp", false, true},
                          Case{"tEMP9", false, false}, Case{"te mp", true, true},
                          Case{"temp_1", true, true}, Case{"\xC3\xA9t\xC3\xA9", true, true}}) {
        EXPECT_EQ(Check_Error_CommName_Desc(c.text, 0), c.community_wrong) << c.text;
        EXPECT_EQ(Check_Error_CommName_Desc(c.text, 1), c.description_wrong) << c.text;
    }
}

TEST_F(SNMP_Trap, RowRulesGiveTheirFirstMessage) {
    struct Case {
        const char* name;
        int table;
        Cells cells;
        std::string expected;
    };
    const std::string e = "Error row 1";
    // NumBits changes its meaning with the type: bytes up to 16 for String, bits up to 32 for Int.
    // That is why 17 fails for a string while 32 passes for an integer. Time matters only with the
    // timer on, where $3E8 is 1000 ms; with the timer off even 0 passes. A disabled row is not
    // checked, so its bad community goes unnoticed.
    const std::vector<Case> cases{
        {"good rows", 0, Good_Read, ""},
        {"disabled row with a bad community", 0,
         With(Good_Read, {{"Enable", "N"}, {"Community_Name", "pub lic"}}), ""},
        {"enabled (lower case) with a bad community", 0,
         With(Good_Read, {{"Enable", "y"}, {"Community_Name", "pub lic"}}),
         e + "!! [SNMP Read] Community Name is not correct (allowed characters are \"a\"..\"z\", "
             "\"A\"..\"Z\" and \"0\"..\"9\")"},
        {"no type", 0, With(Good_Read, {{"Type", " "}}), e + "!! [SNMP Read] Type must be selected"},
        {"timer 0", 0, With(Good_Read, {{"On_Timer", "Y"}, {"Time", "0"}}),
         e + "!! [SNMP Read] Time must be between 1 and 1000000000 ms"},
        {"no timer, time 0", 0, With(Good_Read, {{"Time", "0"}}), ""},
        {"timer in hex", 0, With(Good_Read, {{"On_Timer", "y"}, {"Time", "$3E8"}}), ""},
        {"no position", 0, With(Good_Read, {{"Position", ""}}),
         e + "!! [SNMP Read] Position must be selected"},
        {"no start bit", 0, With(Good_Read, {{"Bit", ""}}),
         e + "!! [SNMP Read] Start Bit must be selected"},
        {"string from bit 3", 0, With(Good_Read, {{"Type", "String"}, {"Bit", "3"}}),
         e + "!! [SNMP Read] Start Bit must be 0 if Type is String"},
        {"string of 16 bytes", 0, With(Good_Read, {{"Type", "String"}, {"NumBits", "16"}}), ""},
        {"string of 17 bytes", 0, With(Good_Read, {{"Type", "String"}, {"NumBits", "17"}}),
         e + "!! [SNMP Read] Num Bits/Bytes must be between 1 and 16 bytes"},
        {"int of 32 bits", 0, With(Good_Read, {{"NumBits", "32"}}), ""},
        {"int of 33 bits", 0, With(Good_Read, {{"NumBits", "33"}}),
         e + "!! [SNMP Read] Num Bits/Bytes must be between 1 and 32 bits"},
        {"capital description", 0, With(Good_Read, {{"Description", "Temp1"}}),
         e + "!! [SNMP Read] Description is not correct (allowed characters are \"a\"..\"z\", "
             "\"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and must be "
             "lowercase"},
        {"bad trap address", 0, With(Good_Read, {{"IP_Address", "192.168.1"}}),
         e + "!! [SNMP Read] IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
        {"blank conversion unchecked while hidden", 0, With(Good_Read, {{"Conversion", ""}}), ""},
        {"write: good", 1, Good_Write, ""},
        {"write: int of 33 bits", 1, With(Good_Write, {{"Type", "Int"}, {"NumBits", "33"}}),
         e + "!! [SNMP Write] Num Bits/Bytes must be between 1 and 32 bits"},
        {"write: description", 1, With(Good_Write, {{"Description", "9a"}}),
         e + "!! [SNMP Write] Descrtiption is not correct (allowed characters are \"a\"..\"z\", "
             "\"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and must be "
             "lowercase"},
        {"write: same description as the read row", 1,
         With(Good_Write, {{"Description", "temp1"}}),
         "Error!! The Descriptions must be all differents"},
    };
    const File& f = SNMP_Trap_File();
    for (const Case& c : cases) {
        File_Data data = Reset_Data(f);
        // Every case has a good read row; a write case adds its write row.
        test::Set_Row(f, data, SNMP_Read_Table, 0, c.table == 0 ? c.cells : Good_Read);
        // The good read row beside a write case passes, so the message must come from the write
        // row. It also supplies the "temp1" that the last case repeats.
        if (c.table == 1) {
            test::Set_Row(f, data, SNMP_Write_Table, 0, c.cells);
        }
        EXPECT_EQ(SNMP_Trap_Check(data), c.expected) << c.name;
    }
}

TEST_F(SNMP_Trap, ConversionShownAndTableEnds) {
    const File& f = SNMP_Trap_File();
    File_Data data = Reset_Data(f);
    test::Set_Row(f, data, 0, 0, With(Good_Read, {{"Conversion", " "}}));
    // The second argument says that the conversion is shown, and only then must it be selected.
    // Without it, as in the cases above, an empty conversion passes.
    EXPECT_EQ(SNMP_Trap_Check(data, true),
              "Error row 1!! [SNMP Read] Conversion must be selected");

    // Row 5 ends the read table: row 6 is not checked, even when it is wrong.
    data = Reset_Data(f);
    // Fills rows 1 to 4 and leaves row 5 as reset. The descriptions v0 to v3 differ, so the rule
    // on repeated descriptions cannot cause a message here.
    for (int r = 0; r < 4; ++r) {
        test::Set_Row(f, data, 0, r, With(Good_Read, {{"Description", "v" + std::to_string(r)}}));
    }
    test::Set_Row(f, data, 0, 5, With(Good_Read, {{"Type", ""}}));
    EXPECT_EQ(SNMP_Trap_Check(data), "");

    // Two enabled rows with empty descriptions are the same description.
    test::Set_Row(f, data, 0, 1, With(Good_Read, {{"Description", ""}}));
    // Rows 2 and 3 both lie before the empty row 5 and so are both compared. It is the repetition
    // that is refused: the next test has a single empty description and passes.
    test::Set_Row(f, data, 0, 2, With(Good_Read, {{"Description", ""}}));
    EXPECT_EQ(SNMP_Trap_Check(data), "Error!! The Descriptions must be all differents");
}

TEST_F(SNMP_Trap, A_Description_The_MIB_Already_Names_Is_Refused_With_Its_Row) {
    // Read row 1 "temp1" and row 2 with no description ("bufferinval2" in the
    // MIB); the write table has rows 1 and 2.
    struct Case {
        const char* read_description;
        const char* write_description;
        std::string expected;
    };
    // The changing descriptions sit in read row 3 and write row 2, which are the rows the messages
    // name. "tEMP1" is not reported as a repeated description, because that rule tells upper from
    // lower case; it fails only since the names in the MIB module are compared without regard to
    // case. The names reach across the tables, so a write row can clash with a read row.
    const Case cases[] = {
        {"temp2", "setp1", ""},
        {"data", "setp1",
         "SNMP Read row 3: the description \"data\" is a name the MIB module already gives one "
         "of its fixed objects; choose another one."},
        {"temp2", "trapval1",
         "SNMP Write row 2: the description \"trapval1\" is a name the MIB module already gives "
         "one of its fixed objects; choose another one."},
        {"temp2", "enterprises",
         "SNMP Write row 2: the description \"enterprises\" is a name the MIB module already "
         "gives one of its fixed objects; choose another one."},
        // Another row's object: its generated name, or a name that differs in case.
        {"bufferinval2", "setp1",
         "SNMP Read row 3: the description \"bufferinval2\" is the name the MIB module gives "
         "SNMP Read row 2; choose another one."},
        {"temp2", "tEMP1",
         "SNMP Write row 2: the description \"tEMP1\" is the name the MIB module gives SNMP "
         "Read row 1; choose another one."},
    };
    const File& f = SNMP_Trap_File();
    for (const Case& c : cases) {
        File_Data data = Reset_Data(f);
        test::Set_Row(f, data, SNMP_Read_Table, 0, Good_Read);
        // With no description this row is known in the module by its generated name, which the
        // fifth case then uses for row 3.
        test::Set_Row(f, data, SNMP_Read_Table, 1, With(Good_Read, {{"Description", ""}}));
        test::Set_Row(f, data, SNMP_Read_Table, 2,
                      With(Good_Read, {{"Description", c.read_description}}));
        // Named apart from the "setp1" of the row below, so that the good case has no repeated
        // description.
        test::Set_Row(f, data, SNMP_Write_Table, 0, With(Good_Write, {{"Description", "setp0"}}));
        test::Set_Row(f, data, SNMP_Write_Table, 1,
                      With(Good_Write, {{"Description", c.write_description}}));
        // The case has no name of its own, so a failure prints its two descriptions instead.
        EXPECT_EQ(SNMP_Trap_Check(data), c.expected)
            << c.read_description << " " << c.write_description;
    }
}

} // namespace
} // namespace kt::family
