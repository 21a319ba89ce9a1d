// validate and resave over the CANopen, DeviceNet, NMEA 2000, J1939 and DMX files,
// run in-process over a copy of the realistic family files.

#include "cli_run.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using kt::test::Read_File;
using kt::test::Run_Cli;
using kt::test::Temp_Dir;
using kt::test::Write_File;
namespace fs = std::filesystem;

namespace {

// A private copy of the plant folder for one test. The tests edit and delete files in it, and the
// fixture itself must stay as it is for the others.
struct Plant {
    Temp_Dir dir;
    // Each entry is copied as a file under its own name, so the fixture folder has to stay flat:
    // copy_file fails with an exception on a subfolder.
    Plant() {
        for (const auto& e : fs::directory_iterator(kt::test::Fixture("family/plant"))) {
            fs::copy_file(e.path(), dir / e.path().filename().string());
        }
    }
    std::string Path() const { return dir.path().string(); }
    // Changes the first place where the text occurs and leaves later ones alone, so the text must
    // be long enough to hit the intended row. Text that is not found fails the test; otherwise the
    // test would go on to check an unchanged file. ASSERT_NE leaves this function but not the test
    // that called it.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = Read_File(dir / file);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        Write_File(dir / file, text.replace(at, from.size(), to));
    }
};

} // namespace

TEST(Cli_Family_Files, EveryFileOfTheseModelsIsKnownAndPasses) {
    Plant p;
    const std::vector<std::string> files{
        "CANopen_SDO_Server.xml", "CANopen_SDO_Client.xml",   "CANopen_PDO_Access.xml",
        "DeviceNet_Master_Network.xml", "DeviceNet_Master_Define_Offset.xml",
        "NMEA_2000_Receive.xml", "NMEA_2000_Transmit.xml", "J1939_Receive.xml",
        "J1939_Transmit.xml", "DMX_Default_Values.xml"};
    std::vector<std::string> args{"validate", p.Path()};
    // The names follow the folder on the command line, and the order given here is the order of
    // the result lines.
    args.insert(args.end(), files.begin(), files.end());
    const auto r = Run_Cli(args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::string expected;
    for (const std::string& f : files) {
        expected += f + ": OK\n";
    }
    // The whole output is compared, so an extra message or a file reported twice also fails.
    EXPECT_EQ(r.out, expected);
}

TEST(Cli_Family_Files, ValidateGivesEachWindowsFirstMessage) {
    Plant p;
    // Moving this offset from 202 to 200 puts byte 0 of node 5 on the place that byte 0 of node 1
    // already uses. The message must name both.
    p.Replace("DeviceNet_Master_Define_Offset.xml", "Offset=\"202\"", "Offset=\"200\"");
    // 256 is the first value past the allowed range of 0 to 255; the same limit is tried for the
    // DMX value.
    p.Replace("J1939_Transmit.xml", "SA=\"39\"", "SA=\"256\"");
    p.Replace("DMX_Default_Values.xml", "Default_Value=\"74\"", "Default_Value=\"256\"");
    struct Case {
        std::string file;
        int status;
        std::string line;
    };
    const Case cases[] = {
        {"DeviceNet_Master_Define_Offset.xml", 1,
         "DeviceNet_Master_Define_Offset.xml: Error in ByteOUT! The same byte of BACnet Master is "
         "used in two bytes DeviceNet  (First ID = 1 Byte = 0, Second ID = 5 Byte = 0)\n"},
        {"J1939_Transmit.xml", 1,
         "J1939_Transmit.xml: Error in row 1!! Source Address must be between 0 and 255\n"},
        {"DMX_Default_Values.xml", 1,
         "DMX_Default_Values.xml: Error row 3!! Default Value must be between 0 and 255\n"},
    };
    for (const Case& c : cases) {
        // Each file is validated alone, so the status belongs to that file and not to the worst of
        // the three.
        const auto r = Run_Cli({"validate", p.Path(), c.file});
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_EQ(r.out, c.line);
    }
    // A network row without an attribute keeps its window closed: the file cannot
    // be checked, nor its offsets.
    p.Replace("DeviceNet_Master_Network.xml", " NB_OUT=\"4\"", "");
    const auto r = Run_Cli({"validate", p.Path(), "DeviceNet_Master_Network.xml"});
    // Status 2 stands for a file that could not be checked, while a value found to be wrong gives
    // 1 as in the cases above.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("row 2 of \"DeviceNet_Master_Net\" lacks the attribute \"NB_OUT\""),
              std::string::npos)
        << r.out;
}

