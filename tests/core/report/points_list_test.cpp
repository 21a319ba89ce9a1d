// The points list: which rows it takes, how it sorts them, what each field says.

#include "report/points_list.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kt::Access_Kind;
using kt::Access_Table;
using kt::Read_Col;
using kt::Write_Col;

// The example configuration is read in place, so a change to its tables also needs a change to the
// expected lines below.
const std::filesystem::path Example =
    std::filesystem::path(KT_EXAMPLES_DIR) / "Example_Riverside_Office";

// Splits at CR LF and drops the line ends. A bare LF does not split, so it would stay inside a
// line and show up in the comparison.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        // Without this stop, npos + 2 would wrap round to 1 and the loop would start again near
        // the beginning of the text, without end.
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(Points_List, ExampleConfigurationLineByLine) {
    std::string error;
    const auto points = kt::Load_Points_List(Example, error);
    ASSERT_TRUE(points) << error;
    // One header, 13 read rows and 6 write rows. Reads have no priority, and a write without a
    // timer has an empty poll field, as in write row 1, while write row 3 shows 60000. Gaps
    // between rows, such as bytes 21 to 23 after read row 8, give no note.
    const std::vector<std::string> expected = {
        "Direction;Row;Byte;Bytes;Start Bit;Swap;Conversion;Device;Object;Instance;Property;"
        "Priority;Poll (ms);Mnemonic;Note",
        "read;1;0;4;0;N;;192.168.10.61;Analog Input (0);1;Present Value (85);;5000;"
        "AHU1 - Outside air temperature;",
        "read;2;4;4;0;N;;192.168.10.61;Analog Input (0);2;Present Value (85);;5000;"
        "AHU1 - Supply air temperature;",
        "read;3;8;4;0;N;;192.168.10.61;Analog Input (0);3;Present Value (85);;5000;"
        "AHU1 - Return air temperature;",
        "read;4;12;2;0;N;float to integer, factor 1;192.168.10.61;Analog Input (0);4;"
        "Present Value (85);;5000;AHU1 - Room CO2 ground floor (ppm);",
        "read;5;14;1;0;N;;192.168.10.61;Binary Input (3);1;Present Value (85);;1000;"
        "AHU1 - Supply fan running;",
        "read;6;15;1;0;N;;192.168.10.61;Binary Input (3);2;Present Value (85);;1000;"
        "AHU1 - Filter dirty alarm;",
        "read;7;16;4;0;N;;192.168.10.61;Multi-State Value (19);1;Present Value (85);;5000;"
        "AHU1 - Operating mode (feedback);",
        "read;8;20;1;0;N;;192.168.10.61;Analog Input (0);1;Status Flags (111);;10000;"
        "AHU1 - Outside air sensor status flags;",
        "read;9;24;4;0;N;;192.168.10.62;Accumulator (23);1;Present Value (85);;60000;"
        "Main meter - Active energy (kWh);",
        "read;10;28;2;0;N;float to integer, factor 10;192.168.10.62;Analog Input (0);10;"
        "Present Value (85);;5000;Main meter - Active power (0.1 kW);",
        "read;11;32;4;0;N;;192.168.10.70 (network 2001, address 12);Analog Input (0);1;"
        "Present Value (85);;5000;Meeting room 2.04 - Room temperature;",
        "read;12;36;4;0;N;;192.168.10.70 (network 2001, address 12);Analog Value (2);1;"
        "Present Value (85);;5000;Meeting room 2.04 - Room setpoint (feedback);",
        "read;13;40;1;0;N;;192.168.10.70 (network 2001, address 12);Binary Value (5);1;"
        "Present Value (85);;2000;Meeting room 2.04 - Presence detected;",
        "write;1;100;1;0;N;;192.168.10.61;Binary Output (4);1;Present Value (85);8;;"
        "AHU1 - Supply fan start/stop;",
        "write;2;102;2;0;N;integer to float, factor 0.1;192.168.10.61;Analog Value (2);1;"
        "Present Value (85);8;;AHU1 - Supply air setpoint (0.1 degC);",
        "write;3;104;2;0;N;integer to float, factor 1;192.168.10.61;Analog Output (1);1;"
        "Present Value (85);10;60000;AHU1 - Heating valve position (%);",
        "write;4;106;2;0;N;;192.168.10.61;Multi-State Value (19);1;Present Value (85);8;;"
        "AHU1 - Operating mode (1 off, 2 day, 3 night);",
        "write;5;108;1;0;N;;192.168.10.62;Binary Value (5);5;Present Value (85);8;;"
        "Lighting - Ground floor override;",
        "write;6;110;2;0;N;integer to float, factor 0.1;192.168.10.70 (network 2001, "
        "address 12);Analog Value (2);1;Present Value (85);8;;"
        "Meeting room 2.04 - Room setpoint (0.1 degC);",
    };
    const std::vector<std::string> lines = Lines(kt::Points_Csv(*points));
    // Must stop the test on a difference, because the loop below uses the index of one list for
    // both.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
}

