// A command that runs out of memory after its input was read ends with the
// tool's one-line message and status 1, not with an abort.

#include "bacnet_access/access_tables.h"
#include "cli_run.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kt {
namespace {

using test::Address_Sanitizer;

/// The address space this process uses now, in bytes (0 when unknown).
std::size_t Address_Space_In_Use() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) {
            return std::stoull(line.substr(7)) * 1024; // "VmSize:  1234 kB"
        }
    }
    return 0;
}

TEST(Cli_Out_Of_Memory, A_Command_Ends_With_The_Message_And_Status_1) {
    if (Address_Sanitizer) {
        GTEST_SKIP() << "AddressSanitizer's allocator stops the process on a failed allocation "
                        "instead of throwing std::bad_alloc, and its shadow memory does not fit "
                        "under an address space limit";
    }
    // 2 million short objects (20 MB). "--list --only" holds the whole listing
    // (about 46 MB) until every named object was found; the limit leaves room to
    // read the file but not for the listing, so the allocation fails in the
    // command itself, behind the file reader.
    test::Temp_Dir dir;
    const std::filesystem::path file = dir / "many.csv";
    {
        std::string text = "# objects\nPROJECT_NAME;Many\nV;1\nT;now\nA;me\nL;2.2\n"
                           "#mandatory;mandatory;mandatory;mandatory;mandatory;optional\n"
                           "# keyname;device obj.-instance;object-name;object-type;...\n";
        const std::string line = "k;1;n;0;1\n";
        text.reserve(20'000'100);
        while (text.size() < 20'000'000) {
            text += line;
        }
        test::Write_File(file, text);
    }

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        const std::size_t in_use = Address_Space_In_Use();
        if (in_use == 0) {
            ::_exit(100);
        }
        const rlimit limit{in_use + (48u << 20), in_use + (48u << 20)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(101);
        }
        const test::Cli_Result r = test::Run_Cli(
            {"import-ede", "--list", "--only", "0:1", file.string(), dir.path().string()});
        // What was printed, for the parent: the error text, then whether any of
        // the listing reached the standard output.
        const std::string report = r.err + (r.out.empty() ? "" : "[listing printed]");
        [[maybe_unused]] const ssize_t n = ::write(pipe_fds[1], report.data(), report.size());
        ::_exit(r.status);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_LT(WEXITSTATUS(status), 100) << "the limit could not be set";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(report, "kt30418-cli import-ede: not enough memory to complete the command\n");
}

/// Runs the tool in a child process whose address space may grow by `room`
/// bytes; its status (or 100 and more when the limit could not be set) and what
/// it printed on stderr.
std::pair<int, std::string> Run_Limited(const std::vector<std::string>& args, std::size_t room) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        return {102, {}};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        // Free memory the earlier tests left mapped would otherwise be room too.
        ::malloc_trim(0);
        const std::size_t in_use = Address_Space_In_Use();
        if (in_use == 0) {
            ::_exit(100);
        }
        const rlimit limit{in_use + room, in_use + room};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(101);
        }
        const test::Cli_Result r = test::Run_Cli(args);
        [[maybe_unused]] const ssize_t n = ::write(pipe_fds[1], r.err.data(), r.err.size());
        ::_exit(r.status);
    }
    ::close(pipe_fds[1]);
    std::string err;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
        err.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return {103, {}};
    }
    if (!WIFEXITED(status)) {
        return {200 + WTERMSIG(status), err};
    }
    return {WEXITSTATUS(status), err};
}

TEST(Cli_Out_Of_Memory, An_Import_Keeps_Only_What_The_Tables_Take) {
    if (Address_Sanitizer) {
        GTEST_SKIP() << "AddressSanitizer cannot run under an address space limit";
    }
    // 2 million objects (20 MB): a list of them all would take far more than the
    // file; the import needs little beyond the file itself.
    test::Temp_Dir dir;
    const std::filesystem::path file = dir / "many.csv";
    {
        std::string text = "# objects\nPROJECT_NAME;Many\nV;1\nT;now\nA;me\nL;2.2\n"
                           "#mandatory;mandatory;mandatory;mandatory;mandatory;optional\n"
                           "# keyname;device obj.-instance;object-name;object-type;...\n";
        const std::string line = "k;1;n;0;1\n";
        text.reserve(20'000'100);
        while (text.size() < 20'000'000) {
            text += line;
        }
        test::Write_File(file, text);
    }
    test::Write_File(dir / "ParGen.xml", "<Par_Gen/>");
    const std::vector<std::string> args{"import-ede", file.string(), dir.path().string(),
                                        "--device", "10.0.0.2"};

    // Room for the file and 64 MiB: the import completes.
    auto [status, err] = Run_Limited(args, 20'000'000 + (64u << 20));
    ASSERT_LT(status, 100) << "the limit could not be set, or a signal: " << status;
    EXPECT_EQ(status, 0) << err;
    BACnet_Access_Tables tables;
    Load_BACnet_Access(dir.path(), tables);
    EXPECT_EQ(tables.read.Content_Rows(0), 360); // 1440 bytes of 4-byte values
    const std::string saved = test::Read_File(dir / "BACnet_Master_Access.xml");

    // Not even room for the file: a message and status 1, and nothing changes.
    std::tie(status, err) = Run_Limited(args, 8u << 20);
    ASSERT_LT(status, 100) << "the limit could not be set, or a signal: " << status;
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("memory"), std::string::npos) << err;
    EXPECT_EQ(test::Read_File(dir / "BACnet_Master_Access.xml"), saved);
}

} // namespace
} // namespace kt
