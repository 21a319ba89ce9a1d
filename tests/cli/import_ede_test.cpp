// The import-ede command, run in-process.

#include "cli_run.h"

#include "bacnet_access/access_tables.h"
#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using kt::test::Read_File;
using kt::test::Temp_Dir;
using kt::test::Write_File;

using kt::test::Run_Cli;
using Result = kt::test::Cli_Result;

namespace {

// Four objects, of which the import takes three: the device object (type 8) describes the device
// itself and is left out. Fan is the only one with "Y" in the last column but one, and the only
// one that gets a write row.
const std::string EDE = "# EDE\nPROJECT_NAME;P\nVERSION_OF_REFERENCEFILE;1\n"
                        "TIMESTAMP_OF_LAST_CHANGE;t\nAUTHOR_OF_LAST_CHANGE;a\n"
                        "VERSION_OF_LAYOUT;2.2\n"
                        "#mandatory;mandatory;mandatory;mandatory;mandatory\n"
                        "# keyname;device;name;type;instance;description\n"
                        "ai;1;Temp;0;10;Room;;;;N;N\n"
                        "dev;1;Dev;8;1;Device;;;;N;N\n"
                        "bo;1;Fan;4;11;Fan;;;;Y;N\n"
                        "lav;1;Energy;46;12;Meter;;;;N;N\n";

// Every test gets a new object of this class and with it a new folder holding the object list and
// a ParGen.xml. The tests add or remove files from there, run the command and look at what was
// saved.
class Import_EDE : public ::testing::Test {
protected:
    // The texts must be loaded because the tests compare messages by text number.
    // BACnet_Master_Type 0 selects BACnet/IP, so --device takes an IP address unless a test
    // changes the type.
    void SetUp() override {
        kt::Texts().Load_Default_Texts();
        Write_File(dir / "objects.csv", EDE);
        Write_File(dir / "ParGen.xml",
                   "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type></Par_Gen>");
    }
    std::string Ede() const { return (dir / "objects.csv").string(); }
    // The raw bytes serve the tests that must show an untouched file, even one that is not valid
    // XML and could not be loaded.
    std::string Access() const { return Read_File(dir / "BACnet_Master_Access.xml"); }

    // Reads the tables from disk again, so a test sees what was really saved and not what the
    // command had in memory.
    kt::BACnet_Access_Tables Load() const {
        kt::BACnet_Access_Tables t;
        kt::Load_BACnet_Access(dir.path(), t);
        return t;
    }

