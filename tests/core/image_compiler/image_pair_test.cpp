// The two images are written and checked as a pair.

#include "image_compiler/bank_pair.h"

#include "image_fixture.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kt;
using namespace kt::test;

namespace {

namespace fs = std::filesystem;

// Instances count from 0, so Rows(2) gives two enabled rows with Instance 0 and 1.
std::string Rows(int n) {
    std::string rows;
    for (int i = 0; i < n; ++i) {
        rows += R"(<row Enable="Y" Instance=")" + std::to_string(i) + R"("/>)";
    }
    return rows;
}

std::string Images_Of(int read_rows) {
    Project p(Par_Gen_Xml("<BACnet_Master_Type>0</BACnet_Master_Type>"),
              Access_Xml(Rows(read_rows), ""));
    const Compile_Result r = Compile_Project(p.dir.path());
    // A non-fatal check is used because the fatal ASSERT macros return without a value and so
    // cannot stand in a function that returns a string.
    EXPECT_TRUE(r.ok) << r.error;
    return Read_File(Bank1_Path(p.dir.path())) + Read_File(Bank2_Path(p.dir.path()));
}

class Bank_Pair_Test : public testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
};

TEST_F(Bank_Pair_Test, ACompiledPairMatchesAndMixedOrDamagedPairsAreRefused) {
    const std::string two = Images_Of(2);   // bank 1 + 2 records
    const std::string three = Images_Of(3); // bank 1 + 3 records
    // Bank 1 takes the first 2048 bytes of the joined text and bank 2 all the rest, so both parts
    // can be cut out and recombined across the two builds.
    const std::string bank1_two = two.substr(0, 2048);
    const std::string bank2_three = three.substr(2048);
    std::string bad_sum = bank1_two;
    bad_sum[100] = static_cast<char>(bad_sum[100] ^ 1);

    const std::string two_bank2 = two.substr(2048);
    const std::string three_bank1 = three.substr(0, 2048);
    // The truncated case reuses the contents of bank 2, 2 records of 48 bytes, as a bank 1 that is
    // far shorter than 2048 bytes.
    const struct {
        const char* what;
        const std::string* bank1; // nullptr: no file
        const std::string* bank2;
        int text; // 0: the pair is good
    } cases[] = {
        {"compiled together", &bank1_two, &two_bank2, 0},
        {"bank 1 of another build", &three_bank1, &two_bank2, Text_Pair_Mismatch},
        {"bank 2 of another build", &bank1_two, &bank2_three, Text_Pair_Mismatch},
        {"bank 1 checksum wrong", &bad_sum, &two_bank2, Text_Pair_Bad_Bank1},
        {"bank 1 truncated", &two_bank2, &two_bank2, Text_Pair_Bad_Bank1},
        {"bank 1 missing", nullptr, &two_bank2, Text_Pair_Unusable},
        {"bank 2 missing", &bank1_two, nullptr, Text_Pair_Unusable},
    };
    for (const auto& c : cases) {
        Temp_Dir dir;
        if (c.bank1) {
            Write_File(dir / "bank1.bin", *c.bank1);
        }
        if (c.bank2) {
            Write_File(dir / "bank2.bin", *c.bank2);
        }
        const std::string message = Check_Bank_Pair(dir.path());
        if (c.text == 0) {
            EXPECT_EQ(message, "") << c.what;
            continue;
        }
        // A refusal starts with the general text (rfind at position 0 is a prefix test) and also
        // holds the specific reason and the Text_Pair_Compile text.
        EXPECT_EQ(message.rfind(Txt(Text_Pair_Unusable), 0), 0u) << c.what << ": " << message;
        EXPECT_NE(message.find(Txt(c.text)), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(Txt(Text_Pair_Compile)), std::string::npos) << c.what;
    }
}

TEST_F(Bank_Pair_Test, SavingReplacesBothAndRemovesLeftoversOfDeadSaves) {
    Project p(Par_Gen_Xml(""), Access_Xml(Rows(4), ""));
    const fs::path bin = p.dir / "bin";
    // Project has already made this folder; create_directory then returns false without raising an
    // error.
    fs::create_directory(bin);
    // A process that has ended, one that runs (this one's parent), and files that
    // only look alike.
    const pid_t dead = ::fork();
    // The child leaves through _exit so that it runs neither the remaining tests nor the exit
    // handlers and destructors that belong to the parent.
    if (dead == 0) {
        ::_exit(0);
    }
    // The child has to be reaped before the save: until waitpid returns it is a zombie, and its
    // process id still counts as existing.
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const std::string gone = ".bank2.bin." + std::to_string(dead) + ".12345.0.tmp";
    const std::string alive = ".bank2.bin." + std::to_string(::getppid()) + ".12345.0.tmp";
    // Each name misses the pattern: no numbers, no .tmp ending, letters where the process id
    // belongs, no leading dot.
    const char* others[] = {".bank2.bin.tmp", ".notes.txt", ".x.abc.1.2.tmp", "keep.1.2.3.tmp"};
    Write_File(bin / gone, std::string(5000, 'x'));
    Write_File(bin / alive, "y");
    for (const char* o : others) {
        Write_File(bin / o, "z");
    }

    Bank_Compiler c;
    ASSERT_TRUE(c.Create_Banks(p.Sources())) << c.Error();
    std::string error;
    ASSERT_TRUE(c.Save_Banks(p.dir.path(), &error)) << error;

    EXPECT_EQ(Check_Bank_Pair(bin), "");
    EXPECT_EQ(fs::file_size(Bank2_Path(p.dir.path())), 4u * 48u);
    EXPECT_FALSE(fs::exists(bin / gone));
    EXPECT_TRUE(fs::exists(bin / alive));
    for (const char* o : others) {
        EXPECT_TRUE(fs::exists(bin / o)) << o;
    }
}

TEST_F(Bank_Pair_Test, OversizedOrSpecialSourcesStopTheBuildWithAMessage) {
    for (const char* name : {"ParGen.xml", "BACnet_Master_Access.xml"}) {
        Project p(Par_Gen_Xml(""), Access_Xml("", ""));
        const fs::path file = p.dir / name;
        // This sets the length to 100 GiB, on file systems with sparse files without using that
        // much disk space.
        fs::resize_file(file, std::uintmax_t{100} << 30);
        const Compile_Result r = Compile_Project(p.dir.path());
        EXPECT_FALSE(r.ok) << name;
        EXPECT_NE(r.error.find(file.string()), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("4 MiB"), std::string::npos) << r.error;
        EXPECT_FALSE(fs::exists(Bank1_Path(p.dir.path())));
    }
    Project p(Par_Gen_Xml(""), "");
    // Project got an empty access text, so this path is still free; mkfifo fails when the name
    // exists. A plain blocking open of a FIFO for reading waits for a writer, so the build has to
    // notice the file type without hanging.
    const fs::path fifo = p.dir / "BACnet_Master_Access.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Compile_Result r = Compile_Project(p.dir.path());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("not a regular file"), std::string::npos) << r.error;
}

} // namespace
