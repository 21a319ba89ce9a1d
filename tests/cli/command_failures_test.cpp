// Whatever a command is given, it ends with a message that says what failed and
// why, and a status; it never aborts, and text from files reaches the terminal
// with its control characters written out.

#include "cli_run.h"

#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kt {
namespace {

using test::Run_Cli;
using test::Temp_Dir;
using test::Write_File;

const std::string EDE = "# EDE\nPROJECT_NAME;P\nVERSION_OF_REFERENCEFILE;1\n"
                        "TIMESTAMP_OF_LAST_CHANGE;t\nAUTHOR_OF_LAST_CHANGE;a\n"
                        "VERSION_OF_LAYOUT;2.2\n"
                        "#mandatory;mandatory;mandatory;mandatory;mandatory\n"
                        "# keyname;device;name;type;instance;description\n"
                        "ai;1;Temp;0;10;Room;;;;N;N\n";

TEST(Cli_Failures, Folders_The_System_Cannot_Resolve_Give_A_Message_Not_An_Abort) {
    Temp_Dir dir;
    Write_File(dir / "objects.csv", EDE);
    // A name longer than the system allows, and a loop of symbolic links.
    const std::string too_long = (dir.path() / std::string(5000, 'a')).string();
    std::filesystem::create_symlink("loop_b", dir / "loop_a");
    std::filesystem::create_symlink("loop_a", dir / "loop_b");
    const std::string loop = (dir / "loop_a" / "cfg").string();

    for (const std::string& folder : {too_long, loop}) {
        const std::vector<std::vector<std::string>> commands{
            {"import-ede", (dir / "objects.csv").string(), folder, "--device", "10.0.0.2"},
            {"resave", folder, "ParGen.xml"},
            {"compile", folder},
            {"validate", folder},
            {"map", folder},
            {"inspect", folder},
            {"gsd", folder, (dir / "x.gsd").string()},
            {"eds", folder, (dir / "x.eds").string()},
            {"mib", folder, (dir / "x.mib").string()},
        };
        for (const auto& args : commands) {
            const test::Cli_Result r = Run_Cli(args);
            const std::string what = args[0] + " on " + folder.substr(0, 60);
            EXPECT_TRUE(r.status == 1 || r.status == 2) << what << ": " << r.status;
            // "COMMAND: " and then a reason.
            EXPECT_GT(r.err.size(), args[0].size() + 12) << what << ": " << r.err;
        }
    }
}

TEST(Cli_Failures, Every_Failure_Says_What_Failed_Before_Any_Text_Is_Loaded) {
    Temp_Dir dir;
    // The messages come from the text table: a command run first in a process,
    // with no table loaded yet, must load it rather than print empty reasons.
    struct Case {
        std::vector<std::string> args;
        std::string expected; // part of the message
    };
    const std::filesystem::path mixed = dir / "mixed";
    std::filesystem::create_directories(mixed / "bin");
    {
        // A good bank 1 of another build beside a bank 2 that does not match it.
        Write_File(mixed / "ParGen.xml", "<Par_Gen/>");
        ASSERT_EQ(Run_Cli({"compile", mixed.string()}).status, 0);
        Write_File(mixed / "bin" / "bank2.bin", std::string(48, '\0'));
    }
    Write_File(dir / "BACnet_Master_Access.xml", "<Other/>");
    const Case cases[] = {
        {{"compile", (dir / "no_such_dir").string()}, "no_such_dir"},
        {{"map", dir.path().string()}, "BACnet_Master_Access"},
        {{"inspect", mixed.string()}, "bank2.bin"},
    };
    for (const Case& c : cases) {
        Texts() = Text_Table();
        const test::Cli_Result r = Run_Cli(c.args);
        EXPECT_NE(r.status, 0) << c.args[0];
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args[0] << ": " << r.err;
        EXPECT_GT(r.err.size(), c.args[0].size() + 20) << c.args[0] << ": " << r.err;
    }
    Texts().Load_Default_Texts();
}

TEST(Cli_Failures, Control_Characters_Of_Names_Reach_The_Terminal_Written_Out) {
    Temp_Dir dir;
    std::string ede = EDE;
    // An escape sequence, a bell, a C1 control (U+009B) and a tab in the names.
    ede += "bi;1;Re\x07"
           "d\x1B[31m;3;11;x\xC2\x9B"
           "2J\tend;;;;N;N\n";
    Write_File(dir / "objects.csv", ede);
    const test::Cli_Result r = Run_Cli({"import-ede", "--list", (dir / "objects.csv").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(r.out.find('\x07'), std::string::npos);
    EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos);
    EXPECT_NE(r.out.find("Re\\x07d\\x1B[31m"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("x\\u009B2J\tend"), std::string::npos) << r.out;
    // Other text passes unchanged, the letters beyond ASCII included.
    Write_File(dir / "objects.csv", EDE + "bi;1;Gr\xC3\xBC\xC3\x9F"
                                          "e;3;12;x;;;;N;N\n");
    EXPECT_NE(Run_Cli({"import-ede", "--list", (dir / "objects.csv").string()})
                  .out.find("Gr\xC3\xBC\xC3\x9F"
                            "e"),
              std::string::npos);
}

} // namespace
} // namespace kt
