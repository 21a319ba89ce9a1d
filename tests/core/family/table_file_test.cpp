// Loading and saving the family's table files through their declarations.

#include "family/common/table_file.h"

#include <gtest/gtest.h>

#include "family/modbus_master/modbus_master.h"
#include "family/snmp/snmp_trap.h"
#include "family_test_rows.h"
#include "test_support.h"
#include "texts/text_table.h"

namespace kt::family {
namespace {

using kt::test::Read_File;
using kt::test::Temp_Dir;
using kt::test::Write_File;
using Status = Load_Result::Status;

// Builds one complete row for the read table, with the nine attributes that the saving test below
// writes there, so loading finds nothing missing. Both arguments are pasted in unescaped, and
// extra follows the closing quote of Mnemonic directly, so it has to begin with a blank. Saved
// write rows also carry OnChange, which this row does not have.
std::string Modbus_Row(const std::string& slave, const std::string& extra = "") {
    return R"(<row Slave_ID=")" + slave +
           R"(" Type="Holding Register" Address="0" NPoint="2" PollTime="1000" MaxError="3" )"
           R"(Position="0" Bit="0" Mnemonic="m")" + extra + "/>";
}

// Both table elements are written even when an argument is empty, so a case about a faulty row
// does not fail for want of a table.
std::string Modbus_File(const std::string& read_rows, const std::string& write_rows = "") {
    return "<BACnet_Master_to_Modbus_Master><Modbus_Read>" + read_rows +
           "</Modbus_Read><Modbus_Write>" + write_rows +
           "</Modbus_Write></BACnet_Master_to_Modbus_Master>";
}

class Table_File : public ::testing::Test {
protected:
    // Runs before each test. The fault messages are compared by their wording, so the text table
    // has to hold the default texts first.
    void SetUp() override { Texts().Load_Default_Texts(); }
    // gtest builds a new fixture object for each test, so no two tests share this member.
    Temp_Dir dir;
};

// Set_Row takes the table, the row and the cells to change; the other cells keep their reset
// values, which come out as empty attributes in the write row. In the expected text the blank in "
// 7" survives, and the less-than sign, the ampersand and the double quote are escaped while the
// greater-than sign stays as it is.
TEST_F(Table_File, SavesTheContentRowsWithEveryAttributeInOrder) {
    const File& f = Modbus_Master_File();
    File_Data data = Reset_Data(f);
    test::Set_Row(f, data, 0, 0,
                  {{"Slave_ID", " 7"}, {"Type", "Coil Status"}, {"Address", "10"},
                   {"NPoint", "8"}, {"PollTime", "500"}, {"MaxError", "0"}, {"Position", "4"},
                   {"Bit", "3"}, {"Mnemonic", "Pump <1> & \"A\""}});
    // Row 1 keeps its blank Slave_ID, so the content of this table ends after row 0.
    test::Set_Row(f, data, 0, 2, {{"Slave_ID", "9"}}); // after the first blank key: not saved
    test::Set_Row(f, data, 1, 0, {{"Slave_ID", "2"}, {"OnChange", "N"}});
    EXPECT_EQ(File_Text(f, data),
              "<BACnet_Master_to_Modbus_Master>\n"
              "  <Modbus_Read>\n"
              "    <row Slave_ID=\" 7\" Type=\"Coil Status\" Address=\"10\" NPoint=\"8\" "
              "PollTime=\"500\" MaxError=\"0\" Position=\"4\" Bit=\"3\" "
              "Mnemonic=\"Pump &lt;1> &amp; &quot;A&quot;\" />\n"
              "  </Modbus_Read>\n"
              "  <Modbus_Write>\n"
              "    <row Slave_ID=\"2\" Type=\"\" Address=\"\" NPoint=\"\" PollTime=\"\" "
              "OnChange=\"N\" MaxError=\"\" Position=\"\" Bit=\"\" Mnemonic=\"\" />\n"
              "  </Modbus_Write>\n"
              "</BACnet_Master_to_Modbus_Master>\n");

    // Loading what was saved gives the same cells; saving again the same bytes.
    const auto path = dir / "Modbus_Master_Access.xml";
    ASSERT_TRUE(Save_File(f, data, path));
    File_Data back;
    const Load_Result r = Load_File(f, path, back);
    EXPECT_EQ(r.status, Status::Loaded);
    EXPECT_TRUE(r.file_found);
    // One row is compared and not the whole table, because data still holds the unsaved Slave_ID 9
    // in row 2 and back does not. The comparison of the two texts covers the write row.
    EXPECT_EQ(back.tables[0][0], data.tables[0][0]);
    EXPECT_EQ(File_Text(f, back), File_Text(f, data));
}

