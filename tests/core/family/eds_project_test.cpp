// Collecting the PDOs and SDO server rows of the EDS file from the table files.

#include "family/canopen/eds_project.h"
#include "generator_test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

using test::Fixture;
using test::Read_File;
using test::Temp_Dir;
using test::Write_File;

// Loads the default texts before each test, as the refusals below are recognised by parts of their
// wording.
class Eds_Project : public testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
};

// Covers the whole path: both table files are collected into one input, and the bytes Eds_File
// makes from it must equal the stored EDS file.
TEST_F(Eds_Project, Table_Files_Give_The_Whole_File) {
    std::string error;
    const auto input =
        Collect_Eds_Input(Fixture("description_files/project/CANopen_PDO_Access.xml"),
                          Fixture("description_files/project/CANopen_SDO_Server.xml"), error);
    // Must be an ASSERT, because the optional is dereferenced below and that is undefined when it
    // is empty.
    ASSERT_TRUE(input.has_value()) << error;
    // The maker name and the time stamp are passed in as fixed values, so the output does not
    // depend on the clock or the machine.
    EXPECT_EQ(Eds_File(*input, "Testmaker", Eds_Stamp{2019, 7, 4, 13, 5}).Bytes,
              Read_File(Fixture("description_files/two_rx_one_tx.eds")));
}

// Absent table files are no error: the input is returned and leads to a valid file without their
// objects. A file that exists but has an element missing is refused instead.
TEST_F(Eds_Project, Missing_Files_Give_No_Pdos_And_No_Manufacturer_Objects) {
    Temp_Dir dir;
    std::string error;
    const auto input =
        Collect_Eds_Input(dir / "CANopen_PDO_Access.xml", dir / "CANopen_SDO_Server.xml", error);
    ASSERT_TRUE(input.has_value()) << error;
    EXPECT_EQ(Eds_File(*input, "Testmaker", Eds_Stamp{2019, 7, 4, 13, 5}).Bytes,
              Read_File(Fixture("description_files/no_tables.eds")));
}

// An unreadable COB-ID becomes 0 and a missing Dimension becomes 8, while " 3" is read as 3
// despite the leading space. The second row has no COB-ID at all and is collected all the same.
// The file none.xml does not exist, so no SDO rows are added.
TEST_F(Eds_Project, Pdo_Defaults_For_Cells_That_Are_No_Number) {
    Temp_Dir dir;
    Write_File(dir / "pdo.xml", "<R><Receive_PDO><row COB-ID=\"abc\"/><row Dimension=\" 3\"/>"
                                "</Receive_PDO><Transmit_PDO/></R>");
    std::string error;
    const auto input = Collect_Eds_Input(dir / "pdo.xml", dir / "none.xml", error);
    ASSERT_TRUE(input.has_value()) << error;
    ASSERT_EQ(input->Receive.size(), 2u);
    EXPECT_EQ(input->Receive[0].Cob_Id, 0);
    EXPECT_EQ(input->Receive[0].Dimension, 8);
    EXPECT_EQ(input->Receive[1].Dimension, 3);
}

TEST_F(Eds_Project, Table_Files_That_Cannot_Give_The_File_Are_Refused) {
    std::string many;
    // 31 rows are one more than the 30 PDOs allowed.
    for (int i = 0; i < 31; ++i) {
        many += "<row COB-ID=\"1\" Dimension=\"1\"/>";
    }
    struct Case {
        // Names the one file written for the case. The other stays absent, which is accepted, so
        // the error must come from this one.
        const char* Name; // pdo or sdo
        std::string Xml;
        std::string Message_Part;
    };
    // SDO cells are stricter than PDO cells: a missing NByte or an index such as "1a" without a
    // hexadecimal prefix is refused, not replaced by a default. Duplicates are found by value and
    // across both tables: 8192 equals 0x2000, and both 10 and $A are sub-index 0x0A, so SDO_Read
    // row 2 clashes with SDO_Write row 1.
    const Case cases[] = {
        {"pdo", "<R><Receive_PDO/></R>", "pdo.xml has no element Transmit_PDO"},
        {"pdo", "<R><Receive_PDO>", "pdo.xml"},
        {"pdo", "<R><Receive_PDO/><Transmit_PDO>" + many + "</Transmit_PDO></R>",
         "pdo.xml, Transmit_PDO: more than 30 PDOs"},
        {"pdo",
         "<R><Receive_PDO><row Dimension=\"1\"/><row Dimension=\"256\"/></Receive_PDO>"
         "<Transmit_PDO/></R>",
         "pdo.xml, Receive_PDO: the Dimension must be between 0 and 255 in row 2"},
        {"sdo", "<R><SDO_Read/></R>", "sdo.xml has no element SDO_Write"},
        {"sdo",
         "<R><SDO_Read/><SDO_Write><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"4\"/>"
         "<row Index=\"0x2000\" SubIndex=\"1a\" NByte=\"4\"/></SDO_Write></R>",
         "sdo.xml, SDO_Write: a number cannot be read in row 2"},
        {"sdo", "<R><SDO_Read><row Index=\"0x2000\" SubIndex=\"1\"/></SDO_Read><SDO_Write/></R>",
         "sdo.xml, SDO_Read: a number cannot be read in row 1"},
        // One object twice: both rows are named, and no file is written.
        {"sdo",
         "<R><SDO_Read><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"4\"/>"
         "<row Index=\"0x2000\" SubIndex=\"10\" NByte=\"4\"/></SDO_Read>"
         "<SDO_Write><row Index=\"8192\" SubIndex=\"$A\" NByte=\"2\"/></SDO_Write></R>",
         "Index 0x2000 sub-index 0x0A is given twice: sdo.xml, SDO_Read row 2 and sdo.xml, "
         "SDO_Write row 1."},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so no file of an earlier case is picked up.
        Temp_Dir dir;
        Write_File(dir / (std::string(c.Name) + ".xml"), c.Xml);
        std::string error;
        EXPECT_FALSE(Collect_Eds_Input(dir / "pdo.xml", dir / "sdo.xml", error).has_value())
            << c.Xml;
        EXPECT_NE(error.find(c.Message_Part), std::string::npos) << error;
    }
}

} // namespace
} // namespace kt
