// The CAN frame tables: loading defaults, the file and the checks.

#include "family/can/can_frames.h"

#include <gtest/gtest.h>

#include "family_test_rows.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kt::family {
namespace {

using test::Cells;
using test::With;

// A valid row from which the cases are derived with With, which replaces or adds single cells. Dim
// is 2, so only Byte1 and Byte2 are subject to the checks.
const Cells Receive{{"Enable", "Y"}, {"COBID", "384"}, {"CAN_Type", "2.0A (11 bits)"},
                    {"Dim", "2"},    {"TimeOut", "0"}, {"Byte1", "0"},
                    {"Byte2", "None"}};
// The timer is off here, so the blank Time is accepted; Dim 1 leaves Byte1 as the only byte to
// check.
const Cells Transmit{{"Enable", "Y"},   {"COBID", "512"}, {"CAN_Type", "2.0A (11 bits)"},
                     {"Dim", "1"},      {"OnChange", "Y"}, {"OnTimer", "N"},
                     {"Time", ""},      {"Byte1", "100"}};

// The checks return sentences from the shared text table, so the default texts are loaded before
// each test to make the comparisons exact.
class CAN_Frames : public ::testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
};

struct Case {
    const char* name;
    Cells cells;
    std::string expected;
};

// Each call starts from fresh reset data and fills only the first row of the first table, so cases
// cannot influence each other. Index 0 is reported as row 1 in the messages.
std::string Check_Row(const File& f, std::string (*check)(const File_Data&), const Cells& cells) {
    File_Data data = Reset_Data(f);
    test::Set_Row(f, data, 0, 0, cells);
    return check(data);
}

TEST_F(CAN_Frames, ReceiveRules) {
    const std::string e = "Error row 1";
    // The limits follow from the width of the identifier: 11 bits end at 2047 and 29 bits at
    // 536870911, which is 0x1FFFFFFF. A blank type is treated as 29 bits, so 5000 passes there but
    // would fail as 2.0A. A disabled row is not checked for its CobID, and Byte3 is ignored while
    // Dim is 2.
    const std::vector<Case> cases{
        {"good", Receive, ""},
        {"disabled row with any CobID", With(Receive, {{"Enable", "N"}, {"COBID", "5000"}}), ""},
        {"11-bit CobID 2048", With(Receive, {{"COBID", "2048"}}),
         e + "!! CobID must be between 0 and 2047"},
        {"29-bit CobID at the top", With(Receive, {{"CAN_Type", "2.0B (29 bits)"},
                                                    {"COBID", "536870911"}}),
         ""},
        {"29-bit CobID above", With(Receive, {{"CAN_Type", "2.0B (29 bits)"},
                                               {"COBID", "536870912"}}),
         e + "!! CobID must be between 0x00000000 and 0x1FFFFFFF"},
        {"empty type is 29-bit", With(Receive, {{"CAN_Type", ""}, {"COBID", "5000"}}), ""},
        {"dimension 9", With(Receive, {{"Dim", "9"}}), e + "!! Dimension must be between 1 and 8"},
        {"time-out above", With(Receive, {{"TimeOut", "100000001"}}),
         e + "!! TimeOut must be between 0 and 100000000 milliseconds"},
        {"byte beyond the dimension", With(Receive, {{"Byte3", "9999"}}), ""},
        {"byte 1 at 1440", With(Receive, {{"Byte1", "1440"}}),
         e + "!! Byte1 must be between 0 and 1439 or None"},
        {"byte 2 not a number", With(Receive, {{"Byte2", "x"}}),
         e + "!! Byte2 must be between 0 and 1439 or None"},
        {"empty byte", With(Receive, {{"Byte1", " "}}), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check_Row(CAN_Receive_File(), CAN_Receive_Check, c.cells), c.expected) << c.name;
    }
}

