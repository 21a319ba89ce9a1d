// The validate command, run in-process.

#include "cli_run.h"

#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using kt::test::Temp_Dir;
using kt::test::Write_File;

namespace {

using Result = kt::test::Cli_Result;

// Runs the command without --all, the mode that reports the first message instead of a list.
Result Validate(const Temp_Dir& dir) {
    return kt::test::Run_Cli({"validate", dir.path().string()});
}

// Wraps read rows in a complete access file with an empty write table. The rows are inserted as
// they are, so they must already be well-formed XML; several rows are passed by joining their
// strings.
std::string Access(const std::string& read_rows) {
    return "<BACnet_Master_Access><BACnet_Read>" + read_rows +
           "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>";
}

} // namespace

TEST(Cli_Validate, PassesSilentlyOrPrintsTheFirstMessage) {
    // The steps below share this folder and build on each other: each file written stays until it
    // is overwritten, so their order matters.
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
    // The good row goes first so that the fault sits in the second row, which the message must
    // call row 2: rows are counted from 1.
    Write_File(dir / "BACnet_Master_Access.xml", Access(good_row + bad_row));
    r = Validate(dir);
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_NE(r.out.find("Error in Read, row 2"), std::string::npos) << r.out;

    // The communication settings are checked first.
    Write_File(dir / "ParGen.xml",
               "<Par_Gen><Modbus_Slave_ID_Dev>300</Modbus_Slave_ID_Dev></Par_Gen>");
    // The faulty access file from the step before is still in the folder. That the output has no
    // "Error in Read" therefore shows that the slave ID 300 in ParGen.xml is reported first and
    // ends the run.
    const Result first = Validate(dir);
    EXPECT_EQ(first.status, kt::cli::Exit_Failure);
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out.find("Error in Read"), std::string::npos) << first.out;

    // A file that cannot be read fails with the reader's message.
    Write_File(dir / "ParGen.xml", "<Par_Gen>");
    // The element is never closed, so the file is not well-formed. This message is looked for on
    // stderr, whereas the faults found by the checks above went to stdout.
    r = Validate(dir);
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_NE(r.err.find("ParGen.xml"), std::string::npos) << r.err;
}

TEST(Cli_Validate, AllListsEveryFaultOfTheChosenFiles) {
    Temp_Dir dir;
    // The expected lines below are built with Txt, so the table must hold the default texts,
    // whatever an earlier test loaded.
    kt::Texts().Load_Default_Texts();
    // Type 1 decides which header the device column has in the messages: text 610 is expected
    // below for the read table.
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>1</BACnet_Master_Type>"
                                   "<Modbus_Slave_ID_Dev>300</Modbus_Slave_ID_Dev></Par_Gen>");
    // Read row 1 refuses its slave ID and its NByte; write row 1 its priority.
    Write_File(dir / "BACnet_Master_Access.xml",
               "<BACnet_Master_Access><BACnet_Read>"
               R"(<row Enable="Y" IP_Address_Slave_ID="300" Object_Type="Analog Input" )"
               R"~(Instance="1" Property="Present Value (85)" NumByte="256" PollTime="1000" )~"
               R"(MaxError="0" Position="0" StartBit="0"/>)"
               "</BACnet_Read><BACnet_Write>"
               R"(<row Enable="Y" IP_Address_Slave_ID="5" Object_Type="Analog Value" )"
               R"~(Data_Type="Real" Instance="2" Property="Present Value (85)" Priority="17" )~"
               R"(NumByte="4" MaxError="0" Position="0" StartBit="0"/>)"
               "</BACnet_Write></BACnet_Master_Access>");
    Result r = kt::test::Run_Cli({"validate", "--all", dir.path().string()});
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        got.push_back(line);
    }
    // One line for ParGen.xml, two for the read row and one for the write row. The count also
    // stops the test before got is indexed out of range.
    ASSERT_EQ(got.size(), 4u) << r.out;
    // rfind with position 0 can match at the start and nowhere else, so this is a prefix test.
    EXPECT_EQ(got[0].rfind("ParGen.xml: ", 0), 0u) << got[0];
    // A line is made of the file name, the table and row, the column header and the message text.
    // The message is itself put together from an opening text, the number 1 and an ending that
    // differs per fault.
    EXPECT_EQ(got[1], "BACnet_Master_Access.xml: Read row 1, " + kt::Txt(610) + ": " +
                          kt::Txt(637) + "1" + kt::Txt(639));
    // The same row's second fault, NumByte 256, follows in column order: the first fault does not
    // end the check of a row.
    EXPECT_EQ(got[2], "BACnet_Master_Access.xml: Read row 1, " + kt::Txt(614) + ": " +
                          kt::Txt(637) + "1" + kt::Txt(643));
    EXPECT_EQ(got[3], "BACnet_Master_Access.xml: Write row 1, " + kt::Txt(627) + ": " +
                          kt::Txt(646) + "1" + kt::Txt(653));

    // Only the access file.
    r = kt::test::Run_Cli({"validate", "--all", dir.path().string(), "BACnet_Master_Access.xml"});
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    // ParGen.xml still holds its bad slave ID, so its absence here comes from the file name given
    // after the folder.
    EXPECT_EQ(r.out.find("ParGen.xml: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Write row 1"), std::string::npos) << r.out;
    // A file without a check is a usage error.
    EXPECT_EQ(kt::test::Run_Cli({"validate", "--all", dir.path().string(), "KNX.xml"}).status,
              kt::cli::Exit_Usage);
}