// data starts out unfilled, so the rows checked here come from Load_File itself. The status is
// Loaded just as for a file that was read, and file_found is what tells the two apart.
TEST_F(Table_File, AMissingFileLeavesTheResetTables) {
    File_Data data;
    const Load_Result r = Load_File(SNMP_Trap_File(), dir / "SNMP_Trap.xml", data);
    EXPECT_EQ(r.status, Status::Loaded);
    EXPECT_FALSE(r.file_found);
    ASSERT_EQ(data.tables[0].size(), 256u);
    // Index 255 is the last row. A reset row has an empty Conversion, while a row read from a file
    // without that attribute gets "None", as the SNMP test below shows.
    EXPECT_EQ(data.tables[1][255][SNMP_Write_Col::Enable], "Y");
    EXPECT_EQ(data.tables[1][255][SNMP_Write_Col::Conversion], "");
}

// A fault keeps the rows before it, names the file and the row, and says where
// loading stopped.
TEST_F(Table_File, LoadingStopsAtAFaultKeepingTheRowsBefore) {
    struct Case {
        const char* name;
        std::string text;
        // Both count from 0, while the messages count rows from 1, so row 1 here is "row 2" in the
        // text.
        int table, row;     // where loading stopped
        std::string words;  // part of the message
        int rows_loaded;    // in the table that stopped
    };
    std::string many;
    // One row more than the table holds. The slave numbers stay within 1 to 247 (i = 246 gives
    // 247, i = 247 gives 1), so no blank key ends the count of content rows early.
    for (int i = 1; i <= Modbus_Master_Row_Count + 1; ++i) {
        many += Modbus_Row(std::to_string(i % 247 + 1));
    }
    // The first case names Address because Slave_ID and Type are present and Address is next in
    // order; the complete third row is not loaded either. In the cut case, 30 characters of the
    // row end inside the value of Type, after "Holdin", and the two whole rows before it are kept.
    const std::vector<Case> cases{
        {"row without an attribute",
         Modbus_File(Modbus_Row("1") + R"(<row Slave_ID="2" Type="Coil Status"/>)" +
                     Modbus_Row("3")),
         0, 1, "row 2 of \"Modbus_Read\" lacks the attribute \"Address\"", 1},
        {"fault in the write table", Modbus_File(Modbus_Row("1"), R"(<row Slave_ID="4"/>)"), 1, 0,
         "row 1 of \"Modbus_Write\" lacks", 0},
        {"cut short inside row 3",
         "<BACnet_Master_to_Modbus_Master><Modbus_Read>" + Modbus_Row("1") + Modbus_Row("2") +
             Modbus_Row("3").substr(0, 30),
         0, 2, "loading stopped at row 3 of \"Modbus_Read\"", 2},
        // Anything but a row where a row belongs would shift every row after it.
        {"another element first", Modbus_File("<note/>" + Modbus_Row("1") + Modbus_Row("2")), 0, 0,
         "<note> stands in \"Modbus_Read\" where row 1 belongs", 0},
        {"text between rows", Modbus_File(Modbus_Row("1") + "stray" + Modbus_Row("2")), 0, 1,
         "text \"stray\" stands in \"Modbus_Read\" where row 2 belongs", 1},
        {"more rows than the table holds", Modbus_File(many), 0, Modbus_Master_Row_Count,
         "\"Modbus_Read\" holds more than 2000 rows; loading stopped at row 2001",
         Modbus_Master_Row_Count},
    };
    const File& f = Modbus_Master_File();
    const auto path = dir / "Modbus_Master_Access.xml";
    for (const Case& c : cases) {
        Write_File(path, c.text);
        // New for each case, so rows left by the case before cannot add to the count.
        File_Data data;
        const Load_Result r = Load_File(f, path, data);
        EXPECT_EQ(r.status, Status::Partial) << c.name;
        EXPECT_EQ(r.table, c.table) << c.name;
        EXPECT_EQ(r.row, c.row) << c.name;
        EXPECT_NE(r.message.find(path.string()), std::string::npos) << c.name << r.message;
        EXPECT_NE(r.message.find(c.words), std::string::npos) << c.name << ": " << r.message;
        // The index comes from the case and not from r, so a wrong r.table is reported above
        // without leading outside the tables.
        const Rows& rows = data.tables[static_cast<std::size_t>(c.table)];
        EXPECT_EQ(Content_Rows(f.tables[static_cast<std::size_t>(c.table)], rows), c.rows_loaded)
            << c.name;
    }
}

