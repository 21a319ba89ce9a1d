// validate with file names and resave, run in-process over a configuration
// folder holding realistic files of every kind.

#include "cli_run.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using kt::test::Read_File;
using kt::test::Run_Cli;
using kt::test::Temp_Dir;
using kt::test::Write_File;
namespace fs = std::filesystem;

namespace {

/// A configuration folder with a copy of the realistic family files.
struct Plant {
    // Each test makes its own copy, so the edits it makes never reach the shared fixture folder.
    Temp_Dir dir;
    Plant() {
        // The fixture folder is read one level deep, and a copy that fails throws out of the
        // constructor, which fails the test before it checks anything.
        for (const auto& e : fs::directory_iterator(kt::test::Fixture("family/plant"))) {
            fs::copy_file(e.path(), dir / e.path().filename().string());
        }
    }
    std::string Path() const { return dir.path().string(); }
};

} // namespace

TEST(Cli_Validate_Files, OneLinePerFileAndTheWorstStatus) {
    Plant p;
    // This file loads, but its value does not pass the check, so it stands for status 1; the
    // Modbus TCP file written next cannot be loaded whole and stands for status 2.
    Write_File(p.dir / "ParGen.xml",
               "<Par_Gen><Modbus_Slave_ID_Dev>300</Modbus_Slave_ID_Dev></Par_Gen>");
    Write_File(p.dir / "Modbus_TCP_Master_Access.xml",
               "<BACnet_Master_to_Modbus_TCP_Master><Modbus_Read><row IP_Address=\"10.0.0.1\"/>"
               "</Modbus_Read><Modbus_Write/></BACnet_Master_to_Modbus_TCP_Master>");
    std::string snmp = Read_File(p.dir / "SNMP_Trap.xml");
    // Both names have 10 characters, so only the case of the first letter changes. The fixture
    // must contain "supplyTemp": without it find returns npos and replace throws.
    snmp.replace(snmp.find("supplyTemp"), 10, "SupplyTemp");
    Write_File(p.dir / "SNMP_Trap.xml", snmp);

    struct Case {
        std::vector<std::string> files;
        int status;
        std::string out;
    };
    const std::string snmp_message =
        "SNMP_Trap.xml: Error row 1!! [SNMP Read] Description is not correct (allowed characters "
        "are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and "
        "must be lowercase\n";
    // The status of a run is the highest of its files: an OK file beside the SNMP error gives 1,
    // and the same SNMP error beside the Modbus TCP file gives 2. The last case relies on the
    // fixture folder having no BACnet_Master_Access.xml.
    const Case cases[] = {
        {{"KNX_SetAccess.xml", "CAN_Receive_Frames.xml", "Modbus_Master_Access.xml"},
         0,
         "KNX_SetAccess.xml: OK\nCAN_Receive_Frames.xml: OK\nModbus_Master_Access.xml: OK\n"},
        {{"CAN_Send_Frames.xml", "SNMP_Trap.xml"}, 1, "CAN_Send_Frames.xml: OK\n" + snmp_message},
        {{"ParGen.xml"}, 1, ""}, // the communication message, checked below
        {{"Modbus_TCP_Master_Access.xml", "SNMP_Trap.xml"}, 2, ""},
        {{"BACnet_Master_Access.xml"}, 2, "BACnet_Master_Access.xml: no such file: \""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"validate", p.Path()};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const auto r = Run_Cli(args);
        EXPECT_EQ(r.status, c.status) << c.files[0] << r.out << r.err;
        // rfind with position 0 is a test for a prefix. The expected text of a missing file stops
        // at the opening quote because the path after it changes with the temporary folder.
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
        // A file that fails also takes exactly one line, so the number of line breaks must equal
        // the number of files given.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), long(c.files.size())) << r.out;
    }
    // A file not loaded whole: its line names the file and the row; the later
    // file is still checked.
    const auto r = Run_Cli({"validate", p.Path(), "Modbus_TCP_Master_Access.xml", "SNMP_Trap.xml"});
    EXPECT_NE(r.out.find("Modbus_TCP_Master_Access.xml: The file \""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("row 1 of \"Modbus_Read\" lacks the attribute \"Port\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(snmp_message), std::string::npos) << r.out;
    EXPECT_EQ(Run_Cli({"validate", p.Path(), "ParGen.xml"}).out.find("ParGen.xml: OK"),
              std::string::npos);

    // A name the program does not know is a bad argument.
    const auto bad = Run_Cli({"validate", p.Path(), "Trelvan.xml"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("Trelvan.xml"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "");
}

TEST(Cli_Resave, WritesWhatOkWouldWrite) {
    Plant p;
    // Hand-edited: one line, a priority in lower case, defaults left out.
    Write_File(p.dir / "KNX_SetAccess.xml",
               "<BACnet_to_KNX><KNX_in_Write><row Source_Address=\"1.1.1\" "
               "Destination_Address=\"1/1\" APCI=\"Read\" Priority=\"low\" Extended=\"N\" "
               "ReTest=\"N\" On_Change=\"N\" Poll_Time=\"\" Position=\"0\" Bit_Mode=\"No\" "
               "Length=\"1\" Mnemonic=\"x\"/></KNX_in_Write></BACnet_to_KNX>");
    // The expected text shows what loading fills in: "low" becomes "Normal", the missing Enable
    // becomes "Y", Format "None", On_Command and On_Timer "N". The absent KNX_in_Read table is
    // written as an empty element, and the version comment closes the file.
    const std::string expected =
        "<BACnet_to_KNX>\n  <KNX_in_Read />\n  <KNX_in_Write>\n"
        "    <row Enable=\"Y\" Source_Address=\"1.1.1\" Destination_Address=\"1/1\" "
        "APCI=\"Read\" Priority=\"Normal\" Format=\"None\" Extended=\"N\" ReTest=\"N\" "
        "On_Command=\"N\" On_Change=\"N\" On_Timer=\"N\" Poll_Time=\"\" Position=\"0\" "
        "Bit_Mode=\"No\" Length=\"1\" Mnemonic=\"x\" />\n"
        "  </KNX_in_Write>\n</BACnet_to_KNX>\n<!--SW_VERSION = 1.004-->\n";

    // --out leaves the file alone.
    const std::string original = Read_File(p.dir / "KNX_SetAccess.xml");
    auto r =
        Run_Cli({"resave", p.Path(), "KNX_SetAccess.xml", "--out", (p.dir / "copy.xml").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read_File(p.dir / "copy.xml"), expected);
    EXPECT_EQ(Read_File(p.dir / "KNX_SetAccess.xml"), original);

    // Without --out the command replaces the file in the folder, with the same text that went to
    // the copy.
    r = Run_Cli({"resave", p.Path(), "KNX_SetAccess.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read_File(p.dir / "KNX_SetAccess.xml"), expected);

    // Without checking: a row that OK would refuse is written as it stands.
    std::string can = Read_File(p.dir / "CAN_Receive_Frames.xml");
    // COBID="385" is 11 characters long, which is the length replaced; the new value is one digit
    // longer and the rest of the file moves along.
    can.replace(can.find("COBID=\"385\""), 11, "COBID=\"9999\"");
    Write_File(p.dir / "CAN_Receive_Frames.xml", can);
    r = Run_Cli({"resave", p.Path(), "CAN_Receive_Frames.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Comparing with the whole input also requires the fixture to be laid out just as the command
    // writes it, since any change in spacing or attribute order would show here.
    EXPECT_EQ(Read_File(p.dir / "CAN_Receive_Frames.xml"), can);

    // A file not loaded whole, or missing, is never written.
    const std::string broken = "<Receive_Frames><row Enable=\"Y\" COBID=\"1\"/><row";
    // The first row is complete and the second is cut off. Writing back what could be read would
    // lose the rest, so the file must keep its exact bytes.
    Write_File(p.dir / "CAN_Receive_Frames.xml", broken);
    r = Run_Cli({"resave", p.Path(), "CAN_Receive_Frames.xml"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("CAN_Receive_Frames.xml"), std::string::npos) << r.err;
    EXPECT_EQ(Read_File(p.dir / "CAN_Receive_Frames.xml"), broken);
    // A missing file must not be replaced by a new one full of defaults.
    fs::remove(p.dir / "ParGen.xml");
    r = Run_Cli({"resave", p.Path(), "ParGen.xml"});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(fs::exists(p.dir / "ParGen.xml"));
}
