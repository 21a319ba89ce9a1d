// The commands that write description files (mib, eds, gsd) and print the
// PROFINET file name, run in-process.

#include "cli_run.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using kt::test::Fixture;
using kt::test::Read_File;
using kt::test::Run_Cli;
using kt::test::Temp_Dir;
using kt::test::Write_File;
using Result = kt::test::Cli_Result;

namespace {

// The tests read these inputs and write their results to a Temp_Dir of their own, so they can run
// in any order.
const std::string Project = Fixture("description_files/project").string();
const std::string Maker = Fixture("description_files/maker.conf").string();

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Cli_Description_Files, Each_Command_Writes_The_Whole_File) {
    Temp_Dir out;
    // Args is the whole command line, Written the name expected in the output folder and Expected
    // the fixture that the file must equal.
    struct Case {
        std::vector<std::string> Args;
        std::string Written;
        std::string Expected;
    };
    // The eds case fixes date and time because both go into the file, and the clock would make the
    // comparison fail. The gsd case gives "plant" without an extension and expects "plant.gsd".
    const Case cases[] = {
        {{"mib", Project, (out / "g.mib").string(), "--maker", Maker}, "g.mib",
         "two_read_two_write.mib"},
        {{"eds", Project, (out / "g.eds").string(), "--maker", Maker, "--date", "2019-07-04",
          "--time", "13:05"},
         "g.eds", "two_rx_one_tx.eds"},
        {{"gsd", Project, (out / "plant").string(), "--maker", Maker}, "plant.gsd",
         "out130_in10.gsd"},
    };
    for (const Case& c : cases) {
        const Result r = Run_Cli(c.Args);
        // Without a written file the comparison below has no meaning, so a failed command ends the
        // test here.
        ASSERT_EQ(r.status, 0) << c.Args[0] << ": " << r.err;
        // The message must name the file as it was really written, including an extension that the
        // command added.
        EXPECT_TRUE(Contains(r.out, "Written: " + (out / c.Written).string())) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Read_File(out / c.Written),
                  Read_File(Fixture("description_files/" + c.Expected)))
            << c.Args[0];
    }
}

TEST(Cli_Description_Files, Without_Maker_File_The_Built_In_Values_Are_Written) {
    Temp_Dir out;
    ASSERT_EQ(Run_Cli({"gsd", Project, (out / "a.GSD").string()}).status, 0);
    // The extension is already there in capitals, so the name is kept and no second ".gsd" is
    // added.
    const std::string gsd = Read_File(out / "a.GSD");
    // The line ends on both sides pin the whole line and also check that the file uses CR LF.
    EXPECT_TRUE(Contains(gsd, "\r\nVendor_Name = \"Trelvan\"\r\n"));
    EXPECT_TRUE(Contains(gsd, "\r\nIdent_Number = 0x0000\r\n"));
}

TEST(Cli_Description_Files, Errors_Of_The_Steps_Give_Status_1_And_Write_Nothing) {
    Temp_Dir dir;
    Write_File(dir / "bad.conf", "name=X\nvendor=Y\n");
    // The folder holds nothing but these two files: it has no communication parameters for gsd,
    // and its trap file has the read part but not the write part that mib needs.
    Write_File(dir / "SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read/></SNMP_Trap>");
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    // Each case fails at another step: the settings, the project file, the maker file and the
    // writing of the target.
    const Case cases[] = {
        {{"gsd", dir.path().string(), (dir / "o.gsd").string()},
         "gsd: Error! Please set the Set Communication Parameter before to create the GSD file\n"},
        {{"mib", dir.path().string(), (dir / "o.gsd").string()},
         "the element \"SNMP_Trap_Write\" is missing"},
        {{"eds", Project, (dir / "o.gsd").string(), "--maker", (dir / "bad.conf").string()},
         "line 2: unknown key \"vendor\""},
        {{"mib", Project, (dir / "no folder" / "o.gsd").string()}, "Cannot write the file "},
    };
    for (const Case& c : cases) {
        const Result r = Run_Cli(c.Args);
        EXPECT_EQ(r.status, 1) << c.Args[0];
        EXPECT_TRUE(Contains(r.err, c.Message)) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "o.gsd"));
    }
}

TEST(Cli_Description_Files, Characters_Written_As_Question_Marks_Are_Counted) {
    Temp_Dir dir;
    // These are two Greek letters of two bytes each in UTF-8. Windows-1252 has no code for either
    // of them.
    Write_File(dir / "greek.conf", "name=\xCE\xB1\xCE\xB2 Hellas\n");
    const Result r =
        Run_Cli({"gsd", Project, (dir / "o.gsd").string(), "--maker", (dir / "greek.conf").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The count is of characters in the written file, not in the maker file, so two letters in the
    // name give 4 here. The loss is reported on stderr but is no failure.
    EXPECT_EQ(r.err, "gsd: 4 characters of the file have no Windows-1252 code and were written "
                     "as \"?\".\n");
    // Each letter becomes one question mark, not one for each of its bytes.
    EXPECT_TRUE(Contains(Read_File(dir / "o.gsd"), "Vendor_Name = \"?? Hellas\"\r\n"));
}

TEST(Cli_Description_Files, Dates_And_Times_Must_Be_Real) {
    Temp_Dir dir;
    // 2019 is no leap year, 24:00 lies past the last minute 23:59, and 1:05 lacks the leading
    // zero. A project folder that does not exist gives the same status 2, unlike the errors of the
    // steps, which give 1.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"eds", Project, (dir / "o.eds").string(), "--date", "2019-02-29"},
             {"eds", Project, (dir / "o.eds").string(), "--date", "4.7.2019"},
             {"eds", Project, (dir / "o.eds").string(), "--time", "24:00"},
             {"eds", Project, (dir / "o.eds").string(), "--time", "1:05"},
             {"profinet-name", "x", "--date", "2026-13-01"},
             {"eds", (dir / "none").string(), (dir / "o.eds").string()},
         }) {
        EXPECT_EQ(Run_Cli(args).status, 2) << args.back();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "o.eds"));
    // 2024 is a leap year, so the day refused above for 2019 is accepted here.
    const Result r = Run_Cli({"eds", Project, (dir / "o.eds").string(), "--date", "2024-02-29",
                              "--time", "00:30"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string eds = Read_File(dir / "o.eds");
    // The date is turned round from year-month-day to month-day-year: 2024-02-29 becomes
    // 02-29-2024.
    EXPECT_TRUE(Contains(eds, "\r\nCreationDate=02-29-2024\r\nCreatedBy=Trelvan\r\n")) << eds.substr(0, 400);
    // Half past midnight keeps the hour 00 and is not written as 12:30AM.
    EXPECT_TRUE(Contains(eds, "\r\nModificationTime=00:30AM\r\n"));
}

TEST(Cli_Description_Files, Profinet_Name_Is_Printed) {
    // An underscore is put before the name unless it already starts with one, so the first two
    // cases agree. An empty or blank name adds nothing, not even the underscore, and leaves two
    // hyphens side by side. The date loses its hyphens.
    const std::pair<const char*, const char*> cases[] = {
        {"Gateway", "GSDML-V2.25-Norlek-_Gateway-20260305.xml\n"},
        {"_Gateway", "GSDML-V2.25-Norlek-_Gateway-20260305.xml\n"},
        {"", "GSDML-V2.25-Norlek--20260305.xml\n"},
        {"  ", "GSDML-V2.25-Norlek--20260305.xml\n"},
    };
    for (const auto& [user, name] : cases) {
        const Result r = Run_Cli({"profinet-name", user, "--date", "2026-03-05"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, name);
    }
}

} // namespace
