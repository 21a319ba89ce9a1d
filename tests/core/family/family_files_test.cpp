// Every family file kind over a realistic file of its own: it loads whole,
// passes the window's checks, and saves back byte for byte.

#include "family/family_files.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "texts/text_table.h"

namespace kt::family {
namespace {

TEST(Family_Files, RealisticFilesLoadCheckAndResaveUnchanged) {
    Texts().Load_Default_Texts();
    ASSERT_FALSE(File_Kinds().empty());
    const kt::test::Temp_Dir dir;
    for (const File_Kind& kind : File_Kinds()) {
        const File& f = kind.file();
        EXPECT_EQ(Find_File_Kind(f.file_name), &kind);
        const auto path = kt::test::Fixture("family/plant/" + f.file_name);
        File_Data data;
        const Load_Result r = kind.load ? kind.load(path, data) : Load_File(f, path, data);
        ASSERT_TRUE(r.file_found) << f.file_name;
        EXPECT_EQ(r.status, Load_Result::Status::Loaded) << f.file_name << ": " << r.message;
        EXPECT_EQ(kind.check(data), "") << f.file_name;
        if (kind.save) {
            const auto copy = dir.path() / f.file_name;
            ASSERT_TRUE(kind.save(data, copy, nullptr)) << f.file_name;
            EXPECT_EQ(kt::test::Read_File(copy), kt::test::Read_File(path)) << f.file_name;
        } else {
            EXPECT_EQ(File_Text(f, data), kt::test::Read_File(path)) << f.file_name;
        }
    }
    EXPECT_EQ(Find_File_Kind("ParGen.xml"), nullptr);
    EXPECT_EQ(Find_File_Kind("snmp_trap.xml"), nullptr);
}

} // namespace
} // namespace kt::family
