// The EDE file reader refuses what is not a file or too big to be one, and turns
// running out of memory into a message.

#include "bacnet_access/ede_import.h"

#include "common/read_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kt {
namespace {

namespace fs = std::filesystem;
using test::Address_Sanitizer;
using test::Temp_Dir;

TEST(EDE_File, Fifo_Device_And_Oversized_Files_Are_Refused_At_Once) {
    Temp_Dir dir;
    const fs::path fifo = dir / "objects.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = dir / "huge.csv";
    test::Write_File(huge, "");
    fs::resize_file(huge, Size_Limit(Read_Kind::EDE) + 1);

    for (const fs::path& path : {fifo, fs::path("/dev/zero"), huge}) {
        std::vector<TBACnet_Var> list(2);
        std::string error;
        EXPECT_FALSE(Load_EDE_File(path, list, error)) << path;
        EXPECT_TRUE(list.empty());
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    std::vector<TBACnet_Var> list;
    std::string error;
    Load_EDE_File(huge, list, error);
    EXPECT_NE(error.find(Size_Text(Size_Limit(Read_Kind::EDE))), std::string::npos) << error;
}

TEST(EDE_File, Running_Out_Of_Memory_Gives_A_Message) {
    if (Address_Sanitizer) {
        GTEST_SKIP() << "an address space limit cannot be combined with AddressSanitizer";
    }
    // About 47 MB of objects read under a 400 MB address space limit.
    Temp_Dir dir;
    const fs::path file = dir / "big.csv";
    {
        std::string text = "# header\nPROJECT_NAME;Big\nV;1\nT;now\nA;me\nL;2.2\n"
                           "#mandatory;mandatory;mandatory;mandatory;mandatory;optional\n"
                           "# keyname;device obj.-instance;object-name;object-type;...\n";
        // Short lines: many objects for the size.
        const std::string line = "k;1;name;0;17;text\n";
        while (text.size() < 47'000'000) {
            text += line;
        }
        test::Write_File(file, text);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{400u << 20, 400u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        std::vector<TBACnet_Var> list;
        std::string error;
        const bool read = Load_EDE_File(file, list, error);
        // Read in full, or refused with the message: never an abort.
        const bool told = !read && error.find("memory") != std::string::npos &&
                          error.find(file.string()) != std::string::npos;
        ::_exit(read ? 0 : told ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 2) << "refused without the memory message";
}

} // namespace
} // namespace kt
