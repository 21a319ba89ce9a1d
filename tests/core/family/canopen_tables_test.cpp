/*
 * Drives the three CANopen table files (SDO server, SDO client and PDO access) through loading,
 * saving, text output and range checks. The content sits in a File_Data whose tables[0] and
 * tables[1] are the two tables in the order they are saved, with cells addressed by the column
 * constants of the kind. Two helpers, Valid_Row and Check, pick the right row and check for a File
 * by comparing its address. Check messages are compared as whole strings, so a change of wording
 * shows up here.
 */
#include "family/canopen/canopen_tables.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "texts/text_table.h"

namespace kt::family {
namespace {

using test::Read_File;
using test::Temp_Dir;
using test::Write_File;

// The default texts are loaded before each test, so the messages expected below are in the default
// wording.
class CANopen_Tables : public ::testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
    Temp_Dir dir;
};

// The input differs from the saved form in root name, table order, attribute order and quote
// style, and must still load completely. Saving writes the kind's own root, SDO_Read before
// SDO_Write, and the attributes in column order, with empty ones for cells the input did not have.
TEST_F(CANopen_Tables, LoadThenSaveWritesTheContentOfBothTablesInAttributeOrder) {
    const File& file = SDO_Server_File();
    const auto path = dir / file.file_name;
    // A missing attribute loads as an empty cell; the blank key of the third read
    // row ends that table's content although a row follows it.
    Write_File(path, "<Whatever>\n"
                     " <SDO_Write><row Mnemonic='w' Index='0x3000' SubIndex='1' NByte='1' "
                     "Address_B1='7'/></SDO_Write>\n"
                     " <SDO_Read><row Index='0x2000' SubIndex='0' NByte='2' Address_B1='0' "
                     "Address_B2='1' Address_B3='' Address_B4='' Mnemonic='Temp &amp; rh'/>"
                     "<row Index='8193' SubIndex='3' NByte='1' Address_B1='4'/>"
                     "<row Index='  '/><row Index='0x2002'/></SDO_Read>\n</Whatever>\n");
    File_Data data;
    const Load_Result r = Load_File(file, path, data);
    ASSERT_TRUE(r.Complete()) << r.message;
    // Row index 1 is the 8193 row, which carried only Address_B1 of the address attributes.
    EXPECT_EQ(data.tables[0][1][SDO_Server_Col::Address_B2], "");
    // The row below the blank key is still loaded into memory. Only saving leaves it out, as the
    // expected text shows.
    EXPECT_EQ(data.tables[0][3][SDO_Server_Col::Index], "0x2002");

    // The save goes over the loaded path, so nothing of the old document may remain. Cells keep
    // the text they were loaded with: 0x2000 stays hexadecimal and 8193 stays decimal, while the
    // ampersand is decoded on loading and escaped again on saving.
    ASSERT_TRUE(Save_File(file, data, path));
    EXPECT_EQ(Read_File(path),
              "<BACnet_Master_to_CANopen_SDO_Server>\n"
              "  <SDO_Read>\n"
              "    <row Index=\"0x2000\" SubIndex=\"0\" NByte=\"2\" Address_B1=\"0\" "
              "Address_B2=\"1\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"Temp &amp; rh\" />\n"
              "    <row Index=\"8193\" SubIndex=\"3\" NByte=\"1\" Address_B1=\"4\" "
              "Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\" />\n"
              "  </SDO_Read>\n"
              "  <SDO_Write>\n"
              "    <row Index=\"0x3000\" SubIndex=\"1\" NByte=\"1\" Address_B1=\"7\" "
              "Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"w\" />\n"
              "  </SDO_Write>\n"
              "</BACnet_Master_to_CANopen_SDO_Server>\n");
}

// Fresh data must give a root with two empty table elements. One key cell then makes a row appear
// with all its columns, which pins the attribute names and their order. The second table is the
// wider one: it has On_Change in both kinds, and Send_Time in the PDO file.
TEST_F(CANopen_Tables, EveryKindWritesItsRootTablesAndAttributes) {
    struct Case {
        const File& file;
        std::string empty_document;
        std::string second_row; // the second table's row of one key cell
    };
    const Case cases[] = {
        {SDO_Client_File(),
         "<BACnet_Master_to_CANopen_SDO_Client>\n  <SDO_Read />\n  <SDO_Write />\n"
         "</BACnet_Master_to_CANopen_SDO_Client>\n",
         "<row Device_ID=\"1\" Index=\"\" SubIndex=\"\" NByte=\"\" Poll_Time=\"\" On_Change=\"\" "
         "Address_B1=\"\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\" />"},
        {PDO_Access_File(),
         "<BACnet_Master_to_CANopen_PDO_Access>\n  <Receive_PDO />\n  <Transmit_PDO />\n"
         "</BACnet_Master_to_CANopen_PDO_Access>\n",
         "<row COB-ID=\"1\" Dimension=\"\" Address_B1=\"\" Address_B2=\"\" Address_B3=\"\" "
         "Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" "
         "Send_Time=\"\" On_Change=\"\" Mnemonic=\"\" />"},
    };
    for (const Case& c : cases) {
        File_Data data = Reset_Data(c.file);
        EXPECT_EQ(File_Text(c.file, data), c.empty_document);
        // Column 0 is the key, so filling it alone turns the row into content. Reset_Data has
        // already given the table its rows, so the cell can be assigned by index.
        data.tables[1][0][0] = "1";
        EXPECT_NE(File_Text(c.file, data).find(c.second_row), std::string::npos)
            << File_Text(c.file, data);
    }
}

// The cells set on top of valid rows, in the first or second table, and the
// message expected.
struct Check_Case {
    const File& file;
    // False picks tables[0], true picks tables[1].
    bool second;
    int row; // 0-based row that gets the cells (rows before it are valid)
    // Pairs of column index and text, laid over the valid row.
    std::vector<std::pair<int, std::string>> cells;
    // Empty when the check must pass.
    std::string message;
};

// Gives a row of legal values in column order for one table of a kind. The kind is recognised by
// the address of the File, so callers must pass the very object that SDO_Server_File or its
// siblings return; a copy would fall through to the PDO rows.
Row Valid_Row(const File& file, bool second) {
    if (&file == &SDO_Server_File()) {
        return {"0x2000", "0", "4", "0", "1", "2", "3", "m"};
    }
    if (&file == &SDO_Client_File()) {
        // The "N" fills On_Change, a column only the write table has. It moves Address_B1 from
        // column 5 to column 6, which is why the address column is looked up with
        // C::Address(second, n).
        return second ? Row{"1", "0x1000", "0", "4", "1000", "N", "0", "1", "2", "3", "m"}
                      : Row{"1", "0x1000", "0", "4", "1000", "0", "1", "2", "3", "m"};
    }
    // Columns 2 to 9 are the eight address bytes. After them the transmit row has Send_Time and
    // On_Change where the receive row has TimeOut, so the rows are 13 and 12 cells wide.
    return second ? Row{"0x181", "8", "0", "1", "2", "3", "4", "5", "6", "7", "100", "Y", ""}
                  : Row{"0x201", "8", "0", "1", "2", "3", "4", "5", "6", "7", "0", ""};
}

// Selects the check by the same address comparison as Valid_Row. An empty result means that no
// fault was found.
std::string Check(const File& file, const File_Data& data) {
    if (&file == &SDO_Server_File()) {
        return SDO_Server_Check(data);
    }
    if (&file == &SDO_Client_File()) {
        return SDO_Client_Check(data);
    }
    return PDO_Access_Check(data);
}

// Each case starts from fresh data with valid rows and changes only the listed cells, so the
// message can come only from those. Rows count from 1 in messages but from 0 in the case: row 1 of
// the write table gives "Error row 2!!".
TEST_F(CANopen_Tables, ChecksGiveTheFirstMessageExactly) {
    using S = SDO_Server_Col;
    using C = SDO_Client_Col;
    using P = PDO_Col;
    // These must stay references, because Valid_Row and Check compare addresses.
    const File& Server = SDO_Server_File();
    const File& Client = SDO_Client_File();
    const File& Pdo = PDO_Access_File();
    // Values sit at or just past the ends of a range: $5FFF passes and 0x6000 fails. The valid SDO
    // rows have NByte 4, so Address_B3 = 5000 fails there, while the same value passes once NByte
    // is 2 and byte 3 is unused.
    const Check_Case cases[] = {
        // SDO server: the index is a number, so decimal 2000 is not 0x2000.
        {Server, false, 0, {{S::Index, "2000"}},
         "Error row 1!! [SDO in Read] Index must be between 0x2000 and 0x5FFF"},
        {Server, false, 0, {{S::Index, "$5FFF"}}, ""},
        {Server, false, 0, {{S::Index, "0x6000"}},
         "Error row 1!! [SDO in Read] Index must be between 0x2000 and 0x5FFF"},
        {Server, true, 1, {{S::SubIndex, "256"}},
         "Error row 2!! [SDO in Write] SubIndex must be between 0 and 255"},
        {Server, false, 0, {{S::NByte, "3"}}, "Error row 1!! [SDO in Read] N Byte must be 1 or 2 or 4"},
        {Server, false, 0, {{S::Address_B1, "1440"}},
         "Error row 1!! [SDO in Read] Address Byte1 must be between 0 and 1439"},
        // Bytes 3 and 4 only for 4 bytes, byte 2 for 2 or 4.
        {Server, false, 0, {{S::NByte, "2"}, {S::Address_B3, "5000"}, {S::Address_B4, "x"}}, ""},
        {Server, false, 0, {{S::NByte, "1"}, {S::Address_B2, "-1"}}, ""},
        {Server, false, 0, {{S::NByte, "2"}, {S::Address_B2, "-1"}},
         "Error row 1!! [SDO in Read] Address Byte2 must be between 0 and 1439"},
        {Server, true, 0, {{S::Address_B3, "5000"}},
         "Error row 1!! [SDO in Write] Address Byte3 must be between 0 and 1439"},
        {Server, true, 0, {{S::Address_B4, ""}},
         "Error row 1!! [SDO in Write] Address Byte4 must be between 0 and 1439"},
        // SDO client: ranges and the write table's shifted address columns.
        {Client, false, 0, {{C::Device_ID, "0"}},
         "Error row 1!! [SDO Read] ID Device must be between 1 and 127"},
        {Client, true, 0, {{C::Device_ID, "128"}},
         "Error row 1!! [SDO Write] ID Device must be between 1 and 127"},
        {Client, false, 0, {{C::Index, "0xFFF"}},
         "Error row 1!! [SDO Read] Index must be between 0x1000 and 0xFFFF"},
        {Client, false, 0, {{C::Index, "0xFFFF"}, {C::Poll_Time, "1"}}, ""},
        {Client, false, 0, {{C::Poll_Time, "0"}},
         "Error row 1!! [SDO Read] Poll Time must be between 1 and 100000000"},
        {Client, true, 0, {{C::Poll_Time, "100000001"}},
         "Error row 1!! [SDO Write] Poll Time must be between 1 and 100000000"},
        {Client, true, 0, {{C::On_Change, "whatever"}}, ""},
        {Client, true, 0, {{C::Address(true, 1), "1440"}},
         "Error row 1!! [SDO Write] Address Byte1 must be between 0 and 1439"},
        {Client, false, 0, {{C::Address(false, 4), "1440"}},
         "Error row 1!! [SDO Read] Address Byte4 must be between 0 and 1439"},
        {Client, true, 0, {{C::NByte, "0"}}, "Error row 1!! [SDO Write] N Byte must be 1 or 2 or 4"},
        // PDO: addresses up to the Dimension only.
        {Pdo, false, 0, {{P::Dimension, "3"}, {P::Address(4), "9999"}}, ""},
        {Pdo, false, 0, {{P::Dimension, "3"}, {P::Address(3), "1440"}},
         "Error row 1!! [Receive PDO] Add B3 must be between 0 and 1439"},
        {Pdo, true, 0, {{P::Address(8), "1440"}},
         "Error row 1!! [Transmit PDO] Add B8 must be between 0 and 1439"},
        {Pdo, false, 0, {{P::Dimension, "0"}},
         "Error row 1!! [Receive PDO] Dimension must be between 1 and 8"},
        {Pdo, true, 0, {{P::Dimension, "9"}},
         "Error row 1!! [Transmit PDO] Dimension must be between 1 and 8"},
        {Pdo, false, 0, {{P::COB_ID, "0x7FF"}, {P::TimeOut, "0"}}, ""},
        {Pdo, false, 0, {{P::COB_ID, "2048"}},
         "Error row 1!! [Receive PDO] COB-ID must be between 0 and 0x7FF"},
        {Pdo, false, 0, {{P::TimeOut, "65536"}},
         "Error row 1!! [Receive PDO] TimeOut must be between 0 and 65535"},
        {Pdo, true, 0, {{P::Send_Time, "0"}},
         "Error row 1!! [Transmit PDO] Send Time must be between 1 and 100000000"},
    };
    for (const Check_Case& c : cases) {
        File_Data data = Reset_Data(c.file);
        Rows& table = data.tables[c.second ? 1 : 0];
        // The rows before the tested one need a filled key too, since the check stops at the first
        // blank key and would not reach row c.row.
        for (int r = 0; r <= c.row; ++r) {
            table[static_cast<std::size_t>(r)] = Valid_Row(c.file, c.second);
        }
        for (const auto& [column, text] : c.cells) {
            table[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(column)] = text;
        }
        EXPECT_EQ(Check(c.file, data), c.message)
            << c.file.file_name << (c.second ? " second" : " first") << " row " << c.row;
    }
}

// With the fault in the write table alone, its message is returned even though the third read row
// has an illegal index. When the first read row then loses its NByte, that message wins, because
// the read table is checked first.
TEST_F(CANopen_Tables, ChecksRunOverTheFirstTableFirstAndStopAtABlankKey) {
    const File& file = SDO_Server_File();
    File_Data data = Reset_Data(file);
    Rows& read = data.tables[0];
    read[0] = Valid_Row(file, false);
    // A key of spaces counts as blank, just like an empty one.
    read[1][SDO_Server_Col::Index] = " ";
    read[2][SDO_Server_Col::Index] = "1"; // below the blank key: not checked
    data.tables[1][0] = Valid_Row(file, true);
    data.tables[1][0][SDO_Server_Col::SubIndex] = "-1";
    EXPECT_EQ(SDO_Server_Check(data), "Error row 1!! [SDO in Write] SubIndex must be between 0 and 255");
    // The SubIndex fault in the write table is still in place, so this shows which table is
    // reported first.
    read[0][SDO_Server_Col::NByte] = "";
    EXPECT_EQ(SDO_Server_Check(data), "Error row 1!! [SDO in Read] N Byte must be 1 or 2 or 4");
}

} // namespace
} // namespace kt::family
