/*
 * Exercises the BACnet read and write tables: their columns, and how they are loaded from and
 * saved to XML. A table has a fixed 512 rows, and its content ends at the first row whose key
 * column is blank; the BACnet type decides which column is the key. Saving writes just those
 * content rows, and loading starts from a table in its new state, so a failed load leaves no old
 * cells behind. The last tests add the BACnet type read from ParGen.xml and the load of a whole
 * project folder.
 */
#include "bacnet_access/access_tables.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "texts/text_table.h"

namespace kt {
namespace {

using test::Read_File;
using test::Temp_Dir;
using test::Write_File;

// The default texts are loaded before each test because messages are compared with Txt. googletest
// builds a new fixture object per test, so each one also gets its own dir.
class Access_Tables : public ::testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
    Temp_Dir dir;
};

// Fills the key columns of both kinds, Device and Object_Type, plus two cells derived from the
// zero-based row: row 1 gets instance "1" and mnemonic "m1", so a row can be recognised after a
// round trip. Other cells keep their new state.
void Fill_Read_Row(Access_Table& t, int row, const std::string& device, const std::string& type) {
    t.Cell(row, Read_Col::Device) = device;
    t.Cell(row, Read_Col::Object_Type) = type;
    t.Cell(row, Read_Col::Instance) = std::to_string(row);
    t.Cell(row, Read_Col::Mnemonic) = "m" + std::to_string(row);
}

TEST_F(Access_Tables, New_State_And_Column_Metadata) {
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    ASSERT_EQ(read.Column_Count(), 18);
    ASSERT_EQ(write.Column_Count(), 22);
    // Row 511 is the last of 512. A new row is enabled but its Swap cell is empty, which is not
    // the same as the "N" that missing_value gives below.
    EXPECT_EQ(read.Cell(511, Read_Col::Enable), "Y");
    EXPECT_EQ(read.Cell(0, Read_Col::Swap), "");
    EXPECT_EQ(write.Column_Index("Data_Type"), Write_Col::Data_Type);
    EXPECT_EQ(write.Column_Index("IntToFloat"), Write_Col::IntToFloat);
    // An unknown name gives -1, so a caller must check the result before using it as a column.
    EXPECT_EQ(read.Column_Index("N"), -1);
    // missing_value is what a load puts in the cell when the attribute is absent from the file.
    EXPECT_EQ(Read_Columns()[Read_Col::Swap].missing_value, "N");
    EXPECT_EQ(Write_Columns()[Write_Col::OnTimer].editor, Editor_Kind::Check_Box);
    EXPECT_EQ(List_Items(Write_Columns()[Write_Col::Object_Type].list).size(), 9u);
    EXPECT_EQ(List_Items(Read_Columns()[Read_Col::Position].list).size(), 1440u);
    // The BACnet type changes the header text of the device column: 609 for type 0 and 610 for
    // type 1 in the read table.
    EXPECT_EQ(Device_Header_Text(Access_Kind::Read, 0), 609);
    EXPECT_EQ(Device_Header_Text(Access_Kind::Read, 1), 610);
    EXPECT_EQ(Device_Header_Text(Access_Kind::Write, 1), 622);
    // Type 1 rows are keyed by the device, type 2 rows by the object type.
    EXPECT_EQ(Key_Column(Access_Kind::Write, 1), Write_Col::Device);
    EXPECT_EQ(Key_Column(Access_Kind::Write, 2), Write_Col::Object_Type);
}

TEST_F(Access_Tables, Save_Stops_At_The_First_Empty_Key_And_Keeps_Cells_Untrimmed) {
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    Fill_Read_Row(read, 0, " 10.0.0.1", "Analog Input");
    Fill_Read_Row(read, 1, "10.0.0.2", "Analog Input");
    Fill_Read_Row(read, 2, "   ", "Analog Input"); // blanks only: empty key
    // Rows 3 and 4 have keys but lie behind the blank key of row 2, so they must not reach the
    // file.
    Fill_Read_Row(read, 3, "10.0.0.4", "Analog Input");
    Fill_Read_Row(read, 4, "10.0.0.5", "Analog Input");
    const auto file = dir / "BACnet_Master_Access.xml";
    std::string error;
    ASSERT_TRUE(Save_Access_File(file, read, write, 0, error)) << error;
    const std::string text = Read_File(file);
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    EXPECT_NE(text.find("IP_Address_Slave_ID=\" 10.0.0.1\""), std::string::npos);
    // The version comment stands after the root element, not inside it.
    EXPECT_NE(text.find("</BACnet_Master_Access>\n<!--SW_VERSION = 1.203-->"), std::string::npos);
    // All attributes in order, also the empty ones.
    EXPECT_NE(text.find("<row Enable=\"Y\" IP_Address_Slave_ID=\" 10.0.0.1\" "
                        "Object_Type=\"Analog Input\" Instance=\"0\" Property=\"\" NumByte=\"\" "
                        "Enable_Destination=\"\" Destination_Network=\"\" "
                        "Destination_Length=\"\" Destination_Address=\"\" PollTime=\"\" "
                        "MaxError=\"\" Position=\"\" StartBit=\"\" Swap=\"\" FloatToInt=\"\" "
                        "MultiplicationFactor=\"\" Mnemonic=\"m0\" />"),
              std::string::npos)
        << text;

    Access_Table r2(Access_Kind::Read);
    Access_Table w2(Access_Kind::Write);
    ASSERT_TRUE(Load_Access_File(file, r2, w2, error)) << error;
    // Rows 0 and 1 come back; the blank key in row 2 ended the save. The leading blank of row 0
    // survives, so trimming serves to judge the key and does not change the cell.
    EXPECT_EQ(r2.Content_Rows(0), 2);
    EXPECT_EQ(r2.Cell(0, Read_Col::Device), " 10.0.0.1");
    EXPECT_EQ(r2.Cell(1, Read_Col::Mnemonic), "m1");
    // A row the file did not supply is in its new state: no device, Enable "Y".
    EXPECT_EQ(r2.Cell(3, Read_Col::Device), "");
    EXPECT_EQ(r2.Cell(3, Read_Col::Enable), "Y");
    EXPECT_EQ(w2.Content_Rows(0), 0);
}

TEST_F(Access_Tables, Key_Column_Follows_The_BACnet_Type) {
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    Fill_Read_Row(read, 0, "", "Analog Input");
    Fill_Read_Row(read, 1, "", "Binary Input");
    write.Cell(0, Write_Col::Device) = "5";
    // For type 0 the key is the device, which is empty in row 0, so there is no content. For type
    // 2 the object type counts and both rows do.
    EXPECT_EQ(read.Content_Rows(0), 0);
    EXPECT_EQ(read.Content_Rows(2), 2);
    EXPECT_EQ(write.Content_Rows(1), 1);
    // The write row has a device but no object type. It counts for type 1, while type 7 gives 0,
    // so that type is not keyed by the device.
    EXPECT_EQ(write.Content_Rows(7), 0);
    pugi::xml_document doc;
    Build_Access_Document(read, write, 2, doc);
    const auto rows = doc.child("BACnet_Master_Access").child("BACnet_Read").children("row");
    EXPECT_EQ(std::distance(rows.begin(), rows.end()), 2);
    // Under type 2 the write row has no key and is left out. first_child then returns a null node,
    // whose name pugixml gives as an empty string.
    EXPECT_STREQ(doc.child("BACnet_Master_Access").child("BACnet_Write").first_child().name(), "");
}

TEST_F(Access_Tables, Empty_Tables_Save_Two_Empty_Elements_And_The_Comment) {
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    const auto file = dir / "a.xml";
    std::string error;
    ASSERT_TRUE(Save_Access_File(file, read, write, 0, error)) << error;
    pugi::xml_document doc;
    // pugixml drops comments by default; without parse_comments the version comment would not be
    // in the document.
    ASSERT_TRUE(doc.load_file(file.c_str(), pugi::parse_default | pugi::parse_comments));
    const pugi::xml_node root = doc.first_child();
    EXPECT_STREQ(root.name(), "BACnet_Master_Access");
    // A null pugixml node tests as false, so this demands that the element exists and has no
    // children.
    EXPECT_TRUE(root.child("BACnet_Read") && !root.child("BACnet_Read").first_child());
    EXPECT_TRUE(root.child("BACnet_Write") && !root.child("BACnet_Write").first_child());
    EXPECT_EQ(root.next_sibling().type(), pugi::node_comment);
    EXPECT_STREQ(root.next_sibling().value(), "SW_VERSION = 1.203");
}

TEST_F(Access_Tables, Missing_Attributes_Comments_And_Overlong_Files) {
    std::string xml = "<BACnet_Master_Access><BACnet_Read>"
                      "<row IP_Address_Slave_ID=\"1\"/>"
                      "<!-- edited by hand -->"
                      "<?pi something?>"
                      "<row Enable=\"N\" IP_Address_Slave_ID=\"2\" Swap=\"Y\"/>";
    // With the two rows above this makes 602 rows, more than the table holds. The offset 3 keeps
    // each device equal to its row index plus 1: i = 509 lands in row 511 with device "512".
    for (int i = 0; i < 600; ++i) {
        xml += "<row IP_Address_Slave_ID=\"" + std::to_string(i + 3) + "\"/>";
    }
    xml += "</BACnet_Read><BACnet_Write><row IP_Address_Slave_ID=\"9\"/></BACnet_Write>"
           "</BACnet_Master_Access>";
    const auto file = dir / "a.xml";
    Write_File(file, xml);
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    std::string error;
    // Too many rows are not an error: the load succeeds and rows past the 512th are dropped.
    ASSERT_TRUE(Load_Access_File(file, read, write, error)) << error;
    // Row without Enable and Swap: their "missing" values.
    EXPECT_EQ(read.Cell(0, Read_Col::Enable), "Y");
    // Absent Swap, FloatToInt and Enable_Destination become "N" here, although a new row leaves
    // Swap empty.
    EXPECT_EQ(read.Cell(0, Read_Col::Swap), "N");
    EXPECT_EQ(read.Cell(0, Read_Col::FloatToInt), "N");
    EXPECT_EQ(read.Cell(0, Read_Col::Enable_Destination), "N");
    EXPECT_EQ(read.Cell(0, Read_Col::Mnemonic), "");
    // The comment and the instruction are not rows.
    EXPECT_EQ(read.Cell(1, Read_Col::Device), "2");
    EXPECT_EQ(read.Cell(1, Read_Col::Enable), "N");
    EXPECT_EQ(read.Cell(1, Read_Col::Swap), "Y");
    EXPECT_EQ(read.Content_Rows(0), 512);
    EXPECT_EQ(read.Cell(511, Read_Col::Device), "512");
    EXPECT_EQ(write.Cell(0, Write_Col::OnTimer), "N");
    EXPECT_EQ(write.Cell(0, Write_Col::IntToFloat), "N");

    // Saving over the loaded file writes the 512 rows held in the table, so the 90 surplus rows
    // are lost from the file.
    ASSERT_TRUE(Save_Access_File(file, read, write, 0, error));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    const auto rows = doc.child("BACnet_Master_Access").child("BACnet_Read").children("row");
    EXPECT_EQ(std::distance(rows.begin(), rows.end()), 512);
}

TEST_F(Access_Tables, Unreadable_Files_Leave_New_Tables_And_A_Message) {
    // The third case has a valid read row before the fault: the missing BACnet_Write must undo
    // that row too.
    const char* cases[] = {
        "<BACnet_Master_Access><BACnet_Read><row", // not well-formed
        "<Other><BACnet_Write/></Other>",          // no BACnet_Read
        "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"1\"/></BACnet_Read>"
        "</BACnet_Master_Access>", // no BACnet_Write
        "",                        // empty
    };
    for (const char* text : cases) {
        const auto file = dir / "a.xml";
        Write_File(file, text);
        Access_Table read(Access_Kind::Read);
        Access_Table write(Access_Kind::Write);
        // A value set beforehand shows that a failed load clears the table instead of leaving it
        // untouched.
        read.Cell(0, Read_Col::Device) = "stale";
        std::string error;
        EXPECT_FALSE(Load_Access_File(file, read, write, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(read.Cell(0, Read_Col::Device), "") << text;
        EXPECT_EQ(Read_File(file), text); // nothing written
    }
    // The root is taken whatever its name, as the compiler takes it.
    {
        const auto file = dir / "b.xml";
        Write_File(file, "<Other><BACnet_Read><row IP_Address_Slave_ID=\"7\"/></BACnet_Read>"
                         "<BACnet_Write/></Other>");
        Access_Table read(Access_Kind::Read);
        Access_Table write(Access_Kind::Write);
        std::string error;
        EXPECT_TRUE(Load_Access_File(file, read, write, error)) << error;
        EXPECT_EQ(read.Cell(0, Read_Col::Device), "7");
    }
    // A missing file is not an error.
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    std::string error;
    // A project without the file counts as a new configuration, so this succeeds without a
    // message.
    EXPECT_TRUE(Load_Access_File(dir / "none.xml", read, write, error));
    EXPECT_TRUE(error.empty());
}

TEST_F(Access_Tables, BACnet_Type_From_ParGen) {
    struct Case {
        const char* pargen; // nullptr: no file
        int type;
        bool message;
    } cases[] = {
        {"<Par_Gen><BACnet_Master_Type>1</BACnet_Master_Type></Par_Gen>", 1, false},
        {"<Par_Gen><BACnet_Master_Type>2</BACnet_Master_Type></Par_Gen>", 2, false},
        {"<Par_Gen><BACnet_Master_Type>abc</BACnet_Master_Type></Par_Gen>", 0, false},
        {"<Par_Gen><Other>1</Other></Par_Gen>", 0, true},
        {nullptr, 0, true},
    };
    for (const Case& c : cases) {
        // A new folder per case, so that the nullptr case does not find the ParGen.xml of the case
        // before.
        Temp_Dir d;
        if (c.pargen) {
            Write_File(d / "ParGen.xml", c.pargen);
        }
        std::string message;
        // The type falls back to 0 in three cases, but the message comes just when the file or the
        // element is missing. A value that is not a number, such as abc, gives 0 silently.
        EXPECT_EQ(Read_App_BACnet_Type(d / "ParGen.xml", message), c.type);
        if (c.message) {
            EXPECT_EQ(message, Txt(657));
        } else {
            EXPECT_EQ(message, "");
        }
    }
}

TEST_F(Access_Tables, Load_Of_A_Project_Folder) {
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>1</BACnet_Master_Type></Par_Gen>");
    Write_File(dir / "BACnet_Master_Access.xml",
               "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"7\"/></BACnet_Read>"
               "<BACnet_Write/></BACnet_Master_Access>");
    BACnet_Access_Tables t;
    bool read_ok = false;
    EXPECT_TRUE(Load_BACnet_Access(dir.path(), t, &read_ok).empty());
    EXPECT_TRUE(read_ok);
    EXPECT_EQ(t.App_BACnet_Type, 1);
    EXPECT_EQ(t.read.Cell(0, Read_Col::Device), "7");

    std::filesystem::remove(dir / "ParGen.xml");
    // The same tables are loaded again to show that the type is reset from 1 to 0. The missing
    // ParGen.xml yields one message but does not stop the access file from being loaded.
    const auto messages = Load_BACnet_Access(dir.path(), t, &read_ok);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Txt(657));
    EXPECT_EQ(t.App_BACnet_Type, 0);
    EXPECT_EQ(t.read.Cell(0, Read_Col::Device), "7");
}

} // namespace
} // namespace kt
