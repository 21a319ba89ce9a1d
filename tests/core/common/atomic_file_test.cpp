/*
 * Checks that an atomic write either replaces a file whole or leaves the old one as it was. The
 * tests write into a directory of their own, then look at the contents, the permission bits and
 * the number of entries, where a forgotten temporary file would show up. Failures are provoked by
 * a parent that is a plain file, by a folder without write permission and by a limit on file size.
 * The umask, the folder mode and the limit are put back as soon as the write is done, so that they
 * do not affect later steps.
 */
#include "common/atomic_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Counts direct entries only; the iterator skips "." and ".." and does not enter subfolders.
std::size_t Entries(const fs::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) {
        ++n;
    }
    return n;
}

mode_t Mode_Of(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mask removes the file type bits, so the result can be compared directly with a value
    // such as 0644.
    return st.st_mode & 07777;
}

TEST(AtomicFile, CreatesAndReplacesLeavingNoTemporaryFile) {
    kt::test::Temp_Dir dir;
    const fs::path file = dir / "ParGen.xml";
    // A fixed umask makes the expected mode independent of the environment: 0666 without the bits
    // of 022 is 0644.
    const mode_t old_mask = ::umask(022);
    ASSERT_TRUE(kt::Write_File_Atomic(file, "first"));
    ::umask(old_mask);
    EXPECT_EQ(kt::test::Read_File(file), "first");
    EXPECT_EQ(Mode_Of(file), 0644u); // an ordinary new file, not a private temporary

    ::chmod(file.c_str(), 0600);
    std::string error;
    ASSERT_TRUE(kt::Write_File_Atomic(file, std::string(100000, 'x'), &error)) << error;
    EXPECT_EQ(kt::test::Read_File(file), std::string(100000, 'x'));
    EXPECT_EQ(Mode_Of(file), 0600u); // the replaced file keeps its permissions
    EXPECT_EQ(Entries(dir.path()), 1u);
}

TEST(AtomicFile, FailsWithAMessageWhenTheFolderIsAFile) {
    kt::test::Temp_Dir dir;
    kt::test::Write_File(dir / "plain", "keep");
    const fs::path file = dir / "plain" / "bank1.bin";
    std::string error;
    // A path below a plain file cannot be opened, even by the superuser, so this case needs no
    // skip.
    EXPECT_FALSE(kt::Write_File_Atomic(file, "data", &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(kt::test::Read_File(dir / "plain"), "keep");
}

TEST(AtomicFile, KeepsTheOldFileWhenTheFolderIsNotWritable) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not stop the superuser";
    }
    kt::test::Temp_Dir dir;
    const fs::path file = dir / "Trelvan.xml";
    kt::test::Write_File(file, "old");
    ::chmod(dir.path().c_str(), 0555);
    // The folder is now read-only, so no new file can be created in it, although "old" itself is
    // still writable. Opening and overwriting the old file directly would therefore succeed and
    // fail this test.
    std::string error;
    EXPECT_FALSE(kt::Write_File_Atomic(file, "new", &error));
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(kt::test::Read_File(file), "old");
    EXPECT_FALSE(error.empty());
}

/// Limits the size of files this process may write, for one test.
class File_Size_Limit {
public:
    explicit File_Size_Limit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write call fail with an error that the code under test can report.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limited.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~File_Size_Limit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // The handler comes back after the limit, so no write can meet the low limit while the
        // signal is deadly again.
        std::signal(SIGXFSZ, old_handler_);
    }
    File_Size_Limit(const File_Size_Limit&) = delete;
    File_Size_Limit& operator=(const File_Size_Limit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
    bool ok_ = false;
};

// A write that fails half-way (here: the file size limit, which binds the
// superuser too) leaves the old file whole and no temporary file behind.
TEST(AtomicFile, KeepsTheOldFileWhenWritingFails) {
    kt::test::Temp_Dir dir;
    const fs::path file = dir / "bank2.bin";
    kt::test::Write_File(file, "old");
    std::string error;
    bool written = true;
    {
        // The block ends the limit before the checks, because it applies to every file the process
        // writes, test output included. With 16 bytes allowed out of 4096, the write starts and
        // then fails part of the way.
        File_Size_Limit limit(16);
        if (!limit.ok()) {
            GTEST_SKIP() << "cannot limit the file size";
        }
        written = kt::Write_File_Atomic(file, std::string(4096, 'n'), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(kt::test::Read_File(file), "old");
    EXPECT_EQ(Entries(dir.path()), 1u);
}

} // namespace
