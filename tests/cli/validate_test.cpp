// The validate command, run in-process.

#include "cli_run.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using kt::test::Temp_Dir;
using kt::test::Write_File;

namespace {

using Result = kt::test::Cli_Result;

Result Validate(const Temp_Dir& dir) {
    return kt::test::Run_Cli({"validate", dir.path().string()});
}

std::string Access(const std::string& read_rows) {
    return "<BACnet_Master_Access><BACnet_Read>" + read_rows +
           "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>";
}

} // namespace

TEST(Cli_Validate, PassesSilentlyOrPrintsTheFirstMessage) {
    Temp_Dir dir;
    // A new configuration (no files) passes.
    Result r = Validate(dir);
    EXPECT_EQ(r.status, kt::cli::Exit_Ok) << r.out << r.err;
    EXPECT_EQ(r.out, "");

    // A good read row passes.
    const std::string good_row =
        R"(<row Enable="Y" IP_Address_Slave_ID="192.168.0.5" Object_Type="Analog Input" )"
        R"~(Instance="1" Property="Present Value (85)" NumByte="4" Enable_Destination="N" )~"
        R"(Destination_Network="" Destination_Length="" Destination_Address="" PollTime="1000" )"
        R"(MaxError="3" Position="0" StartBit="0" Swap="N" FloatToInt="N" )"
        R"(MultiplicationFactor="" Mnemonic=""/>)";
    Write_File(dir / "BACnet_Master_Access.xml", Access(good_row));
    r = Validate(dir);
    EXPECT_EQ(r.status, kt::cli::Exit_Ok) << r.out << r.err;

    // A bad address in the second read row: the read table's message for row 2.
    std::string bad_row = good_row;
    bad_row.replace(bad_row.find("192.168.0.5"), 11, "192.168.0.999");
    Write_File(dir / "BACnet_Master_Access.xml", Access(good_row + bad_row));
    r = Validate(dir);
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_NE(r.out.find("Error in Read, row 2"), std::string::npos) << r.out;

    // The communication settings are checked first.
    Write_File(dir / "ParGen.xml",
               "<Par_Gen><Modbus_Slave_ID_Dev>300</Modbus_Slave_ID_Dev></Par_Gen>");
    const Result first = Validate(dir);
    EXPECT_EQ(first.status, kt::cli::Exit_Failure);
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out.find("Error in Read"), std::string::npos) << first.out;

    // A file that cannot be read fails with the reader's message.
    Write_File(dir / "ParGen.xml", "<Par_Gen>");
    r = Validate(dir);
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_NE(r.err.find("ParGen.xml"), std::string::npos) << r.err;
}
