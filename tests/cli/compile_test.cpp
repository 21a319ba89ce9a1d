// The compile and inspect commands, run in-process.

#include "cli_run.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using kt::test::Fixture;
using kt::test::Read_File;
using kt::test::Temp_Dir;
using kt::test::Write_File;

using kt::test::Run_Cli;
using Result = kt::test::Cli_Result;

namespace {

/// A configuration folder with the files of a fixture folder (and no bin folder).
void Copy_Fixture(const std::string& name, const Temp_Dir& dir) {
    // Works on a copy because compile creates its bin folder inside the configuration, and the
    // fixture folder must stay as it is. The iterator does not enter subfolders, and files without
    // the .xml ending are left out.
    for (const auto& e : std::filesystem::directory_iterator(Fixture("image_compiler/" + name))) {
        if (e.path().extension() == ".xml") {
            Write_File(dir / e.path().filename().string(), Read_File(e.path()));
        }
    }
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(Cli_Compile, BuildsBothImagesAndReportsTypeAndCount) {
    Temp_Dir dir;
    Copy_Fixture("two_read_one_write", dir);
    const Result r = Run_Cli({"compile", dir.path().string()});
    ASSERT_EQ(r.status, kt::cli::Exit_Ok) << r.err;
    EXPECT_TRUE(Contains(r.out, "Bank type: 0 (BACnet/IP)")) << r.out;
    EXPECT_TRUE(Contains(r.out, "Records: 3")) << r.out;
    // Bank 1 comes out at 2048 bytes here. Bank 2 grows with the records at 48 bytes each, so two
    // reads and one write give 3 * 48 = 144.
    EXPECT_EQ(Read_File(dir / "bin/bank1.bin").size(), 2048u);
    EXPECT_EQ(Read_File(dir / "bin/bank2.bin").size(), 144u);
}

TEST(Cli_Compile, FailuresAndRefusedBankType) {
    Temp_Dir dir;
    // Not well-formed: message, failure status, nothing written.
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>3</Par_Gen>");
    Result r = Run_Cli({"compile", dir.path().string()});
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_TRUE(Contains(r.err, "ParGen.xml")) << r.err;
    // A configuration that cannot be parsed must not leave even an empty bin folder behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "bin"));

    // Bank type 3: both files are written, then the refusal with its own status.
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>3</BACnet_Master_Type></Par_Gen>");
    r = Run_Cli({"compile", dir.path().string()});
    // Unlike the parse failure above, this refusal comes after the images are written, so a caller
    // must look at the status and not at whether the files exist.
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Contains(r.err, "Error with banks created!")) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "bin/bank1.bin"));
    EXPECT_TRUE(std::filesystem::exists(dir / "bin/bank2.bin"));

    EXPECT_EQ(Run_Cli({"compile", (dir / "missing").string()}).status, kt::cli::Exit_Failure);
    EXPECT_EQ(Run_Cli({"compile"}).status, kt::cli::Exit_Usage);
}

TEST(Cli_Inspect, ShowsBank1FieldsAndChecksum) {
    Temp_Dir dir;
    Copy_Fixture("pargen_no_keys", dir);
    ASSERT_EQ(Run_Cli({"compile", dir.path().string()}).status, kt::cli::Exit_Ok);
    const std::string bank1 = (dir / "bin/bank1.bin").string();

    Result r = Run_Cli({"inspect", bank1});
    ASSERT_EQ(r.status, kt::cli::Exit_Ok) << r.err;
    // Each text ends with its line break, so a value must match to its end: 20000 would not be
    // found in 200000.
    for (const char* line : {"    40  IP_Address                192.168.0.10\n",
                             "    80  Device_Name               \"devicename1\"\n",
                             "    96  Mode_Flags                04 41 10 00\n",
                             "   264  Polling_Timeout           20000\n",
                             "Checksum: stored 0x00001B45, computed 0x00001B45 - OK\n"}) {
        EXPECT_TRUE(Contains(r.out, line)) << "missing: " << line << "in\n" << r.out;
    }

    r = Run_Cli({"inspect", "--json", bank1});
    ASSERT_EQ(r.status, kt::cli::Exit_Ok) << r.err;
    // The JSON holds the same values in decimal: the flag bytes 04 41 10 00 become 4, 65, 16, 0,
    // and the checksum 0x00001B45 becomes 6981.
    for (const char* part :
         {"\"bank\": 1", "\"IP_Address\": \"192.168.0.10\"", "\"Mode_Flags\": [4,65,16,0]",
          "\"Device_Name\": \"devicename1\"",
          "\"checksum\": {\"stored\": 6981, \"computed\": 6981, \"ok\": true}"}) {
        EXPECT_TRUE(Contains(r.out, part)) << "missing: " << part << " in\n" << r.out;
    }

    // One changed byte: the fields are still shown, the checksum is refused.
    std::string bytes = Read_File(bank1);
    // The stored checksum is left as it was, so it no longer fits the bytes. This works only while
    // the compiled image holds something other than 1 at offset 100.
    bytes[100] = 1;
    Write_File(dir / "bad.bin", bytes);
    r = Run_Cli({"inspect", (dir / "bad.bin").string()});
    // A wrong checksum gives status 3 with the report on standard output, whereas a file that
    // cannot be taken as an image gives Exit_Failure, as the 50-byte file in the next test shows.
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Contains(r.out, "MISMATCH")) << r.out;
    EXPECT_TRUE(Contains(r.out, "first at offset 100")) << r.out;
}

TEST(Cli_Inspect, ShowsBank2Records) {
    Temp_Dir dir;
    Copy_Fixture("two_read_one_write", dir);
    ASSERT_EQ(Run_Cli({"compile", dir.path().string()}).status, kt::cli::Exit_Ok);
    const std::string bank2 = (dir / "bin/bank2.bin").string();

    Result r = Run_Cli({"inspect", bank2});
    ASSERT_EQ(r.status, kt::cli::Exit_Ok) << r.err;
    // Record 3 starts after two records of 48 bytes, hence offset 96, and it is the write because
    // the read records come first.
    for (const char* part : {"3 records", "Record 3 (file offset 96, write)",
                             "BACnet/IP 192.168.0.5", "12 (ReadProperty)", "4 (Real)",
                             "85 (Present Value (85))", "Factor                    0.5\n"}) {
        EXPECT_TRUE(Contains(r.out, part)) << "missing: " << part << " in\n" << r.out;
    }

    r = Run_Cli({"inspect", bank2, "--json"});
    ASSERT_EQ(r.status, kt::cli::Exit_Ok) << r.err;
    EXPECT_TRUE(Contains(r.out, "\"record_count\": 3")) << r.out;
    // The first four bytes are the IP address and the next two the UDP port with the high byte
    // first: 186 * 256 + 192 = 47808, the usual BACnet/IP port. The last two are zero.
    EXPECT_TRUE(Contains(r.out, "\"Destination_Address\": [192,168,0,15,186,192,0,0]")) << r.out;
    EXPECT_TRUE(Contains(r.out, "\"Factor\": 1.5")) << r.out;

    // 50 is not a multiple of the record size of 48, as 2 bytes are left over, so the file cannot
    // be split into records. The message has to name the size it found.
    Write_File(dir / "odd.bin", std::string(50, '\0'));
    r = Run_Cli({"inspect", (dir / "odd.bin").string()});
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_TRUE(Contains(r.err, "50 bytes")) << r.err;
    EXPECT_EQ(Run_Cli({"inspect"}).status, kt::cli::Exit_Usage);
}