// For this file a missing attribute is no fault: the row is loaded and the cell gets its default.
TEST_F(Table_File, SnmpFileDefaultsAndRefusals) {
    const File& f = SNMP_Trap_File();
    const auto path = dir / "SNMP_Trap.xml";
    Write_File(path, R"(<SNMP_Trap><SNMP_Trap_Read><row Community_Name="public" Time="5"/>)"
                     R"(</SNMP_Trap_Read><SNMP_Trap_Write><row Enable="N" Community_Name="w"/>)"
                     R"(</SNMP_Trap_Write></SNMP_Trap>)");
    File_Data data;
    ASSERT_EQ(Load_File(f, path, data).status, Status::Loaded);
    const Row& read = data.tables[SNMP_Read_Table][0];
    EXPECT_EQ(read[SNMP_Read_Col::Enable], "Y");
    EXPECT_EQ(read[SNMP_Read_Col::On_Change], "N");
    EXPECT_EQ(read[SNMP_Read_Col::On_Command], "N");
    EXPECT_EQ(read[SNMP_Read_Col::On_Timer], "N");
    EXPECT_EQ(read[SNMP_Read_Col::Conversion], "None");
    EXPECT_EQ(read[SNMP_Read_Col::Time], "5");
    EXPECT_EQ(read[SNMP_Read_Col::Mnemonic], "");
    EXPECT_EQ(data.tables[SNMP_Write_Table][0][SNMP_Write_Col::Enable], "N");
    EXPECT_EQ(data.tables[SNMP_Write_Table][0][SNMP_Write_Col::Conversion], "None");

    // Without a table element, or not well-formed, the file cannot be loaded.
    for (const std::string& text :
         {std::string("<SNMP_Trap><SNMP_Trap_Read/></SNMP_Trap>"),
          std::string("<SNMP_Trap><SNMP_Trap_Read><row Community_Name=\"a\"/>")}) {
        Write_File(path, text);
        const Load_Result r = Load_File(f, path, data);
        EXPECT_EQ(r.status, Status::Refused) << text;
        EXPECT_NE(r.message.find(path.string()), std::string::npos) << r.message;
        // data still holds "public" from the first load when the loop begins, and the second text
        // contains a complete row with "a". The empty cell shows that a refused load clears the
        // old rows and keeps none from the file.
        EXPECT_EQ(data.tables[0][0][SNMP_Read_Col::Community_Name], "") << text;
    }
}

// Load_File fills in defaults and so hides whether an attribute was there. The raw rows hold each
// cell as an optional: an absent attribute has no value, and a present one keeps its text, here
// the small "y".
TEST_F(Table_File, SnmpRawRowsKeepMissingAttributesApart) {
    Write_File(dir / "SNMP_Trap.xml",
               R"(<SNMP_Trap><SNMP_Trap_Read><row Enable="y" Description="t1"/></SNMP_Trap_Read>)"
               R"(<SNMP_Trap_Write><row Type="Int"/></SNMP_Trap_Write></SNMP_Trap>)");
    SNMP_Raw_Tables raw;
    std::string error;
    ASSERT_TRUE(Read_SNMP_Trap_Rows(dir / "SNMP_Trap.xml", raw, error)) << error;
    ASSERT_EQ(raw.read.size(), 1u);
    EXPECT_EQ(raw.read[0].cells[SNMP_Read_Col::Enable], std::optional<std::string>("y"));
    EXPECT_FALSE(raw.read[0].cells[SNMP_Read_Col::Type].has_value());
    EXPECT_FALSE(raw.write[0].cells[SNMP_Write_Col::Enable].has_value());

    bool missing = false;
    // A file that is not there counts as success; the caller learns of it through the last
    // argument, which may be left out.
    EXPECT_TRUE(Read_SNMP_Trap_Rows(dir / "none.xml", raw, error, &missing));
    EXPECT_TRUE(missing);
    Write_File(dir / "SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read/></SNMP_Trap>");
    EXPECT_FALSE(Read_SNMP_Trap_Rows(dir / "SNMP_Trap.xml", raw, error));
    EXPECT_NE(error.find("SNMP_Trap_Write"), std::string::npos) << error;
}

} // namespace
} // namespace kt::family