// Fills one read row that counts as content. The enable and poll columns stay as the table made
// them, which the expected lines show as a row taken into the list and a poll of 1000.
void Set_Read(Access_Table& t, int row, const char* device, const char* position, const char* nbyte,
              const char* bit, const char* mnemonic) {
    t.Cell(row, Read_Col::Device) = device;
    t.Cell(row, Read_Col::Object_Type) = "Analog Input";
    t.Cell(row, Read_Col::Instance) = "1";
    t.Cell(row, Read_Col::Property) = "Present Value (85)";
    t.Cell(row, Read_Col::Position) = position;
    t.Cell(row, Read_Col::NumByte) = nbyte;
    t.Cell(row, Read_Col::StartBit) = bit;
    t.Cell(row, Read_Col::Mnemonic) = mnemonic;
}

// Rows that overlap, a row past byte 1439, rows switched off and the end of the
// table's content, in one small configuration.
TEST(Points_List, OverlapsPastTheEndAndRowsLeftOut) {
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    // Takes bytes 8 to 11. The mnemonic holds both a separator and quotes, so the CSV has to quote
    // the field and double the quotes inside.
    Set_Read(read, 0, "10.0.0.1", "8", "4", "0", "a; \"quoted\"");
    // Second in the table but first by byte position, which shows that the list is sorted and not
    // in table order.
    Set_Read(read, 1, "10.0.0.1", "0", "4", "0", "first");
    // Bytes 10 and 11 lie wholly inside the bytes 8 to 11 of the first row.
    Set_Read(read, 2, "10.0.0.1", "10", "2", "0", "overlaps row 1");
    // A length of 0 bytes makes this a single bit, here bit 3 of byte 5. The next row takes bit 4
    // of the same byte.
    Set_Read(read, 3, "10.0.0.1", "5", "0", "3", "bit 3 of byte 5");
    Set_Read(read, 4, "10.0.0.1", "5", "0", "4", "bit 4 of byte 5");
    Set_Read(read, 5, "10.0.0.1", "50", "4", "0", "switched off");
    // Lower case and blanks around the letter must still switch the row off.
    read.Cell(5, Read_Col::Enable) = " n ";
    // Row 6 is skipped on purpose: its empty device ends the content of the table, so this filled
    // row must not reach the list.
    Set_Read(read, 7, "10.0.0.1", "60", "4", "0", "after the empty key");
    // Has to follow Set_Read, which would overwrite it. A bare number as object type is shown as
    // it is, without a name.
    read.Cell(0, Read_Col::Object_Type) = "130";

    write.Cell(0, Write_Col::Device) = "10.0.0.2";
    // Written in lower case here, yet expected as "Analog Value (2)" in the list.
    write.Cell(0, Write_Col::Object_Type) = "analog value";
    // Four bytes from 1438 reach to 1441, two beyond the last byte of the area.
    write.Cell(0, Write_Col::Position) = "1438";
    write.Cell(0, Write_Col::NumByte) = "4";
    write.Cell(0, Write_Col::OnTimer) = "y";
    write.Cell(0, Write_Col::IntToFloat) = "Y";
    // The decimal comma must be read like a point: the list and the JSON both give 0.25.
    write.Cell(0, Write_Col::MultiplicationFactor) = "0,25";
    write.Cell(0, Write_Col::Mnemonic) = "past the end";

    const std::vector<kt::Point> points = kt::Build_Points_List(read, write, 0);
    const std::vector<std::string> lines = Lines(kt::Points_Csv(points));
    // The header, five read rows and one write row. Of the eight read rows in the table, row 5 is
    // switched off, row 6 is empty and row 7 lies behind the end.
    ASSERT_EQ(lines.size(), 7u);
    // Row numbers in the list count from 1, so table row 1 appears as "2".
    EXPECT_EQ(lines[1], "read;2;0;4;0;N;;10.0.0.1;Analog Input (0);1;Present Value (85);;1000;"
                        "first;");
    // Bits of one byte at different start bits do not overlap.
    EXPECT_EQ(lines[2], "read;4;5;0;3;N;;10.0.0.1;Analog Input (0);1;Present Value (85);;1000;"
                        "bit 3 of byte 5;");
    EXPECT_EQ(lines[3], "read;5;5;0;4;N;;10.0.0.1;Analog Input (0);1;Present Value (85);;1000;"
                        "bit 4 of byte 5;");
    // The note names the other row and only the shared bytes: 8 to 11 and 10 to 11 have 10 to 11
    // in common. The partner row below carries the same range with the row numbers exchanged.
    EXPECT_EQ(lines[4], "read;1;8;4;0;N;;10.0.0.1;130;1;Present Value (85);;1000;"
                        "\"a; \"\"quoted\"\"\";overlap with read row 3 (bytes 10-11)");
    EXPECT_EQ(lines[5], "read;3;10;2;0;N;;10.0.0.1;Analog Input (0);1;Present Value (85);;1000;"
                        "overlaps row 1;overlap with read row 1 (bytes 10-11)");
    // The write row comes after the reads whatever its byte. Instance, property and priority were
    // not filled in and stay empty fields, so the number of columns does not change.
    EXPECT_EQ(lines[6], "write;1;1438;4;0;N;integer to float, factor 0.25;10.0.0.2;"
                        "Analog Value (2);;;;1000;past the end;past byte 1439");

    const std::string json = kt::Points_Json(points);
    // The JSON keeps numbers, booleans and the conversion as values of their own, where the CSV
    // has one text for a reader.
    EXPECT_NE(json.find(R"("direction": "write", "row": 1, "byte": 1438, "bytes": 4, )"
                        R"("start_bit": 0, "swap": false, "conversion": {"to": "float", )"
                        R"("factor": 0.25})"),
              std::string::npos)
        << json;
    // Here the quotes are escaped with a backslash instead of doubled, and the overlap is a list,
    // so a row can name several partners.
    EXPECT_NE(json.find(R"("mnemonic": "a; \"quoted\"", "overlaps": [{"row": 3, )"
                        R"("first_byte": 10, "last_byte": 11}], "past_end": false)"),
              std::string::npos)
        << json;
    // No points still give a valid JSON document, not an empty text.
    EXPECT_EQ(kt::Points_Json({}), "[]\n");
}

TEST(Points_List, FactorTextIsTheShortestExactForm) {
    // Shortest means the fewest digits that read back as the same float: 0.1f gives "0.1" and not
    // the longer digits of its double value, while one third needs eight digits. A million stays
    // without an exponent, the very small value gets one.
    const std::pair<float, const char*> cases[] = {{1.0f, "1"},     {10.0f, "10"},
                                                   {0.1f, "0.1"},   {1000000.0f, "1000000"},
                                                   {-2.5f, "-2.5"}, {1.0f / 3.0f, "0.33333334"},
                                                   {1e-7f, "1e-07"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(kt::Factor_Text(value), text) << value;
    }
}

} // namespace
