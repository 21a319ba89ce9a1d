// inspect of a folder checks the image pair; files that are too big or not files
// are refused with a message and status 1, never read.

#include "cli_run.h"

#include "image_compiler/bank_pair.h"
#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using kt::test::Run_Cli;
using kt::test::Temp_Dir;
using kt::test::Write_File;

bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// Copies the contents of the fixture, with subfolders, straight into the existing folder, so that
// compile can write its results there without touching the fixture.
void Copy_Fixture(const std::string& name, const Temp_Dir& dir) {
    fs::copy(kt::test::Fixture("image_compiler/" + name), dir.path(),
             fs::copy_options::recursive);
}

TEST(Cli_Inspect_Folder, ShowsAMatchingPairAndRefusesAMixedOne) {
    kt::Texts().Load_Default_Texts();
    Temp_Dir dir;
    Copy_Fixture("two_read_one_write", dir);
    // This run creates bin with bank1.bin and bank2.bin. Everything below inspects or damages that
    // pair.
    ASSERT_EQ(Run_Cli({"compile", dir.path().string()}).status, kt::cli::Exit_Ok);

    // The configuration folder and its bin folder must both lead to the same pair.
    for (const fs::path& folder : {dir.path(), dir / "bin"}) {
        auto r = Run_Cli({"inspect", folder.string()});
        ASSERT_EQ(r.status, kt::cli::Exit_Ok) << r.err;
        EXPECT_TRUE(Contains(r.out, "Checksum: stored")) << r.out;
        EXPECT_TRUE(Contains(r.out, "3 records")) << r.out;
        r = Run_Cli({"inspect", "--json", folder.string()});
        ASSERT_EQ(r.status, kt::cli::Exit_Ok) << r.err;
        EXPECT_TRUE(Contains(r.out, "\"bank1\": {\"file\": ")) << r.out;
        EXPECT_TRUE(Contains(r.out, "\"bank2\": {\"file\": ")) << r.out;
        EXPECT_TRUE(Contains(r.out, "\"record_count\": 3,")) << r.out;
    }

    // Bank 2 of another build: two records where bank 1 counts three.
    Write_File(dir / "bin/bank2.bin", std::string(2 * 48, '\0'));
    // The replaced file has 96 bytes, which at 48 bytes a record makes two records.
    auto r = Run_Cli({"inspect", dir.path().string()});
    EXPECT_EQ(r.status, 4);
    // Nothing of the pair is shown on stdout, so a reader of the output cannot take half a result
    // for a good one.
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_TRUE(Contains(r.err, kt::Txt(kt::Text_Pair_Mismatch))) << r.err;
    // Each image alone is still shown.
    EXPECT_EQ(Run_Cli({"inspect", (dir / "bin/bank2.bin").string()}).status, kt::cli::Exit_Ok);

    // With one image gone there is no pair to compare. The status is the same as for a mismatch,
    // but the message names the absent file.
    fs::remove(dir / "bin/bank1.bin");
    r = Run_Cli({"inspect", (dir / "bin").string()});
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(Contains(r.err, "bank1.bin")) << r.err;
}

TEST(Cli_Files, HugeOrSpecialFilesAreRefusedWithStatusOne) {
    Temp_Dir dir;
    Copy_Fixture("two_read_one_write", dir);
    const fs::path par_gen = dir / "ParGen.xml";
    // This makes the file 100 GiB long without writing data; on common file systems it takes up
    // almost no disk space. The 64-bit type is needed because 100 << 30 does not fit in an int.
    fs::resize_file(par_gen, std::uintmax_t{100} << 30);
    auto r = Run_Cli({"compile", dir.path().string()});
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_TRUE(Contains(r.err, par_gen.string()) && Contains(r.err, "4 MiB")) << r.err;

    // Opening a pipe for reading blocks until a writer comes, and none ever does. A command that
    // opened it before looking at the file type would hang the test.
    const fs::path fifo = dir / "objects.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    r = Run_Cli({"import-ede", fifo.string(), dir.path().string(), "--device", "1", "--list"});
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_TRUE(Contains(r.err, "not a regular file")) << r.err;

    // The three would block, be far too long or never end: /dev/zero delivers bytes without limit.
    for (const fs::path& image : {fifo, par_gen, fs::path("/dev/zero")}) {
        r = Run_Cli({"inspect", image.string()});
        EXPECT_EQ(r.status, kt::cli::Exit_Failure) << image;
        EXPECT_TRUE(Contains(r.err, image.string())) << r.err;
    }
}

} // namespace
