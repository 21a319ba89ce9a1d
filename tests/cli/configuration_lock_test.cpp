// Two writers on one configuration: the second waits for the first, so no row
// is lost; one that cannot get the configuration in time changes nothing.

#include "cli_run.h"

#include "bacnet_access/access_tables.h"
#include "common/text.h"
#include "projects/configuration_lock.h"
#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace kt {
namespace {

using test::Read_File;
using test::Run_Cli;
using test::Temp_Dir;
using test::Write_File;

/// An EDE file of `count` Analog Inputs from instance `first` on.
std::string Ede_Of(int first, int count) {
    // These header lines stand before the first object. The last one names the columns in the
    // order in which the loop below fills them.
    std::string text = "# EDE\nPROJECT_NAME;P\nVERSION_OF_REFERENCEFILE;1\n"
                       "TIMESTAMP_OF_LAST_CHANGE;t\nAUTHOR_OF_LAST_CHANGE;a\n"
                       "VERSION_OF_LAYOUT;2.2\n"
                       "#mandatory;mandatory;mandatory;mandatory;mandatory\n"
                       "# keyname;device;name;type;instance;description\n";
    // The instance numbers run without gaps: Ede_Of(1, 30) gives 1 to 30 and Ede_Of(1001, 30)
    // gives 1001 to 1030, so two such files share no object and each row can be traced to its
    // file.
    for (int i = first; i < first + count; ++i) {
        text += "ai" + std::to_string(i) + ";1;T" + std::to_string(i) + ";0;" + std::to_string(i) +
                ";d;;;;N;N\n";
    }
    return text;
}

TEST(Configuration_Lock, Two_Imports_At_Once_Keep_Every_Row) {
    // A lost row depends on how the two writers interleave, so one good round proves little. Each
    // round starts again in a new folder.
    constexpr int Rounds = 12;
    constexpr int Objects = 30;
    for (int round = 0; round < Rounds; ++round) {
        Temp_Dir dir;
        Write_File(dir / "ParGen.xml",
                   "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type></Par_Gen>");
        Write_File(dir / "a.csv", Ede_Of(1, Objects));
        Write_File(dir / "b.csv", Ede_Of(1001, Objects));

        // Both children wait on the pipe and start together when it closes.
        int start[2];
        // No byte is ever written to this pipe. A read() on it blocks while some process holds the
        // write end open, and that makes it a starting gate.
        ASSERT_EQ(::pipe(start), 0);
        pid_t children[2];
        for (int k = 0; k < 2; ++k) {
            children[k] = ::fork();
            ASSERT_GE(children[k], 0);
            // The child must first close its own copy of the write end, or its read() would wait
            // for itself and never return.
            if (children[k] == 0) {
                ::close(start[1]);
                char c;
                [[maybe_unused]] const ssize_t n = ::read(start[0], &c, 1);
                // k chooses both the file and the device address, so the children differ in every
                // row they add. The child leaves through _exit, which skips the exit handlers and
                // the rest of the test run inherited from the parent.
                const test::Cli_Result r =
                    Run_Cli({"import-ede", (dir / (k == 0 ? "a.csv" : "b.csv")).string(),
                             dir.path().string(), "--device", k == 0 ? "10.0.0.1" : "10.0.0.2",
                             "--no-write"});
                ::_exit(r.status);
            }
        }
        ::close(start[0]);
        ::close(start[1]);
        // Both children must have ended before the tables are loaded, or the count below could be
        // taken between the two saves.
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // WEXITSTATUS has a meaning only after a normal exit; a child ended by a signal fails
            // here.
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
        }

        BACnet_Access_Tables tables;
        Load_BACnet_Access(dir.path(), tables);
        std::set<std::string> instances;
        const int rows = tables.read.Content_Rows(0);
        for (int r = 0; r < rows; ++r) {
            instances.insert(tables.read.Cell(r, Read_Col::Instance));
        }
        // The two checks work together: 60 rows show that neither import overwrote the other, and
        // 60 different instances show that no row was saved twice in place of a lost one.
        ASSERT_EQ(rows, 2 * Objects) << "round " << round;
        EXPECT_EQ(instances.size(), static_cast<std::size_t>(2 * Objects));
        EXPECT_TRUE(instances.count("1") && instances.count("1001"));
    }
}

TEST(Configuration_Lock, A_Writer_That_Cannot_Get_The_Configuration_Changes_Nothing) {
    // The expected message is built from the text table in this process, so the texts must be
    // loaded before Txt is called.
    Texts().Load_Default_Texts();
    Temp_Dir dir;
    Write_File(dir / "a.csv", Ede_Of(1, 2));
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type></Par_Gen>");
    const std::string before = Read_File(dir / "ParGen.xml");

    std::string message;
    // The lock stays in this variable until Release below, so each command in between meets a
    // configuration that is taken.
    std::optional<Configuration_Lock> held = Configuration_Lock::Take(dir.path(), message);
    ASSERT_TRUE(held) << message;
    // Another take waits, then names the configuration.
    EXPECT_FALSE(Configuration_Lock::Take(dir.path(), message, std::chrono::milliseconds(50)));
    std::string expected = Txt(Text_Configuration_In_Use);
    Replace_Arg(expected, "%1", dir.path().string());
    EXPECT_EQ(message, expected);

    // The commands wait their few seconds, then give up with status 1.
    test::Cli_Result r = Run_Cli(
        {"import-ede", (dir / "a.csv").string(), dir.path().string(), "--device", "10.0.0.1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "import-ede: " + expected + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / Access_File_Name));
    r = Run_Cli({"resave", dir.path().string(), "ParGen.xml"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "resave: " + expected + "\n");
    EXPECT_EQ(Read_File(dir / "ParGen.xml"), before);

    // The same import that failed above now succeeds, which shows that the held lock was the cause
    // of the refusal and not the input.
    held->Release();
    r = Run_Cli(
        {"import-ede", (dir / "a.csv").string(), dir.path().string(), "--device", "10.0.0.1"});
    EXPECT_EQ(r.status, 0) << r.err;

    // A folder that does not exist cannot be locked; the message says why.
    EXPECT_FALSE(Configuration_Lock::Take(dir / "none", message));
    // This is the system's own wording for ENOENT, so the reason has to be carried into the
    // message.
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
}

} // namespace
} // namespace kt
