/*
 * Exercises the four NMEA 2000 and J1939 frame tables, receive and transmit, through their checks,
 * their saved XML text and loading from disk. Small row builders put texts in column order,
 * Check() lays such rows over a freshly reset table and runs the check of the chosen kind, and the
 * answer is compared as a whole message, empty meaning accepted. The expected messages are the
 * default texts, so these must be loaded before a check runs, which the fixture does. The file
 * tests use a second fixture that adds a temporary directory.
 */
#include "family/nmea_j1939/frame_tables.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "test_support.h"
#include "texts/text_table.h"

namespace kt::family {
namespace {

using test::Read_File;
using test::Temp_Dir;
using test::Write_File;

// The source address is the second cell but the last parameter, so a case can leave it at the
// accepted "0". The texts go in as given, so a blank or a word can stand where a number belongs.
Row Nmea_Rx(std::string pgn, std::string tp, std::string fp, std::string start,
                  std::string nbyte, std::string sa = "0") {
    return {pgn, sa, tp, fp, start, nbyte, "N", ""};
}
// Also eight cells, but the data page comes first and there is no Fast Packet cell. The PGN that
// ends this table when empty is therefore cell 1 here, not cell 0 as in the NMEA row.
Row J1939_Rx(std::string dp, std::string pgn, std::string sa, std::string tp,
                   std::string start, std::string nbyte) {
    return {dp, pgn, sa, tp, start, nbyte, "N", ""};
}
// The cell order is that of the saved attributes: Priority, PGN, SA, FP, TP_NByte, On_Request,
// On_Data_Change, On_Timer, SendTimer, Mnemonic. A row built in another order would put texts
// under the wrong attribute.
Row Nmea_Tx(std::string prio, std::string pgn, std::string sa, std::string nbyte,
                  std::string on_timer = "N", std::string timer = "") {
    return {prio, pgn, sa, "N", nbyte, "N", "N", on_timer, timer, ""};
}
// The data page is cell 1, which moves PGN and source address one cell to the right of their NMEA
// places. There is no FP cell, so the byte count is cell 4 in both transmit rows.
Row J1939_Tx(std::string prio, std::string dp, std::string pgn, std::string sa,
                   std::string nbyte, std::string on_timer = "N", std::string timer = "") {
    return {prio, dp, pgn, sa, nbyte, "N", "N", on_timer, timer, ""};
}

// Selects both the table description and its check. Failure messages print it as a number from 0
// to 3 in this order, so "kind 2" is NMEA_Transmit.
enum class Kind { NMEA_Receive, J1939_Receive, NMEA_Transmit, J1939_Transmit };

// Returns a reference to the description, not a copy; the row layout used with it has to be the
// one of the same kind.
const File& File_Of(Kind kind) {
    switch (kind) {
    case Kind::NMEA_Receive:
        return NMEA_Receive_File();
    case Kind::J1939_Receive:
        return J1939_Receive_File();
    case Kind::NMEA_Transmit:
        return NMEA_Transmit_File();
    case Kind::J1939_Transmit:
        // The last kind leaves the switch and is served by the final return, so every path returns
        // a value. With no default label, a compiler can still warn about a kind that is added but
        // not handled.
        break;
    }
    return J1939_Transmit_File();
}

// One input and its full expected message. The first element of rows is "row 1" in a message, and
// an empty message means that the check accepts the table.
struct Check_Case {
    Kind kind;
    std::vector<Row> rows;
    std::string message;
};

// Runs one case on data of its own, so nothing is left over from the case before.
std::string Check(const Check_Case& c) {
    File_Data data = Reset_Data(File_Of(c.kind));
    // Overwrites the first rows in place and does not grow the table, so the reset table must hold
    // at least as many rows as the case, up to 181 here. The rows below stay as the reset left
    // them, and their empty keys end the list.
    std::copy(c.rows.begin(), c.rows.end(), data.tables[0].begin());
    switch (c.kind) {
    case Kind::NMEA_Receive:
        return NMEA_Receive_Check(data);
    case Kind::J1939_Receive:
        return J1939_Receive_Check(data);
    case Kind::NMEA_Transmit:
        return NMEA_Transmit_Check(data);
    case Kind::J1939_Transmit:
        break;
    }
    return J1939_Transmit_Check(data);
}

// Used to reach the byte limit with equal rows: 180 single frames of 8 bytes make 1440, and 181
// make 1448.
std::vector<Row> Repeat(const Row& row, int n) {
    return std::vector<Row>(static_cast<std::size_t>(n), row);
}

class Frame_Tables : public ::testing::Test {
protected:
    // Runs before each test of this fixture and of those derived from it. The checks answer with
    // texts from the text table, and the cases compare them word for word.
    void SetUp() override { Texts().Load_Default_Texts(); }
};

// The cases stand in pairs around a limit where they can. The limit is on the sum of start and
// count: 1000 + 785 = 1785 passes for Transport Protocol and 1786 does not; for Fast Packet 200 +
// 23 = 223 passes and 224 does not. A single frame counts its start from 1, so 4 + 4 = 8 passes
// and 4 + 5 = 9 is refused.
TEST_F(Frame_Tables, ReceiveChecksFrameKindsAndByteTotals) {
    const auto N = Kind::NMEA_Receive;
    const auto J = Kind::J1939_Receive;
    // Names no row, because the total belongs to the whole table. With 1430 bytes taken, a part of
    // 2 bytes adds 2 + 8 and gives exactly 1440, while a part of 3 bytes gives 1441.
    const std::string too_many = "Error!! Too many bytes of data, the max number is 1440";
    // The order of the checks shows where a row has two faults: the J1939 row with an empty data
    // page and the PGN "x" is reported for its data page.
    const Check_Case cases[] = {
        {N, {}, ""},
        // Transport Protocol: start 0..1785 and start + count up to 1785.
        {N, {Nmea_Rx("0x1F805", "Y", "N", "1000", "785")}, ""},
        {N, {Nmea_Rx("0x1F805", "Y", "N", "1000", "786")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},
        {N, {Nmea_Rx("1", "Y", "N", "1786", "0")},
         "Error in row 1!! Start Byte must be between 0 and 1785"},
        {N, {Nmea_Rx("1", "Y", "N", "0", "")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},
        // Fast Packet with Transport Protocol ticked too is Transport Protocol.
        {N, {Nmea_Rx("1", "Y", "Y", "1000", "785")}, ""},
        {N, {Nmea_Rx("1", "N", "Y", "224", "0")},
         "Error in row 1!! Start Byte must be between 0 and 223"},
        {N, {Nmea_Rx("1", "N", "Y", "200", "24")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 223"},
        {N, {Nmea_Rx("1", "N", "Y", "200", "23")}, ""},
        // Only "Y" ticks: "y" is a single frame.
        {N, {Nmea_Rx("1", "y", "N", "100", "5")},
         "Error in row 1!! The Start Byte must be between 1 and 8"},
        // Single frames: both or neither of start and count.
        {N, {Nmea_Rx("1", "N", "N", "", "")}, ""},
        {N, {Nmea_Rx("1", "N", "N", "1", " ")},
         "Error in row 1!! Start Byte and Number Bytes must be both compiled"},
        {N, {Nmea_Rx("1", "N", "N", "0", "3")},
         "Error in row 1!! The Start Byte must be between 1 and 8"},
        {N, {Nmea_Rx("1", "N", "N", "2", "9")},
         "Error in row 1!! The Number Bytes must be between 1 and 8"},
        {N, {Nmea_Rx("1", "N", "N", "4", "5")},
         "Error in row 1!! The Number Bytes plus Start Byte must be minor of 9"},
        {N, {Nmea_Rx("1", "N", "N", "4", "4")}, ""},
        // PGN and source address; a blank PGN is not the end of the table.
        {N, {Nmea_Rx("0x1FFFF", "N", "N", "", "", "239")}, ""},
        {N, {Nmea_Rx("0x20000", "N", "N", "", "")},
         "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {N, {Nmea_Rx("1", "N", "N", "", ""), Nmea_Rx(" ", "N", "N", "", "")},
         "Error in row 2!! PGN must be between 0x00000 and 0x1FFFF"},
        {N, {Nmea_Rx("1", "N", "N", "", "", "240")},
         "Error in row 1!! Source Address must be between 0 and 239"},
        // A row below the first empty PGN is not checked.
        {N, {Nmea_Rx("1", "N", "N", "", ""), Nmea_Rx("", "N", "N", "", ""), Nmea_Rx("x", "N", "N", "", "")},
         ""},
        // Byte totals: 180 whole frames fill 1440 bytes, the 181st is too many.
        {N, Repeat(Nmea_Rx("1", "N", "N", "", ""), 180), ""},
        {N, Repeat(Nmea_Rx("1", "N", "N", "", ""), 181), too_many},
        // A part of a single frame counts its bytes and the whole frame's 8.
        {N, {Nmea_Rx("1", "Y", "N", "0", "1430"), Nmea_Rx("2", "N", "N", "1", "2")}, ""},
        {N, {Nmea_Rx("1", "Y", "N", "0", "1430"), Nmea_Rx("2", "N", "N", "1", "3")}, too_many},
        // J1939: the data page first, its own PGN range, no Fast Packet.
        {J, {J1939_Rx("", "x", "0", "N", "", "")}, "Error in row 1!! Data Page must be selected"},
        {J, {J1939_Rx("1", "0x10000", "0", "N", "", "")},
         "Error in row 1!! PGN must be between 0x0000 and 0xFFFF"},
        {J, {J1939_Rx("0", "0xFEF1", "240", "N", "", "")},
         "Error in row 1!! Source Address must be between 0 and 239"},
        {J, {J1939_Rx("0", "0xFEF1", "0", "Y", "1786", "0")},
         "Error in row 1!! Start Byte must be between 0 and 1785"},
        {J, {J1939_Rx("0", "0xFEF1", "0", "Y", "1", "1785")},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},
        {J, {J1939_Rx("0", "0xFEF1", "0", "N", "", "2")},
         "Error in row 1!! Start Byte and Number Bytes must be both compiled"},
        {J, {J1939_Rx("0", "0xFEF1", "0", "N", "9", "1")},
         "Error in row 1!! The Start Byte must be between 1 and 8"},
        {J, {J1939_Rx("0", "0xFEF1", "0", "N", "1", "0")},
         "Error in row 1!! The Number Bytes must be between 1 and 8"},
        {J, {J1939_Rx("0", "0xFEF1", "0", "N", "7", "2")},
         "Error in row 1!! The Number Bytes plus Start Byte must be minor of 9"},
        {J, Repeat(J1939_Rx("0", "1", "0", "N", "", ""), 181), too_many},
    };
    for (const Check_Case& c : cases) {
        // The first case has no rows, so its first cell may only be read after the test for empty.
        EXPECT_EQ(Check(c), c.message) << "kind " << static_cast<int>(c.kind) << ", rows "
                                       << c.rows.size() << (c.rows.empty() ? "" : ", " + c.rows[0][0]);
    }
}

// The two kinds differ in their limits. NMEA takes 0 bytes and source addresses up to 239, J1939
// needs at least 1 byte and takes addresses up to 255. The bytes of all rows are also added up:
// 800 + 800 = 1600 is refused although each row is within 1440.
TEST_F(Frame_Tables, TransmitChecksRangesBytesAndTimer) {
    const auto N = Kind::NMEA_Transmit;
    const auto J = Kind::J1939_Transmit;
    // For J1939 the priority is examined before the data page: with priority "9" and no data page
    // the message is about the priority, and with "0" it is about the data page.
    const Check_Case cases[] = {
        {N, {Nmea_Tx("8", "1", "0", "8")}, "Error in row 1!! Priority must be between 0 and 7"},
        {N, {Nmea_Tx("7", "0x20000", "0", "8")},
         "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {N, {Nmea_Tx("7", "1", "240", "8")},
         "Error in row 1!! Source Address must be between 0 and 239"},
        {N, {Nmea_Tx("0", "1", "0", "1441")}, "Error in row 1!! Num Byte must be between 0 and 1440"},
        {N, {Nmea_Tx("0", "1", "0", "0")}, ""},
        {N, {Nmea_Tx("0", "1", "0", "800"), Nmea_Tx("0", "2", "0", "800")},
         "Error!! Too many bytes of data, the max number is 1440"},
        {N, {Nmea_Tx("0", "1", "0", "8", "Y", "")},
         "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {N, {Nmea_Tx("0", "1", "0", "8", "Y", "65535")}, ""},
        {N, {Nmea_Tx("0", "1", "0", "8", "N", "x")}, ""}, // timer not ticked: not examined
        {J, {J1939_Tx("0", "", "1", "0", "8")}, "Error in row 1!! Data Page must be selected"},
        {J, {J1939_Tx("9", "", "1", "0", "8")}, "Error in row 1!! Priority must be between 0 and 7"},
        {J, {J1939_Tx("0", "0", "0x10000", "0", "8")},
         "Error in row 1!! PGN must be between 0x0000 and 0xFFFF"},
        {J, {J1939_Tx("0", "0", "1", "255", "8")}, ""},
        {J, {J1939_Tx("0", "0", "1", "256", "8")},
         "Error in row 1!! Source Address must be between 0 and 255"},
        {J, {J1939_Tx("0", "0", "1", "0", "0")}, "Error in row 1!! Num Byte must be between 1 and 1440"},
        {J, {J1939_Tx("0", "0", "1", "0", "1440"), J1939_Tx("0", "0", "2", "0", "1")},
         "Error!! Too many bytes of data, the max number is 1440"},
        {J, {J1939_Tx("0", "0", "1", "0", "8", "Y", "0")},
         "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
    };
    for (const Check_Case& c : cases) {
        // Reads the first row without a test for empty, so each case of this table must have at
        // least one row.
        EXPECT_EQ(Check(c), c.message) << "kind " << static_cast<int>(c.kind) << ", " << c.rows[0][0];
    }
}

class Frame_Files : public Frame_Tables {
protected:
    // Made anew for each test, since the framework builds a new fixture object every time; files
    // of one test are not seen by the next.
    Temp_Dir dir;
};

// Checking and saving stop at different rows here. The check reports nothing, as it has ended
// before the PGN "bad" of row 3, while saving goes by the Priority cell and still writes rows 2
// and 3.
TEST_F(Frame_Files, TransmitSavesUpToTheFirstEmptyPriorityUnchecked) {
    const File& file = NMEA_Transmit_File();
    File_Data data = Reset_Data(file);
    Rows& t = data.tables[0];
    t[0] = Nmea_Tx("3", "0x1F801", "1", "8");
    t[1] = Nmea_Tx("2", "", "", "");
    t[2] = Nmea_Tx("1", "bad", "", "");
    // Index 3 is left out on purpose: its empty Priority ends the list, so this row must not
    // appear in the saved text.
    t[4] = Nmea_Tx("1", "5", "", "");
    EXPECT_EQ(NMEA_Transmit_Check(data), "");
    EXPECT_EQ(File_Text(file, data),
              "<Transmit_NMEA_2000>\n"
              "  <row Priority=\"3\" PGN=\"0x1F801\" SA=\"1\" FP=\"N\" TP_NByte=\"8\" On_Request=\"N\" "
              "On_Data_Change=\"N\" On_Timer=\"N\" SendTimer=\"\" Mnemonic=\"\" />\n"
              "  <row Priority=\"2\" PGN=\"\" SA=\"\" FP=\"N\" TP_NByte=\"\" On_Request=\"N\" "
              "On_Data_Change=\"N\" On_Timer=\"N\" SendTimer=\"\" Mnemonic=\"\" />\n"
              "  <row Priority=\"1\" PGN=\"bad\" SA=\"\" FP=\"N\" TP_NByte=\"\" On_Request=\"N\" "
              "On_Data_Change=\"N\" On_Timer=\"N\" SendTimer=\"\" Mnemonic=\"\" />\n"
              "</Transmit_NMEA_2000>\n");
}

// The receive table ends at its first empty PGN, although for J1939 that is the second column.
// Without rows the root is written as one self-closing element.
TEST_F(Frame_Files, ReceiveSavesUpToTheFirstEmptyPgnAndAnEmptyTableIsARoot) {
    const File& file = J1939_Receive_File();
    File_Data data = Reset_Data(file);
    EXPECT_EQ(File_Text(file, data), "<Receive_J1939 />\n");
    data.tables[0][0] = J1939_Rx("1", "0xFEF1", "0", "N", "", "");
    // Index 1 keeps its empty PGN, so this row lies behind the end of the list and is not written.
    data.tables[0][2] = J1939_Rx("1", "0xFEF2", "0", "N", "", "");
    EXPECT_EQ(File_Text(file, data), "<Receive_J1939>\n"
                                     "  <row DP=\"1\" PGN=\"0xFEF1\" SA=\"0\" TP=\"N\" TP_Start=\"\" "
                                     "TP_NByte=\"\" Delete=\"N\" Mnemonic=\"\" />\n"
                                     "</Receive_J1939>\n");
}

TEST_F(Frame_Files, A_Key_Of_Blanks_Is_A_Row_That_Loading_Checking_And_Saving_All_See) {
    // Row 2's key holds a blank: the check refuses it, and saving keeps it and
    // the row after it (only an empty key ends the list).
    struct Case {
        // A reference member, so the description has to outlive the case; the function pointer
        // beside it keeps each table with its own check.
        const File& file;
        std::string (*check)(const File_Data&);
        Rows rows;
        std::string message;
    };
    const Case cases[] = {
        {NMEA_Receive_File(),
         NMEA_Receive_Check,
         {Nmea_Rx("0x1F801", "N", "N", "", ""), Nmea_Rx(" ", "N", "N", "", ""),
          Nmea_Rx("0x1F802", "N", "N", "", "")},
         "Error in row 2!! PGN must be between 0x00000 and 0x1FFFF"},
        {NMEA_Transmit_File(),
         NMEA_Transmit_Check,
         {Nmea_Tx("3", "1", "1", "8"), Nmea_Tx(" ", "2", "1", "8"), Nmea_Tx("3", "3", "1", "8")},
         "Error in row 2!! Priority must be between 0 and 7"},
    };
    for (const Case& c : cases) {
        // The same rows are checked before saving and again after loading, which shows that the
        // file changes neither the number of rows nor the answer.
        File_Data data = Reset_Data(c.file);
        std::copy(c.rows.begin(), c.rows.end(), data.tables[0].begin());
        EXPECT_EQ(c.check(data), c.message);
        const auto path = dir / c.file.file_name;
        ASSERT_TRUE(Save_File(c.file, data, path));
        File_Data loaded;
        ASSERT_TRUE(Load_File(c.file, path, loaded).Complete());
        // Three rows, not one: a reader that took the blank key for an empty one would stop after
        // the first. The row after the blank is then compared cell by cell.
        EXPECT_EQ(Content_Rows(c.file.tables[0], loaded.tables[0]), 3) << c.file.file_name;
        EXPECT_EQ(loaded.tables[0][2], c.rows[2]);
        EXPECT_EQ(c.check(loaded), c.message);
    }
}

// A missing tick cell becomes "N" and a missing J1939 transmit byte count becomes "8"; other
// missing cells stay empty. An attribute given as empty text gets the default too, but a single
// blank is kept as it is, so TP_NByte=' ' does not become "8".
TEST_F(Frame_Files, LoadingGivesEachKindItsDefaults) {
    struct Case {
        Kind kind;
        std::string row;
        Row expected;
    };
    const Case cases[] = {
        {Kind::NMEA_Receive, "<row PGN='1'/>", {"1", "", "N", "N", "", "", "N", ""}},
        {Kind::J1939_Receive, "<row PGN='1'/>", {"", "1", "", "N", "", "", "N", ""}},
        {Kind::NMEA_Transmit, "<row PGN='1'/>", {"", "1", "", "N", "", "N", "N", "N", "", ""}},
        {Kind::J1939_Transmit, "<row PGN='1'/>", {"", "", "1", "", "8", "N", "N", "N", "", ""}},
        {Kind::J1939_Transmit, "<row PGN='1' TP_NByte='' On_Timer='Y'/>",
         {"", "", "1", "", "8", "N", "N", "Y", "", ""}},
        {Kind::J1939_Transmit, "<row TP_NByte=' '/>", {"", "", "", "", " ", "N", "N", "N", "", ""}},
    };
    for (const Case& c : cases) {
        const File& file = File_Of(c.kind);
        const auto path = dir / file.file_name;
        // The root is named Root for every kind, so loading must not depend on the root's name.
        // Several cases share one file name, and each writes its own content before loading.
        Write_File(path, std::string("<Root>") + c.row + "</Root>");
        File_Data data;
        const Load_Result r = Load_File(file, path, data);
        EXPECT_TRUE(r.Complete()) << r.message;
        EXPECT_EQ(data.tables[0][0], c.expected) << c.row;
        // Rows the file does not give stay empty, without defaults.
        EXPECT_EQ(data.tables[0][1], Row(c.expected.size()));
    }
}

} // namespace
} // namespace kt::family
