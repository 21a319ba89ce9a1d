// Collecting the MIB entries from SNMP_Trap.xml.

#include "family/snmp/mib_project.h"
#include "generator_test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

using test::Fixture;
using test::Read_File;
using test::Temp_Dir;
using test::Test_Maker;
using test::Write_File;

// Collects the enabled rows of an SNMP_Trap.xml into MIB entries and passes them on to the MIB
// writer. Where entries are expected, they are mostly judged by the bytes of the module they give,
// compared with a stored file. Where the file is refused, the result is empty and the error text
// says why, with the default texts loaded beforehand for its wording.
class Mib_Project : public testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
};

TEST_F(Mib_Project, Enabled_Rows_Numbered_Without_Gaps_Give_The_Whole_File) {
    std::string error;
    const auto entries =
        Collect_Mib_Entries(Fixture("description_files/project/SNMP_Trap.xml"), error);
    ASSERT_TRUE(entries.has_value()) << error;
    // The stored file is the one the Mib_Writer tests compare with entries built by hand, so
    // collecting from XML must lead to exactly the same module.
    EXPECT_EQ(Mib_File(*entries, Test_Maker()).Bytes,
              Read_File(Fixture("description_files/two_read_two_write.mib")));
}

TEST_F(Mib_Project, No_File_Or_Only_Disabled_Rows_Give_The_Fixed_Part) {
    Temp_Dir dir;
    const std::string fixed = Read_File(Fixture("description_files/fixed_part.mib"));
    std::string error;
    // A missing file counts as a project without entries, not as an error.
    auto entries = Collect_Mib_Entries(dir / "SNMP_Trap.xml", error);
    ASSERT_TRUE(entries.has_value()) << error;
    EXPECT_EQ(Mib_File(*entries, Test_Maker()).Bytes, fixed);

    // Enable is taken strictly here: " Y" with a leading blank does not switch the row on, so both
    // tables come out empty.
    Write_File(dir / "SNMP_Trap.xml",
               "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"N\" Description=\"a\"/>"
               "<row Enable=\" Y\" Description=\"b\"/></SNMP_Trap_Read>"
               "<SNMP_Trap_Write><row Enable=\"no\"/></SNMP_Trap_Write></SNMP_Trap>");
    entries = Collect_Mib_Entries(dir / "SNMP_Trap.xml", error);
    ASSERT_TRUE(entries.has_value()) << error;
    EXPECT_EQ(Mib_File(*entries, Test_Maker()).Bytes, fixed);
}

TEST_F(Mib_Project, Files_That_Cannot_Give_Entries_Are_Refused) {
    // Gives each row its own description, d0, d1 and so on, so that the number of rows is what
    // decides and not a name used twice.
    auto rows = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s += "<row Enable=\"Y\" Description=\"d" + std::to_string(i) + "\"/>";
        }
        return s;
    };
    struct Case {
        std::string Xml;
        std::string Message_Part; // empty: accepted
    };
    // Both table elements must be present, even if empty. The limit of 256 is for each table and
    // counts enabled rows only: 257 enabled rows are refused, while 256 enabled and one disabled
    // row pass, though they are 257 rows too. For the XML that breaks off, only the file name is
    // looked for in the message.
    const Case cases[] = {
        {"<SNMP_Trap><SNMP_Trap_Read/></SNMP_Trap>", "the element \"SNMP_Trap_Write\" is missing"},
        {"<SNMP_Trap><SNMP_Trap_Write/></SNMP_Trap>", "the element \"SNMP_Trap_Read\" is missing"},
        {"<SNMP_Trap><SNMP_Trap_Read>", "SNMP_Trap.xml"},
        {"<SNMP_Trap><SNMP_Trap_Read/><SNMP_Trap_Write>" + rows(257) + "</SNMP_Trap_Write></SNMP_Trap>",
         ", SNMP_Trap_Write: more than 256 enabled rows"},
        {"<SNMP_Trap><SNMP_Trap_Read>" + rows(256) + "<row Enable=\"N\"/></SNMP_Trap_Read>"
         "<SNMP_Trap_Write/></SNMP_Trap>",
         ""},
    };
    Temp_Dir dir;
    for (const Case& c : cases) {
        Write_File(dir / "SNMP_Trap.xml", c.Xml);
        std::string error;
        const auto entries = Collect_Mib_Entries(dir / "SNMP_Trap.xml", error);
        if (c.Message_Part.empty()) {
            ASSERT_TRUE(entries.has_value()) << error;
            EXPECT_EQ(entries->Read.size(), 256u);
            // The descriptions count from 0, so d255 as the last entry shows that the order of the
            // file is kept and the disabled row left out.
            EXPECT_EQ(entries->Read.back().Description, "d255");
        } else {
            // Only the start of the XML is printed, because the case with 257 rows would flood the
            // output.
            EXPECT_FALSE(entries.has_value()) << c.Xml.substr(0, 60);
            EXPECT_NE(error.find(c.Message_Part), std::string::npos) << error;
        }
    }
}

TEST_F(Mib_Project, A_Name_Given_Twice_Gives_No_Module) {
    // Rows are counted as the file holds them, disabled ones included: the
    // enabled read row "countin" is row 2.
    Temp_Dir dir;
    Write_File(dir / "SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>"
                                      "<row Enable=\"N\" Type=\"Int\" Description=\"a\"/>"
                                      "<row Enable=\"Y\" Type=\"Int\" Description=\"countin\"/>"
                                      "</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>");
    std::string error;
    EXPECT_FALSE(Collect_Mib_Entries(dir / "SNMP_Trap.xml", error).has_value());
    EXPECT_EQ(error, "SNMP Read row 2: the description \"countin\" is a name the MIB module "
                     "already gives one of its fixed objects; choose another one.");
}

} // namespace
} // namespace kt
