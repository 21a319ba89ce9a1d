/*
 * Checks that kt::Read_File_Bytes turns away pipes, devices, folders and oversized files, and that
 * the XML and text readers show the same refusals. Each case works in a temporary folder or on a
 * system path. A refusal has to carry the path and the reason in its error text. Whether the file
 * was absent comes back through a separate flag, because an absent file and an unusable one are
 * handled differently by callers.
 */
#include "common/read_file.h"
#include "common/text.h"
#include "common/xml.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A file of `size` bytes that takes no room on disk.
void Sparse_File(const fs::path& path, std::uint64_t size) {
    // resize_file needs a file that exists, so an empty one is written first; the bytes it then
    // adds read as zeros.
    kt::test::Write_File(path, "");
    fs::resize_file(path, size);
}

TEST(ReadFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
    kt::test::Temp_Dir dir;
    const fs::path fifo = dir / "pipe";
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path path;
        const char* says;
    };
    const Case cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir.path(), "folder"},
    };
    for (const Case& c : cases) {
        for (const kt::Read_Kind kind : {kt::Read_Kind::Xml, kt::Read_Kind::EDE}) {
            std::string error;
            // Starts as true so that the check below passes only when the reader itself writes
            // false; these paths do exist.
            bool missing = true;
            EXPECT_FALSE(kt::Read_File_Bytes(c.path, kind, &error, &missing)) << c.path;
            EXPECT_FALSE(missing) << c.path;
            EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
    std::string error;
    bool missing = false;
    EXPECT_FALSE(kt::Read_File_Bytes(dir / "none", kt::Read_Kind::Xml, &error, &missing));
    EXPECT_TRUE(missing);
}

TEST(ReadFile, SizeIsCheckedAgainstTheKindsLimitBeforeReading) {
    kt::test::Temp_Dir dir;
    // Far beyond memory: must be refused from its size alone.
    const fs::path huge = dir / "huge";
    // 100 << 30 is 107374182400, too large for a 32-bit int, hence the 64-bit operand.
    Sparse_File(huge, std::uint64_t{100} << 30);
    for (const kt::Read_Kind kind :
         {kt::Read_Kind::Xml, kt::Read_Kind::Language, kt::Read_Kind::Text, kt::Read_Kind::EDE,
          kt::Read_Kind::Image, kt::Read_Kind::Data}) {
        std::string error;
        EXPECT_FALSE(kt::Read_File_Bytes(huge, kind, &error));
        EXPECT_NE(error.find(huge.string()), std::string::npos) << error;
        EXPECT_NE(error.find(kt::Size_Text(kt::Size_Limit(kind))), std::string::npos) << error;
    }

    // Exactly at the limit is read; one byte more is not.
    const std::uint64_t limit = kt::Size_Limit(kt::Read_Kind::Xml);
    const fs::path at = dir / "at";
    Sparse_File(at, limit);
    const auto bytes = kt::Read_File_Bytes(at, kt::Read_Kind::Xml);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), limit);
    // The limit of 4 MiB is 4194304 bytes, so the same file now has 4194305.
    Sparse_File(at, limit + 1);
    std::string error;
    EXPECT_FALSE(kt::Read_File_Bytes(at, kt::Read_Kind::Xml, &error));
    EXPECT_NE(error.find("4 MiB"), std::string::npos) << error;

    // The limits the readers rely on.
    EXPECT_GE(kt::Size_Limit(kt::Read_Kind::EDE), std::uint64_t{200} * 1000 * 1000);
    EXPECT_GE(kt::Size_Limit(kt::Read_Kind::Image), std::uint64_t{1024} * 48);
}

TEST(ReadFile, TheXmlAndTextReadersUseTheChecks) {
    kt::test::Temp_Dir dir;
    const fs::path huge = dir / "ParGen.xml";
    Sparse_File(huge, std::uint64_t{100} << 30);
    const fs::path fifo = dir / "fifo.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {huge, fifo, fs::path("/dev/zero")}) {
        pugi::xml_document doc;
        std::string error;
        bool missing = true;
        EXPECT_FALSE(kt::Load_Xml_File(path, doc, error, &missing)) << path;
        EXPECT_FALSE(missing) << path; // present: the caller must not take the defaults
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;

        // The XML reader has put the path into this text; without the clear, the next search could
        // succeed on the old message.
        error.clear();
        EXPECT_FALSE(kt::Read_Text_Lines(path, kt::Read_Kind::Language, &error)) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
}

TEST(ReadFile, SizeTextNamesTheUnit) {
    EXPECT_EQ(kt::Size_Text(4u << 20), "4 MiB");
    EXPECT_EQ(kt::Size_Text(64u << 10), "64 KiB");
    EXPECT_EQ(kt::Size_Text(2048), "2 KiB");
    // 1000 is not a whole number of KiB, so it stays in bytes.
    EXPECT_EQ(kt::Size_Text(1000), "1000 bytes");
}

} // namespace