TEST(Cli_Family_Files, ResaveWritesWhatTheWindowsWrite) {
    Plant p;
    // The DMX channel count of ParGen.xml decides how many rows are written.
    Write_File(p.dir / "ParGen.xml", "<ParGen><DMX_Num_Channels>3</DMX_Num_Channels></ParGen>");
    auto r = Run_Cli({"resave", p.Path(), "DMX_Default_Values.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Three channels give exactly three rows. This file also ends with a version comment after the
    // root element, which the J1939 file below does not have.
    EXPECT_EQ(Read_File(p.dir / "DMX_Default_Values.xml"),
              "<DMX_Default_Values>\n"
              "  <Row Default_Value=\"255\" Mnemonic=\"Fixture 1 Dimmer\" />\n"
              "  <Row Default_Value=\"37\" Mnemonic=\"Fixture 1 Red\" />\n"
              "  <Row Default_Value=\"74\" Mnemonic=\"Fixture 1 Green\" />\n"
              "</DMX_Default_Values>\n<!--SW_VERSION = 1.001-->\n");

    // A J1939 transmit row without its byte count gets the whole frame.
    Write_File(p.dir / "J1939_Transmit.xml",
               "<Transmit_J1939><row Priority=\"6\" PGN=\"0xFEF1\"/></Transmit_J1939>");
    r = Run_Cli({"resave", p.Path(), "J1939_Transmit.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Every attribute is written in a fixed order, even those the input row lacked. The missing
    // byte count becomes 8, the data length of a full CAN frame, the three sending flags become
    // "N" and the rest stay empty.
    EXPECT_EQ(Read_File(p.dir / "J1939_Transmit.xml"),
              "<Transmit_J1939>\n  <row Priority=\"6\" DP=\"\" PGN=\"0xFEF1\" SA=\"\" "
              "TP_NByte=\"8\" On_Request=\"N\" On_Data_Change=\"N\" On_Timer=\"N\" SendTimer=\"\" "
              "Mnemonic=\"\" />\n</Transmit_J1939>\n");

    // The offsets follow the network list: a slave removed takes its node with it.
    p.Replace("DeviceNet_Master_Network.xml",
              "  <row ID=\"12\" NB_IN=\"1\" NB_OUT=\"0\" Mnemonic=\"Photo sensor block\" />\n", "");
    // The offsets file itself was not edited. What changes in it comes from comparing its nodes
    // with the shortened network list.
    r = Run_Cli({"resave", p.Path(), "DeviceNet_Master_Define_Offset.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string offsets = Read_File(p.dir / "DeviceNet_Master_Define_Offset.xml");
    EXPECT_EQ(offsets.find("Sensors 1-8"), std::string::npos) << offsets;
    // The other nodes must survive, or an emptied file would pass the check before this one.
    EXPECT_NE(offsets.find("Valves 9-16"), std::string::npos) << offsets;

    // Without slaves the window writes nothing, and neither does resave.
    fs::remove(p.dir / "DeviceNet_Master_Network.xml");
    r = Run_Cli({"resave", p.Path(), "DeviceNet_Master_Define_Offset.xml"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("lists no slave"), std::string::npos) << r.err;
    // The refusal must leave the result of the previous resave byte for byte, so the file is
    // compared with the text read after that run.
    EXPECT_EQ(Read_File(p.dir / "DeviceNet_Master_Define_Offset.xml"), offsets);
}