TEST_F(CAN_Frames, TransmitRules) {
    const std::string e = "Error row 1";
    // Time is checked only when OnTimer is set, and a lower-case "y" counts as set. Raising Dim to
    // 8 brings Byte8 under the check, while the bytes between 1 and 8 are left unfilled and raise
    // no error.
    const std::vector<Case> cases{
        {"good", Transmit, ""},
        {"time unchecked without timer", With(Transmit, {{"Time", "100000001"}}), ""},
        {"time checked with timer", With(Transmit, {{"Time", "100000001"}, {"OnTimer", "y"}}),
         e + "!! Time must be between 0 and 100000000 milliseconds"},
        {"cobid", With(Transmit, {{"COBID", "-1"}}), e + "!! CobID must be between 0 and 2047"},
        {"dimension", With(Transmit, {{"Dim", ""}}), e + "!! Dimension must be between 1 and 8"},
        {"byte 1", With(Transmit, {{"Byte1", "1440"}}),
         e + "!! Byte1 must be between 0 and 1439 or None"},
        {"byte 8", With(Transmit, {{"Dim", "8"}, {"Byte8", "2000"}}),
         e + "!! Byte8 must be between 0 and 1439 or None"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check_Row(CAN_Transmit_File(), CAN_Transmit_Check, c.cells), c.expected)
            << c.name;
    }
}

TEST_F(CAN_Frames, ContentEndsAtTheFirstBlankCobId) {
    const File& f = CAN_Receive_File();
    File_Data data = Reset_Data(f);
    test::Set_Row(f, data, 0, 0, Receive);
    test::Set_Row(f, data, 0, 1, Receive);
    // Index 2 is left blank, so this row lies behind the end of the content. Its CobID is far
    // above 2047, so the empty check result shows that the row was never examined.
    test::Set_Row(f, data, 0, 3, With(Receive, {{"COBID", "99999"}})); // after row 3's blank
    EXPECT_EQ(CAN_Receive_Check(data), "");
    const std::string text = File_Text(f, data);
    EXPECT_EQ(text.find("99999"), std::string::npos);
    // rfind with start position 0 can match only at the very beginning, so this tests the prefix
    // of the text: the root element and the order of the first attributes.
    EXPECT_EQ(text.rfind("<Receive_Frames>\n  <row Enable=\"Y\" COBID=\"384\" CAN_Type=", 0), 0u)
        << text;
}

TEST_F(CAN_Frames, TransmitLoadingDefaults) {
    kt::test::Temp_Dir dir;
    const auto path = dir / "CAN_Send_Frames.xml";
    // Three rows leave out different attributes: the first gives no timer, the second a timer
    // without a time, the third both.
    kt::test::Write_File(path, R"(<Transmit_Frames>)"
                               R"(<row Enable="Y" COBID="1"/>)"
                               R"(<row Enable="Y" COBID="2" OnTimer="Y"/>)"
                               R"(<row Enable="Y" COBID="3" OnTimer="Y" Time="250"/>)"
                               R"(</Transmit_Frames>)");
    File_Data data;
    ASSERT_EQ(Load_File(CAN_Transmit_File(), path, data).status, Load_Result::Status::Loaded);
    using C = CAN_Transmit_Col;
    const Rows& rows = data.tables[0];
    // A missing OnChange is loaded as Y and a missing OnTimer as N. Time depends on the timer:
    // blank when it is off, 0 when it is on without a time, and otherwise the value from the file.
    // A missing type stays blank.
    EXPECT_EQ(rows[0][C::OnChange], "Y");
    EXPECT_EQ(rows[0][C::OnTimer], "N");
    EXPECT_EQ(rows[0][C::Time], "");
    EXPECT_EQ(rows[0][C::CAN_Type], "");
    EXPECT_EQ(rows[1][C::Time], "0");
    EXPECT_EQ(rows[2][C::Time], "250");
    // The file has three rows, so index 3 was not loaded. Its blank OnChange shows that the Y
    // above is a loading default and not part of a reset row.
    EXPECT_EQ(rows[3][C::Enable], "Y"); // reset rows
    EXPECT_EQ(rows[3][C::OnChange], "");
}

} // namespace
} // namespace kt::family