    Temp_Dir dir;
};

TEST_F(Import_EDE, Appends_With_The_Default_Marks_And_Saves) {
    // The row already there uses 4 bytes from position 20, so byte 24 is the first free one for
    // the import.
    Write_File(dir / "BACnet_Master_Access.xml",
               "<BACnet_Master_Access><BACnet_Read>"
               "<row Enable=\"Y\" IP_Address_Slave_ID=\"10.0.0.1\" Object_Type=\"Analog Input\" "
               "Instance=\"1\" Property=\"Present Value (85)\" NumByte=\"4\" PollTime=\"1000\" "
               "MaxError=\"0\" Position=\"20\" StartBit=\"0\"/>"
               "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>");
    const Result r = Run_Cli({"import-ede", Ede(), dir.path().string(), "--device", "10.0.0.2"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The message counts rows from 1 and includes the existing row, while Cell below counts from
    // 0: row 2 of the message is Cell(1, ...).
    EXPECT_NE(r.out.find("Read rows added: 3 (rows 2 to 4)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Write rows added: 1 (rows 1 to 1)"), std::string::npos) << r.out;
    const auto t = Load();
    EXPECT_EQ(t.read.Content_Rows(0), 4);
    // Positions follow each other without gaps: Temp takes 4 bytes from 24, Fan 1 byte from 28,
    // and Energy starts at 29.
    EXPECT_EQ(t.read.Cell(1, kt::Read_Col::Position), "24");
    EXPECT_EQ(t.read.Cell(2, kt::Read_Col::Object_Type), "Binary Output");
    EXPECT_EQ(t.read.Cell(2, kt::Read_Col::Position), "28");
    EXPECT_EQ(t.read.Cell(3, kt::Read_Col::Position), "29");
    // The mnemonic joins the object name and the description with " - ".
    EXPECT_EQ(t.read.Cell(3, kt::Read_Col::Mnemonic), "Energy - Meter");
    EXPECT_EQ(t.write.Content_Rows(0), 1);
    EXPECT_EQ(t.write.Cell(0, kt::Write_Col::Data_Type), "Enumerated");
    EXPECT_EQ(t.write.Cell(0, kt::Write_Col::Device), "10.0.0.2");
}

TEST_F(Import_EDE, Options_Choose_The_Objects) {
    // The filter takes pairs of type and instance, and a blank after the comma does no harm.
    Result r = Run_Cli({"import-ede", Ede(), dir.path().string(), "--device", "10.0.0.2", "--only",
                        "46:12, 4:11", "--no-write"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto t = Load();
    EXPECT_EQ(t.read.Content_Rows(0), 2);
    // The rows keep the order of the EDE file, where 11 stands before 12, and not the order given
    // in the option.
    EXPECT_EQ(t.read.Cell(0, kt::Read_Col::Instance), "11");
    EXPECT_EQ(t.read.Cell(1, kt::Read_Col::Instance), "12");
    EXPECT_EQ(t.write.Content_Rows(0), 0);

    r = Run_Cli({"import-ede", Ede(), dir.path().string(), "--device", "10.0.0.2", "--no-read"});
    ASSERT_EQ(r.status, 0) << r.err;
    t = Load();
    // The second import adds to the tables saved by the first. The two read rows are still there
    // because --no-read adds none, and the single write row is new.
    EXPECT_EQ(t.read.Content_Rows(0), 2);
    EXPECT_EQ(t.write.Content_Rows(0), 1);

    // A listing needs neither a configuration folder nor a device address.
    r = Run_Cli({"import-ede", Ede(), "--list"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The number in front counts the objects that are offered, not the lines of the file: Fan is
    // the third object line, but the device before it is left out.
    EXPECT_NE(r.out.find("2;Y;Y;Y;Fan;4;11;Fan;Y"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 objects"), std::string::npos);

    r = Run_Cli(
        {"import-ede", Ede(), dir.path().string(), "--device", "10.0.0.2", "--only", "3:99"});
    // An object asked for but not present is an error that names it, so a mistyped number does not
    // pass unnoticed.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("3:99"), std::string::npos);
}

TEST_F(Import_EDE, Refusals_Change_Nothing) {
    // The XML breaks off inside a tag, so the existing tables cannot be read. Saving over them
    // would lose whatever they held.
    const std::string bad = "<BACnet_Master_Access><BACnet_Read><row";
    Write_File(dir / "BACnet_Master_Access.xml", bad);
    Result r = Run_Cli({"import-ede", Ede(), dir.path().string(), "--device", "10.0.0.2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Access(), bad);

    // The broken file has to go first, or the next run would fail because of it and not because of
    // the address, which has three parts instead of four.
    std::filesystem::remove(dir / "BACnet_Master_Access.xml");
    r = Run_Cli({"import-ede", Ede(), dir.path().string(), "--device", "10.0.0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(kt::Txt(716)), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "BACnet_Master_Access.xml"));

    // MS/TP: an address beyond 254 is refused before anything is appended.
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>1</BACnet_Master_Type></Par_Gen>");
    // ParGen.xml keeps type 1 for the rest of this test, which is why the later runs can use a
    // plain number such as 5 as the address.
    r = Run_Cli({"import-ede", Ede(), dir.path().string(), "--device", "255"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(kt::Txt(717)), std::string::npos) << r.err;

    // Validation fails: an existing bad row stops the save.
    Write_File(dir / "BACnet_Master_Access.xml",
               "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"999\"/>"
               "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>");
    const std::string before = Access();
    r = Run_Cli({"import-ede", Ede(), dir.path().string(), "--device", "5"});
    EXPECT_EQ(r.status, 1);
    // The row number stands between two texts. It is 1, the row that was there before, so the
    // check covers the whole table and not just the rows being added.
    EXPECT_NE(r.err.find(kt::Txt(637) + "1" + kt::Txt(639)), std::string::npos) << r.err;
    EXPECT_EQ(Access(), before);

    // A missing --device is a mistake in the command line and gives 2. An EDE file that cannot be
    // read is a failure of the work and gives 1.
    EXPECT_EQ(Run_Cli({"import-ede", Ede(), dir.path().string()}).status, 2);
    EXPECT_EQ(
        Run_Cli({"import-ede", (dir / "none.csv").string(), dir.path().string(), "--device", "5"})
            .status,
        1);
}

TEST_F(Import_EDE, A_File_Without_Objects_Says_Why_And_Fails) {
    // A comma export without a "#mandatory" line is read from its captions; what
    // was detected follows the listing on stderr.
    Result r =
        Run_Cli({"import-ede", kt::test::Fixture("ede/comma_no_marker.csv").string(), "--list"});
    // The detection notes on stderr are information, so the status stays 0 and the listing on
    // stdout stays free of them.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2;Y;Y;Y;AHU1 Supply Fan;4;2;Supply fan command;Y\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find(kt::Txt(750) + kt::Txt(752) + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(kt::Txt(756) + "2" + kt::Txt(757) + "8, 17)\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n5 objects\n"), std::string::npos);

    // Nothing listed: status 1, the reason, and the tables are not touched.
    Write_File(dir / "empty.csv", "PROJECT_NAME;P\n1\n2\n3\n4\n5\n6\nk;1;n;0;1\n");
    // The file has neither a marker line nor captions, so the last line is not recognised as an
    // object although it looks like one.
    r = Run_Cli({"import-ede", (dir / "empty.csv").string(), "--list"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(kt::Txt(760)), std::string::npos) << r.err;
    r = Run_Cli(
        {"import-ede", (dir / "empty.csv").string(), dir.path().string(), "--device", "10.0.0.2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(kt::Txt(760)), std::string::npos) << r.err;
    // The import into a folder must stop for the same reason as the listing, and must not report a
    // save.
    EXPECT_EQ(r.out.find("Saved"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "BACnet_Master_Access.xml"));
}

TEST_F(Import_EDE, Objects_Past_The_Data_Area_Are_Left_Out_And_Counted) {
    // A read row already ends at byte 1438: of two Analog Inputs (4 bytes each)
    // none fits, of the Binary Output (1 byte) one fits.
    Write_File(dir / "BACnet_Master_Access.xml",
               "<BACnet_Master_Access><BACnet_Read>"
               "<row Enable=\"Y\" IP_Address_Slave_ID=\"10.0.0.1\" Object_Type=\"Analog Input\" "
               "Instance=\"1\" Property=\"Present Value (85)\" NumByte=\"4\" PollTime=\"1000\" "
               "MaxError=\"0\" Position=\"1434\" StartBit=\"0\"/>"
               "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>");
    const Result r =
        Run_Cli({"import-ede", Ede(), dir.path().string(), "--device", "10.0.0.2", "--no-write"});
    // Objects that do not fit are no failure: the others are saved and the number left out goes to
    // stderr.
    ASSERT_EQ(r.status, 0) << r.err;
    // Temp would need bytes 1438 to 1441 and is skipped. Fan then takes byte 1438, and Energy
    // would need 1439 to 1442, so two are left out.
    EXPECT_NE(r.err.find(kt::Txt(764) + "2"), std::string::npos) << r.err;
    const auto t = Load();
    EXPECT_EQ(t.read.Content_Rows(0), 2);
    EXPECT_EQ(t.read.Cell(1, kt::Read_Col::Object_Type), "Binary Output");
    // A skipped object uses up no space, so Fan starts right where the existing row ends.
    EXPECT_EQ(t.read.Cell(1, kt::Read_Col::Position), "1438");
}

TEST_F(Import_EDE, Missing_BACnet_Type_Warns_And_Uses_IP) {
    // Without this file the command cannot tell IP from MS/TP. It warns and reads the address as
    // an IP address, which fits the one given here.
    std::filesystem::remove(dir / "ParGen.xml");
    const Result r = Run_Cli({"import-ede", Ede(), dir.path().string(), "--device", "10.0.0.2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(kt::Txt(657)), std::string::npos);
}

TEST_F(Import_EDE, Names_Lose_Control_Characters_And_Are_Cut_To_What_The_Tables_Keep) {
    // Row 1: a 5 MB name; row 2: control characters, a tab and a description of
    // 300 characters (two bytes each) that is cut inside no character.
    const std::string huge(5u << 20, 'n');
    std::string long_description;
    for (int i = 0; i < 300; ++i) {
        long_description += "\xC3\xA9";
    }
    // The header is kept up to the first object, and two awkward rows take the place of the
    // original ones. The bytes C2 85 are one control character written in UTF-8, so a filter that
    // looks at single bytes below 0x20 would miss it.
    Write_File(dir / "objects.csv",
               EDE.substr(0, EDE.find("ai;1;Temp")) + "ai;1;" + huge + ";0;10;Room;;;;N;N\n" +
                   "bi;1;Fan\x01\x1B[31m\tA\x7F\xC2\x85;3;11;" + long_description + ";;;;N;N\n");
    const Result r = Run_Cli({"import-ede", Ede(), dir.path().string(), "--device", "10.0.0.2"});
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 300);
    // Cutting is a warning with the table, the row and the field, so the user can find the
    // shortened name. The import still succeeds.
    EXPECT_NE(r.err.find("import-ede: warning: read row 1: the object name was cut to its first "
                         "255 characters\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("read row 2: the object description was cut"), std::string::npos);

    const std::string saved = Access();
    // The limit is far below the 5 MiB of the input, so the long name cannot have reached any part
    // of the saved file.
    EXPECT_LT(saved.size(), 8000u);
    // XML writes control characters as numeric references starting with "&#". None may be left,
    // since the saved file must stay readable for the other commands.
    EXPECT_EQ(saved.find("&#"), std::string::npos);
    const auto t = Load();
    // The limit of 255 applies to the name and the description separately, so the joined mnemonic
    // can be longer than 255.
    EXPECT_EQ(t.read.Cell(0, kt::Read_Col::Mnemonic), std::string(255, 'n') + " - Room");
    // The control characters vanish and the tab becomes a blank. The description keeps 255
    // characters, which are 510 bytes here; a limit counted in bytes would split the last
    // character, as 255 is odd.
    EXPECT_EQ(t.read.Cell(1, kt::Read_Col::Mnemonic),
              "Fan[31m A - " + long_description.substr(0, 2 * 255));
    // The other commands read the saved file.
    EXPECT_EQ(Run_Cli({"map", dir.path().string()}).status, 0);
    EXPECT_EQ(Run_Cli({"compile", dir.path().string()}).status, 0);
}

} // namespace
