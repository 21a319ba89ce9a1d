// The Modbus master tables (RTU and TCP): their checks, rule by rule.

#include "family/modbus_master/modbus_master.h"

#include <gtest/gtest.h>

#include "family_test_rows.h"
#include "texts/text_table.h"

namespace kt::family {
namespace {

using test::Cells;
using test::With;

// Checks the RTU and the TCP master tables with the same set of tools. This row passes the RTU
// read rules, and the write row and both TCP rows are derived from it by adding cells. A case
// names its table, its cells and the expected message; Check_One puts the row into reset data and
// runs the check handed to it. One further test fills several rows, to show where a table ends and
// which table is checked first.
const Cells Good_Read{{"Slave_ID", "1"},      {"Type", "Holding Register"}, {"Address", "0"},
                      {"NPoint", "10"},       {"PollTime", "1000"},         {"MaxError", "3"},
                      {"Position", "0"},      {"Bit", "0"},                 {"Mnemonic", "Boiler"}};
// The write row keeps the read row's cells, PollTime and MaxError included, and adds only
// OnChange.
const Cells Good_Write = With(Good_Read, {{"OnChange", "Y"}});
// The two cells a TCP row has beyond an RTU row.
const Cells Tcp_Address{{"IP_Address", "192.168.1.20"}, {"Port", "502"}};

// Shared by the RTU and the TCP test; they differ in the file and check they pass to Check_One.
struct Case {
    const char* name;
    int table; // 0 read, 1 write
    Cells cells;
    std::string expected; // empty: passes
};

/// Row 1 of `table` as given, the other table empty; row 2 of the read table
/// stays empty so that the read table ends.
std::string Check_One(const File& file, std::string (*check)(const File_Data&), int table,
                      const Cells& cells) {
    // Fresh data for each call, so cases cannot affect one another and their order does not
    // matter.
    File_Data data = Reset_Data(file);
    test::Set_Row(file, data, table, 0, cells);
    return check(data);
}

class Modbus_Master : public ::testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
};

TEST_F(Modbus_Master, RtuRulesGiveTheirFirstMessage) {
    const std::string e = "Error row 1";
    // A register takes two bytes: 20 from position 1400 fill 1400 to 1439 and pass, while 21 would
    // run on to 1441. Coils count in bits, so from byte 1439, bit 7, there is room for exactly
    // one. The largest NPoint depends on type and table: Input Status is a bit type with up to
    // 2000 points when read, but in the write table it gets the register limit of 123. An empty
    // position counts as -1, so even 125 registers, 250 bytes, stay well inside. $F7 is 247, the
    // highest slave.
    const std::vector<Case> cases{
        {"good read row", 0, Good_Read, ""},
        {"good write row", 1, Good_Write, ""},
        {"slave 0", 0, With(Good_Read, {{"Slave_ID", "0"}}),
         e + "!! [Modbus Read] Slave ID must be between 1 and 247"},
        {"slave 248 write", 1, With(Good_Write, {{"Slave_ID", "248"}}),
         e + "!! [Modbus Write] Slave ID must be between 1 and 247"},
        {"slave in hex", 0, With(Good_Read, {{"Slave_ID", "$F7"}}), ""},
        {"no type", 0, With(Good_Read, {{"Type", ""}}),
         e + "!! [Modbus Read] Type must be Coil Status or Input Status or Holding Register or "
             "Input Register"},
        {"address 65536", 0, With(Good_Read, {{"Address", "65536"}}),
         e + "!! [Modbus Read] Address must be between 0 and 65535"},
        {"register NPoint 126", 0, With(Good_Read, {{"NPoint", "126"}}),
         e + "!! [Modbus Read] NPoint must be between 1 and 125"},
        {"coil NPoint 2000", 0,
         With(Good_Read, {{"Type", "Coil Status"}, {"NPoint", "2000"}, {"Position", "0"}}), ""},
        {"input status NPoint 2001", 0,
         With(Good_Read, {{"Type", " input status "}, {"NPoint", "2001"}}),
         e + "!! [Modbus Read] NPoint must be between 1 and 2000"},
        {"write: input status is a register row", 1,
         With(Good_Write, {{"Type", "Input Status"}, {"NPoint", "124"}}),
         e + "!! [Modbus Write] NPoint must be between 1 and 123"},
        {"write coil NPoint 1969", 1, With(Good_Write, {{"Type", "Coil Status"}, {"NPoint", "1969"}}),
         e + "!! [Modbus Write] NPoint must be between 1 and 1968"},
        {"read poll 0", 0, With(Good_Read, {{"PollTime", "0"}}),
         e + "!! [Modbus Read] Poll Time must be between 1 and 100000000"},
        {"write poll 0", 1, With(Good_Write, {{"PollTime", "0"}}), ""},
        {"max error not a number", 0, With(Good_Read, {{"MaxError", "3 "}}),
         e + "!! [Modbus Read] Max Error must be between 0 and 100000000"},
        {"bit row without start bit", 0, With(Good_Read, {{"Type", "Coil Status"}, {"Bit", ""}}),
         e + "!! [Modbus Read] Bit must be between 0 and 7"},
        {"register row without start bit", 0, With(Good_Read, {{"Bit", ""}}), ""},
        {"registers end at 1439", 0, With(Good_Read, {{"Position", "1400"}, {"NPoint", "20"}}), ""},
        {"registers reach 1440", 0, With(Good_Read, {{"Position", "1400"}, {"NPoint", "21"}}),
         e + "!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {"one coil at the last bit", 1,
         With(Good_Write,
              {{"Type", "Coil Status"}, {"Position", "1439"}, {"Bit", "7"}, {"NPoint", "1"}}),
         ""},
        {"two coils from the last bit", 1,
         With(Good_Write,
              {{"Type", "Coil Status"}, {"Position", "1439"}, {"Bit", "7"}, {"NPoint", "2"}}),
         e + "!! [Modbus Write] Too many bytes to read starting from the Position indicate"},
        {"empty position counts as -1", 0, With(Good_Read, {{"Position", ""}, {"NPoint", "125"}}),
         ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check_One(Modbus_Master_File(), Modbus_Master_Check, c.table, c.cells),
                  c.expected)
            << c.name;
    }
}

TEST_F(Modbus_Master, TablesEndAtTheirFirstBlankKeyAndReadComesFirst) {
    const File& f = Modbus_Master_File();
    File_Data data = Reset_Data(f);
    test::Set_Row(f, data, 0, 0, Good_Read);
    // The blank Slave_ID ends the read table here. The wrong slave 999 in the next row is
    // therefore never reached, and the check goes on to the write table.
    test::Set_Row(f, data, 0, 1, With(Good_Read, {{"Slave_ID", " "}}));
    test::Set_Row(f, data, 0, 2, With(Good_Read, {{"Slave_ID", "999"}})); // after the end
    test::Set_Row(f, data, 1, 0, Good_Write);
    // A fault in the second write row, which stays in place for both checks below.
    test::Set_Row(f, data, 1, 1, With(Good_Write, {{"Address", "-1"}}));
    EXPECT_EQ(Modbus_Master_Check(data),
              "Error row 2!! [Modbus Write] Address must be between 0 and 65535");
    // Row 2 has a slave again, so the read table no longer ends there. Its fault is now reported
    // in place of the one in the write table, which shows that the read table comes first.
    test::Set_Row(f, data, 0, 1, With(Good_Read, {{"MaxError", ""}}));
    EXPECT_EQ(Modbus_Master_Check(data),
              "Error row 2!! [Modbus Read] Max Error must be between 0 and 100000000");
}

TEST_F(Modbus_Master, TcpRulesCheckAddressPortAndPosition) {
    const std::string e = "Error row 1";
    // With adds the address and port cells, which Good_Read does not have, to a copy of the row.
    const Cells read = With(Good_Read, Tcp_Address);
    const Cells write = With(Good_Write, Tcp_Address);
    // The port is checked before the slave, so a row with both wrong gets the port message. Unlike
    // in the RTU table, an empty position is refused. Position 1439 is itself in range, but one
    // register needs two bytes and would reach 1440, so the row fails the later rule on space. The
    // IP address is not trimmed: a trailing blank makes it invalid.
    const std::vector<Case> cases{
        {"good read", 0, read, ""},
        {"good write", 1, write, ""},
        {"five parts", 0, With(read, {{"IP_Address", "192.168.1.1.5"}}),
         e + "!! [Modbus Read] Slave IP Address must be a valid TCP IP Address (Ex. "
             "192.168.1.125)"},
        {"three parts", 0, With(read, {{"IP_Address", "192.168.1"}}),
         e + "!! [Modbus Read] Slave IP Address must be a valid TCP IP Address (Ex. "
             "192.168.1.125)"},
        {"trailing blank write", 1, With(write, {{"IP_Address", "10.0.0.1 "}}),
         e + "!! [Modbus Write] Slave IP Address must be a valid TCP IP Address (Ex. "
             "192.168.1.125)"},
        {"port 65536", 0, With(read, {{"Port", "65536"}}),
         e + "!! [Modbus Read] Port must be between 0 and 65535"},
        {"port checked before slave", 0, With(read, {{"Port", ""}, {"Slave_ID", "0"}}),
         e + "!! [Modbus Read] Port must be between 0 and 65535"},
        {"coil NPoint 2001", 0, With(read, {{"Type", "Coil Status"}, {"NPoint", "2001"}}),
         e + "!! [Modbus Read] NPoint must be between 1 and 2000"},
        {"empty position", 0, With(read, {{"Position", ""}}),
         e + "!! [Modbus Read] Position must be between 0 and 1439"},
        {"position 1440 write", 1, With(write, {{"Position", "1440"}}),
         e + "!! [Modbus Write] Position must be between 0 and 1439"},
        {"footprint", 1, With(write, {{"Position", "1439"}, {"NPoint", "1"}}),
         e + "!! [Modbus Write] Too many bytes to read starting from the Position indicate"},
    };
    for (const Case& c : cases) {
        // The file and the check must belong together, since the file lays out the row that the
        // check then reads.
        EXPECT_EQ(Check_One(Modbus_TCP_Master_File(), Modbus_TCP_Master_Check, c.table, c.cells),
                  c.expected)
            << c.name;
    }
}

} // namespace
} // namespace kt::family
