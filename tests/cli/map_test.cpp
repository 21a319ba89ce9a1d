// The map command, run in-process.

#include "cli_run.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using kt::test::Run_Cli;
using kt::test::Temp_Dir;
using kt::test::Write_File;

namespace {

// The other attributes are fixed, so rows differ only in where they lie. Both numbers go into the
// XML as given: Row("6", "2") claims bytes 6 and 7.
std::string Row(const char* position, const char* nbyte, const char* bit = "0") {
    return std::string(R"(<row Enable="Y" IP_Address_Slave_ID="10.0.0.1" Object_Type="Analog )"
                       R"(Input" Instance="1" NumByte=")") +
           nbyte + "\" Position=\"" + position + "\" StartBit=\"" + bit + "\"/>";
}

TEST(Cli_Map, RangesOverlapsAndRowsPastTheEnd) {
    Temp_Dir dir;
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type></Par_Gen>");
    // The read rows cover bytes 0-3, 4-7 and 6-7, so they merge into the one range 0-7 and only
    // rows 2 and 3 collide. The write row runs from 1438 to 1438 + 4 - 1 = 1441, two bytes beyond
    // 1439.
    Write_File(dir / "BACnet_Master_Access.xml",
               "<BACnet_Master_Access><BACnet_Read>" + Row("0", "4") + Row("4", "4") +
                   Row("6", "2") + "</BACnet_Read><BACnet_Write>" + Row("1438", "4") +
                   "</BACnet_Write></BACnet_Master_Access>");
    auto r = Run_Cli({"map", dir.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Read: 0-7\n"
                     "Write: 1438-1441\n"
                     "Overlap: Read row 2 (bytes 4-7) and Read row 3 (bytes 6-7): bytes 6-7\n"
                     "Past byte 1439: Write row 1 (bytes 1438-1441)\n"
                     "1 overlaps, 1 rows past byte 1439\n");

    r = Run_Cli({"map", dir.path().string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The JSON is checked by fragments; rows count from 1 as in the text output, and 4 bytes
    // appear as 32 bits.
    EXPECT_NE(r.out.find(R"("read": {"occupied": [[0, 7]])"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find(R"({"first": {"table": "read", "row": 2, "first_byte": 4, "last_byte": 7, )"
                   R"("start_bit": 0, "bits": 32}, "second": {"table": "read", "row": 3, )"),
        std::string::npos)
        << r.out;
    EXPECT_NE(
        r.out.find(R"("past_end": [)"
                   "\n"
                   R"(    {"table": "write", "row": 1, "first_byte": 1438, "last_byte": 1441)"),
        std::string::npos)
        << r.out;

    // Neither element is closed, so the tables cannot be loaded, which gives the same status 2 as
    // leaving out the folder.
    Write_File(dir / "BACnet_Master_Access.xml", "<BACnet_Master_Access><BACnet_Read>");
    EXPECT_EQ(Run_Cli({"map", dir.path().string()}).status, 2);
    EXPECT_EQ(Run_Cli({"map"}).status, 2);
}

} // namespace
