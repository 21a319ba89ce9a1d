/*
 * Exercises the rules that accept or refuse the rows of a read and a write access table, together
 * with the message, row and column reported for a fault. The fixture fills the first row of both
 * tables with passing values; the tests then spoil single cells, run the first-fault check through
 * Check() and compare its message with one built by R() or W(). Other tests call the single-cell
 * checks directly or collect every fault at once. Cells are addressed by rows counted from 0,
 * while messages and reported faults count from 1. The read table is examined before the write
 * table, so a write fault shows up in the first-fault check once the read table passes.
 */
#include "bacnet_access/validation.h"
#include "texts/extra_texts.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "texts/text_table.h"

namespace kt {
namespace {

// GoogleTest builds a new fixture for each test, so a test may leave its tables broken without
// affecting the next one.
class Access_Validation : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected messages are put together from the text table, so it has to be filled
        // before any comparison.
        Texts().Load_Default_Texts();
        Good_Read(0);
        Good_Write(0);
    }

    // Sets a read row to values that pass for device type 0. It writes just the cells listed: the
    // destination cells and MultiplicationFactor keep what an earlier case left there. That does
    // no harm while Enable_Destination and FloatToInt are "N", because those cells are then not
    // examined. A new case that spoils another cell must restore it itself.
    void Good_Read(int r) {
        using C = Read_Col;
        auto& c = read.Row_Cells(r);
        c[C::Enable] = "Y";
        c[C::Device] = "192.168.0.20";
        c[C::Object_Type] = "Analog Input";
        c[C::Instance] = "1";
        c[C::Property] = "Present Value (85)";
        c[C::NumByte] = "4";
        c[C::Enable_Destination] = "N";
        c[C::PollTime] = "1000";
        c[C::MaxError] = "0";
        c[C::Position] = "0";
        c[C::StartBit] = "0";
        c[C::Swap] = "N";
        c[C::FloatToInt] = "N";
    }

    // The write counterpart of Good_Read, with the same limit: destination cells and
    // MultiplicationFactor are not reset. Data_Type and NumByte belong together here, since
    // Present Value of an Analog Value expects Real, which allows at most 4 bytes.
    void Good_Write(int r) {
        using C = Write_Col;
        auto& c = write.Row_Cells(r);
        c[C::Enable] = "Y";
        c[C::Device] = "192.168.0.20";
        c[C::Object_Type] = "Analog Value";
        c[C::Data_Type] = "Real";
        c[C::Instance] = "1";
        c[C::Property] = "Present Value (85)";
        c[C::Priority] = "8";
        c[C::NumByte] = "4";
        c[C::Enable_Destination] = "N";
        c[C::OnChange] = "Y";
        c[C::OnTimer] = "N";
        // An empty poll time passes because OnTimer is "N"; with OnTimer on, the cell has to hold
        // a valid number.
        c[C::PollTime] = "";
        c[C::MaxError] = "0";
        c[C::Position] = "0";
        c[C::StartBit] = "0";
        c[C::Swap] = "N";
        c[C::IntToFloat] = "N";
    }

    // Returns the message of the first fault, or an empty string when both tables pass. The check
    // inside ties passed to an empty message, so the tests need to compare the message alone. The
    // type selects how the Device cell is judged, and sep is the decimal separator handed to the
    // validation.
    std::string Check(int type = 0, char sep = ',') {
        const Access_Check r = Controllo_dati(read, write, type, sep);
        EXPECT_EQ(r.passed, r.message.empty());
        return r.message;
    }

    // Builds a read message from the common prefix, the row counted from 1, the rule's text and an
    // optional tail. R(1, 638) gives "Error in Read, row 1!! IP Address is not correct".
    static std::string R(int row, int text, const std::string& tail = {}) {
        return Txt(637) + std::to_string(row) + Txt(text) + tail;
    }
    // The same for the write table, which has its own prefix. The tail carries a value belonging
    // to the rule: W(1, 654, "4") ends in "between 0 and 4".
    static std::string W(int row, int text, const std::string& tail = {}) {
        return Txt(646) + std::to_string(row) + Txt(text) + tail;
    }

    // Cells of this table are addressed with Read_Col and those of the next with Write_Col; the
    // two sets of constants must not be mixed.
    Access_Table read{Access_Kind::Read};
    Access_Table write{Access_Kind::Write};
};

// Spells the messages out in full. The other tests take their wording from the text table and
// would not notice a wrong text there.
TEST_F(Access_Validation, Good_Rows_Pass_And_Messages_Read_As_Written) {
    EXPECT_EQ(Check(), "");
    read.Cell(0, Read_Col::Device) = "192.168.0";
    EXPECT_EQ(Check(), "Error in Read, row 1!! IP Address is not correct");
    Good_Read(0);
    write.Cell(0, Write_Col::NumByte) = "5";
    EXPECT_EQ(Check(), "Error in Write, row 1!! NByte must be between 0 and 4");
    // The new object type makes the row's Real the wrong data type. NumByte goes back to 4 so that
    // the row can pass once Data_Type is corrected.
    write.Cell(0, Write_Col::Object_Type) = "Positive Integer Value";
    write.Cell(0, Write_Col::NumByte) = "4";
    EXPECT_EQ(Check(), "Error in Write, row 1!! Data Type is not correct. Aspected Data Type is "
                       "Unsigned Int");
    write.Cell(0, Write_Col::Data_Type) = "Unsigned Int";
    EXPECT_EQ(Check(), "");
}

// Spoils one cell at a time and tries both sides of each limit. Numeric object types pass in the
// vendor range 128 to 1023, so 200 is accepted while 127 and 1024 are not; numeric properties pass
// from 512 to 4194303. The large instances guard against wrapping: 4294967296 cut to 32 bits would
// be 0, a valid instance. "$3FFFFF" is 4194303 in hexadecimal.
TEST_F(Access_Validation, Read_Rules) {
    struct Case {
        int col;
        const char* value;
        int text; // 0: passes
    } cases[] = {
        {Read_Col::Device, "192.168.0.20 ", 0}, // the key is trimmed
        {Read_Col::Device, "10.0.0.256", 638},
        {Read_Col::Object_Type, " analog input ", 0},
        {Read_Col::Object_Type, "200", 0},
        {Read_Col::Object_Type, "127", 640},
        {Read_Col::Object_Type, "1024", 640},
        {Read_Col::Object_Type, "Device", 640},
        // An object instance has 22 bits.
        {Read_Col::Instance, "0", 0},
        {Read_Col::Instance, "4194303", 0},
        {Read_Col::Instance, "$3FFFFF", 0},
        {Read_Col::Instance, "4194304", Text_Read_Instance_Range},
        {Read_Col::Instance, "3000000000", Text_Read_Instance_Range},
        {Read_Col::Instance, "4294967295", Text_Read_Instance_Range},
        {Read_Col::Instance, "4294967296", Text_Read_Instance_Range},
        {Read_Col::Instance, "-1", Text_Read_Instance_Range},
        {Read_Col::Instance, "", Text_Read_Instance_Range},
        {Read_Col::Instance, "1 ", Text_Read_Instance_Range},
        {Read_Col::Property, "4194303", 0},
        {Read_Col::Property, "512", 0},
        {Read_Col::Property, "4194304", 642},
        {Read_Col::Property, "511", 642},
        {Read_Col::Property, "status flags (111)", 0},
        {Read_Col::Property, "Scale (187)", 642}, // Accumulator only
        {Read_Col::Property, "Polarity (84)", 642},
        {Read_Col::Property, "Units (117)", 0},
        {Read_Col::NumByte, "255", 0},
        {Read_Col::NumByte, "256", 643},
        {Read_Col::PollTime, "100000000", 0},
        {Read_Col::PollTime, "100000001", 644},
        {Read_Col::MaxError, "65535", 0},
        {Read_Col::MaxError, "65536", 645},
        {Read_Col::MaxError, "", 645},
        {Read_Col::Position, "99999", 0},           // Position is not examined
        {Read_Col::MultiplicationFactor, "abc", 0}, // Float To Int not ticked
    };
    for (const Case& c : cases) {
        // Undoes the previous case, so each message can come from one spoiled cell only.
        Good_Read(0);
        read.Cell(0, c.col) = c.value;
        EXPECT_EQ(Check(), c.text ? R(1, c.text) : "") << c.col << " = '" << c.value << "'";
    }
}

// Shows that a property is accepted or refused together with its object type: PreScale passes for
// an Accumulator and gives -1 for an Analog Input.
TEST_F(Access_Validation, Property_Depends_On_The_Object_Type) {
    struct Case {
        const char* object;
        const char* property;
        int result;
    } cases[] = {
        {"Accumulator", "Scale (187)", 1},
        {"Accumulator", "PreScale (185)", 5},
        {"Analog Input", "PreScale (185)", -1},
        {"Binary Value", "Polarity (84)", 1},
        {"Binary Value", "Units (117)", -1},
        {"Multi-State Value", "Number of States (74)", 4},
        {"Analog Value", "Number of States (74)", -1},
        {"300", "Units (117)", 4},
        {"Analog Value", "Object Type (79)", 2},
        {"Analog Value", "Event State (36)", 4},
    };
    for (const Case& c : cases) {
        // The code found for the object type becomes an argument of the property check, the same
        // order in which a row is examined. A vendor type such as "300" yields a usable code too,
        // and Units is accepted for it.
        const int object = Check_Object_Type(c.object, Direction_Read);
        EXPECT_EQ(Check_Property(c.property, Direction_Read, object), c.result)
            << c.object << " / " << c.property;
    }
    // The write direction knows only Present Value and proprietary numbers.
    EXPECT_EQ(Check_Property("Status Flags (111)", Direction_Write, OC_Analog_Value), -1);
    EXPECT_EQ(Check_Property("present value (85)", Direction_Write, OC_Analog_Value), 100);
    // A vendor property number gives 200 and Present Value gives 100. The data type checks take
    // these results as their property argument.
    EXPECT_EQ(Check_Property("1000", Direction_Write, OC_Analog_Value), 200);
    // An input object can be read but is refused as a target for writing.
    EXPECT_EQ(Check_Object_Type("Analog Input", Direction_Write), -1);
    EXPECT_EQ(Check_Object_Type("Life Safety Zone", Direction_Write), OC_Life_Safety_Zone);
}

// The hint is a string, and an empty one means there is nothing to suggest. That is the result for
// a vendor property such as 600 and for an empty object type, even with a known property.
TEST_F(Access_Validation, Hints_Of_The_Read_Property_Cell) {
    EXPECT_EQ(Str_Hint_Read("Analog Input", "Present Value (85)"), "4");
    EXPECT_EQ(Str_Hint_Read("Binary Input", "Present Value (85)"), "1");
    EXPECT_EQ(Str_Hint_Read("Large Analog Value", "Present Value (85)"), "8");
    EXPECT_EQ(Str_Hint_Read("Analog Value", "Present Value (85)"), "");
    EXPECT_EQ(Str_Hint_Read("Analog Value", "Status Flags (111)"), "1");
    EXPECT_EQ(Str_Hint_Read("Analog Value", "600"), "");
    EXPECT_EQ(Str_Hint_Read("", "Status Flags (111)"), "");
}

TEST_F(Access_Validation, Enable_Is_Exact_And_The_First_Empty_Key_Ends_The_Table) {
    // Neither "y" nor " Y" enables a row, so its bad instance goes unreported. This is stricter
    // than Enable_Destination, where " y " counts as yes.
    read.Cell(0, Read_Col::Enable) = "y";
    read.Cell(0, Read_Col::Instance) = "bad";
    EXPECT_EQ(Check(), "");
    read.Cell(0, Read_Col::Enable) = " Y";
    EXPECT_EQ(Check(), "");
    // The counterpart: with an exact "Y" the same bad instance is reported, which proves that the
    // row was skipped before.
    read.Cell(0, Read_Col::Enable) = "Y";
    EXPECT_EQ(Check(), R(1, Text_Read_Instance_Range));

    // Row 5 with an empty key ends the read table; write row 1 is examined next.
    Good_Read(0);
    // Indices 0 to 3 are now filled and index 4 keeps an empty Device, the key for this device
    // type. The bad row at index 5 lies behind that gap and is not reached, so the priority fault
    // in the write table is the first one found.
    for (int r = 1; r < 4; ++r) {
        Good_Read(r);
    }
    Good_Read(5);
    read.Cell(5, Read_Col::Instance) = "bad";
    write.Cell(0, Write_Col::Priority) = "17";
    EXPECT_EQ(Check(), W(1, 653));
    // Two rows at the same Position pass.
    write.Cell(0, Write_Col::Priority) = "16";
    read.Cell(1, Read_Col::Position) = "0";
    EXPECT_EQ(Check(), "");
}

// The same Device cell is judged by three rules: type 0 wants an IPv4 address, type 1 a number
// from 0 to 254, and type 2 leaves it alone.
TEST_F(Access_Validation, Device_Address_By_BACnet_Type) {
    read.Cell(0, Read_Col::Device) = "254";
    write.Cell(0, Write_Col::Device) = "0";
    EXPECT_EQ(Check(1), "");
    read.Cell(0, Read_Col::Device) = "255";
    EXPECT_EQ(Check(1), R(1, 639));
    read.Cell(0, Read_Col::Device) = "0";
    write.Cell(0, Write_Col::Device) = "x";
    EXPECT_EQ(Check(1), W(1, 648));
    // With type 0 the unchanged "0" in the read table is no IPv4 address. Its fault comes before
    // the write table's "x", which type 1 reported just above.
    EXPECT_EQ(Check(0), R(1, 638));
    // Type 2: the object type is the key, the device is not examined.
    EXPECT_EQ(Check(2), "");
    read.Cell(0, Read_Col::Device) = "10.0.0.1";
    write.Cell(0, Write_Col::Device) = "10.0.0.1.5";
    EXPECT_EQ(Check(0), W(1, 647));
}

// The length cell decides how the address is read. "M3" asks for three comma-separated byte
// values, "1" for one byte, "2" for a number up to 65535 and "6" for an IPv4 address with port. A
// part that is no byte outranks a wrong count: "10,300" under M3 is also one part short, yet text
// 682 is reported.
TEST_F(Access_Validation, Destination_Rules) {
    struct Case {
        const char* len;
        const char* add;
        int text; // 0: passes
    } cases[] = {
        {"m3", "10, 20 ,30", 0},
        {"M3", "10,20", 688},
        {"M3", "10,20,30,40", 684},
        {"M3", "10,300", 682},
        {"M3", "10,,30", 682},
        {"M2", "", 688}, // refused; told as too few bytes
        {"M9", "1", 686},
        {"M", "1", 686},
        {"", "1", 686},
        {"3", "1", 671},
        {"1", "255", 0},
        {"1", "256", 672},
        {"2", "0", 673},
        {"2", "65535", 0},
        {"6", " 192.168.0.15:47808 ", 0},
        {"6", "192.168.0.15", 674},
    };
    for (const Case& c : cases) {
        Good_Read(0);
        // Good_Read has just switched the destination off. It is switched on again with blanks and
        // a small letter, which this cell tolerates.
        read.Cell(0, Read_Col::Enable_Destination) = " y ";
        read.Cell(0, Read_Col::Destination_Network) = "1";
        read.Cell(0, Read_Col::Destination_Length) = c.len;
        read.Cell(0, Read_Col::Destination_Address) = c.add;
        EXPECT_EQ(Check(), c.text ? R(1, c.text) : "") << c.len << " / " << c.add;
    }
    // The write table has its own texts.
    Good_Read(0);
    write.Cell(0, Write_Col::Enable_Destination) = "Y";
    write.Cell(0, Write_Col::Destination_Network) = "0";
    EXPECT_EQ(Check(), W(1, 675));
    // 65535 is accepted as a network. It must be valid here, because a network fault is reported
    // before any length or address fault and would hide the cases below.
    write.Cell(0, Write_Col::Destination_Network) = "65535";
    const Case write_cases[] = {{"3", "1", 676},    {"M9", "1", 687},     {"M2", "1", 689},
                                {"M1", "1,2", 685}, {"M2", "1,x", 683},   {"1", "256", 677},
                                {"2", "0", 678},    {"6", "1.2.3.4", 679}};
    // The row is not reset between these cases; each one overwrites both cells it depends on, and
    // each expects a fault.
    for (const Case& c : write_cases) {
        write.Cell(0, Write_Col::Destination_Length) = c.len;
        write.Cell(0, Write_Col::Destination_Address) = c.add;
        EXPECT_EQ(Check(), W(1, c.text)) << c.len << " / " << c.add;
    }
    std::string message;
    // Returns true for a fault, the reverse of what a check's name may suggest. The row goes into
    // the message as given, so callers pass it counted from 1.
    EXPECT_TRUE(Check_Dest_Add("1,2,300", 3, 7, false, message));
    EXPECT_EQ(message, W(7, 683));
    // The message still holds the previous fault at this point, so the comparison below also
    // proves that a passing address clears it.
    EXPECT_FALSE(Check_Dest_Add(" 1 , 2 ", 2, 7, true, message));
    EXPECT_EQ(message, "");
}

TEST_F(Access_Validation, Write_Rules) {
    struct Case {
        // A function rather than a column and a value, because some rules show only when several
        // cells change together.
        std::function<void(Access_Table&)> edit;
        std::string expected; // empty: passes
    } cases[] = {
        {[](Access_Table& t) { t.Cell(0, Write_Col::Object_Type) = "Analog Input"; }, W(1, 649)},
        {[](Access_Table& t) { t.Cell(0, Write_Col::Instance) = "4294967296"; },
         W(1, Text_Write_Instance_Range)},
        {[](Access_Table& t) { t.Cell(0, Write_Col::Instance) = "3000000000"; },
         W(1, Text_Write_Instance_Range)},
        {[](Access_Table& t) { t.Cell(0, Write_Col::Instance) = "4194304"; },
         W(1, Text_Write_Instance_Range)},
        {[](Access_Table& t) { t.Cell(0, Write_Col::Instance) = "4194303"; }, ""},
        {[](Access_Table& t) { t.Cell(0, Write_Col::Property) = "Units (117)"; }, W(1, 651)},
        {[](Access_Table& t) { t.Cell(0, Write_Col::Data_Type) = "Double"; }, W(1, 658, "Real")},
        {[](Access_Table& t) {
             // Present Value written as Enumerated is refused for this type with text 652, which
             // names no expected type. A wrong type on an Analog Value gets 658 followed by
             // "Real".
             t.Cell(0, Write_Col::Object_Type) = "Life Safety Point";
             t.Cell(0, Write_Col::Data_Type) = "Enumerated";
         },
         W(1, 652)},
        {[](Access_Table& t) {
             t.Cell(0, Write_Col::Object_Type) = "Life Safety Point";
             // The vendor property number lifts the data type rule, so the Real left by Good_Write
             // passes on an object type that was refused in the case above.
             t.Cell(0, Write_Col::Property) = "4000";
         },
         ""},
        {[](Access_Table& t) {
             t.Cell(0, Write_Col::Object_Type) = "500";
             // A vendor object type has no expected data type, so any name passes.
             t.Cell(0, Write_Col::Data_Type) = "whatever";
         },
         ""},
        {[](Access_Table& t) {
             t.Cell(0, Write_Col::Object_Type) = "Large Analog Value";
             // The data type is matched without regard to case. Double raises the limit for
             // NumByte from 4 to 8, so the next line's 8 passes.
             t.Cell(0, Write_Col::Data_Type) = "double";
             t.Cell(0, Write_Col::NumByte) = "8";
         },
         ""},
        {[](Access_Table& t) { t.Cell(0, Write_Col::Priority) = "-1"; }, W(1, 653)},
        {[](Access_Table& t) { t.Cell(0, Write_Col::PollTime) = "letters"; }, ""},
        {[](Access_Table& t) {
             // A small "y" is enough here and brings the poll time under examination; the case
             // above has the same bad poll time with the timer off and passes.
             t.Cell(0, Write_Col::OnTimer) = "y";
             t.Cell(0, Write_Col::PollTime) = "letters";
         },
         W(1, 655)},
        {[](Access_Table& t) { t.Cell(0, Write_Col::MaxError) = "70000"; }, W(1, 656)},
        {[](Access_Table& t) {
             // The factor is examined only while this cell is on.
             t.Cell(0, Write_Col::IntToFloat) = "Y";
             t.Cell(0, Write_Col::MultiplicationFactor) = "x";
         },
         W(1, 699)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Good_Write(0);
        cases[i].edit(write);
        EXPECT_EQ(Check(), cases[i].expected) << "case " << i;
    }
}

TEST_F(Access_Validation, Rules_Run_In_Their_Fixed_Order) {
    // A row that breaks every rule: repairing the reported cell each time must walk
    // through the rules in order, one message per rule.
    struct Step {
        int col;          // the cell that breaks the rule
        const char* bad;  // its faulty value
        const char* good; // the value that repairs it
        std::string tail; // fourth part of the message
        int text;
    };
    using RC = Read_Col;
    // The order of the entries is the order expected from the validation, so moving a rule there
    // means moving its entry here. Each good value also has to suit the steps after it: "M1" makes
    // a single byte the valid address.
    const Step read_steps[] = {
        {RC::Device, "1.2.3", "1.2.3.4", "", 638},
        {RC::Object_Type, "x", "Analog Input", "", 640},
        {RC::Instance, "x", "1", "", Text_Read_Instance_Range},
        {RC::Property, "x", "Present Value (85)", "", 642},
        {RC::NumByte, "x", "4", "", 643},
        {RC::Destination_Network, "0", "1", "", 670},
        {RC::Destination_Length, "M9", "M1", "", 686},
        {RC::Destination_Address, "x", "1", "", 682},
        {RC::PollTime, "x", "0", "", 644},
        {RC::MaxError, "x", "0", "", 645},
        {RC::MultiplicationFactor, "x", "1", "", 698},
    };
    using WC = Write_Col;
    // Data_Type comes before NumByte because the byte limit follows from it: once Real is in place
    // the limit is 4, which makes "5" the fault and "4" the tail of its message.
    const Step write_steps[] = {
        {WC::Device, "1.2.3", "1.2.3.4", "", 647},
        {WC::Object_Type, "x", "Analog Value", "", 649},
        {WC::Instance, "x", "1", "", Text_Write_Instance_Range},
        {WC::Property, "x", "Present Value (85)", "", 651},
        {WC::Data_Type, "x", "Real", "Real", 658},
        {WC::Priority, "x", "0", "", 653},
        {WC::NumByte, "5", "4", "4", 654},
        {WC::Destination_Network, "0", "1", "", 675},
        {WC::Destination_Length, "M9", "M1", "", 687},
        {WC::Destination_Address, "x", "1", "", 683},
        {WC::PollTime, "x", "0", "", 655},
        {WC::MaxError, "x", "0", "", 656},
        {WC::MultiplicationFactor, "x", "1", "", 699},
    };
    // These switches bring the destination, the factors and the write poll time under examination.
    // Without them the spoiled cells would be passed over and the walk would miss those steps.
    read.Cell(0, RC::Enable_Destination) = "Y";
    read.Cell(0, RC::FloatToInt) = "Y";
    write.Cell(0, WC::Enable_Destination) = "Y";
    write.Cell(0, WC::OnTimer) = "Y";
    write.Cell(0, WC::IntToFloat) = "Y";
    // All faults are set before the first check, so each message shows which rule comes first
    // among those still broken.
    for (const Step& s : read_steps) {
        read.Cell(0, s.col) = s.bad;
    }
    for (const Step& s : write_steps) {
        write.Cell(0, s.col) = s.bad;
    }
    for (const Step& s : read_steps) {
        EXPECT_EQ(Check(), R(1, s.text, s.tail));
        read.Cell(0, s.col) = s.good;
    }
    // The write faults have been present all along and surface now that the read table has no
    // fault left.
    for (const Step& s : write_steps) {
        EXPECT_EQ(Check(), W(1, s.text, s.tail));
        write.Cell(0, s.col) = s.good;
    }
    EXPECT_EQ(Check(), "");
}

TEST_F(Access_Validation, Every_Fault_In_Row_Order_While_Ok_Shows_The_First) {
    // Read row 1 good, row 2 with three faults (a refused object type hides the
    // property rule), row 3 disabled; write row 1 good, row 2 with a destination
    // whose network and address are both wrong and a wrong data type.
    Good_Read(1);
    read.Cell(1, Read_Col::Device) = "10.0.0";
    // Calendar is refused as a read object type. Without a valid type the property is not judged,
    // so Units in the next line adds no fault of its own.
    read.Cell(1, Read_Col::Object_Type) = "Calendar";
    read.Cell(1, Read_Col::Property) = "Units (117)";
    read.Cell(1, Read_Col::MaxError) = "70000";
    Good_Read(2);
    read.Cell(2, Read_Col::Enable) = "N";
    read.Cell(2, Read_Col::Instance) = "x";
    Good_Write(1);
    write.Cell(1, Write_Col::Data_Type) = "Double";
    write.Cell(1, Write_Col::Enable_Destination) = "Y";
    write.Cell(1, Write_Col::Destination_Network) = "0";
    // The length itself is valid: M2 asks for two bytes, and the address in the next line gives
    // three. That produces an address fault beside the network fault.
    write.Cell(1, Write_Col::Destination_Length) = "M2";
    write.Cell(1, Write_Col::Destination_Address) = "1,2,3";
    // What is compared for each fault. The row counts from 1, so the rows filled above at index 1
    // appear as row 2.
    struct Expected {
        Access_Kind table;
        int row;
        int column;
        std::string message;
    };
    const std::vector<Expected> expected = {
        {Access_Kind::Read, 2, Read_Col::Device, R(2, 638)},
        {Access_Kind::Read, 2, Read_Col::Object_Type, R(2, 640)},
        {Access_Kind::Read, 2, Read_Col::MaxError, R(2, 645)},
        {Access_Kind::Write, 2, Write_Col::Data_Type, W(2, 658, "Real")},
        {Access_Kind::Write, 2, Write_Col::Destination_Network, W(2, 675)},
        {Access_Kind::Write, 2, Write_Col::Destination_Address, W(2, 685)},
    };
    // Collects the faults of both tables instead of stopping at the first: read before write, and
    // by rule within a row. That is why Data_Type stands ahead of the destination cells.
    const std::vector<Access_Check> all = All_Access_Faults(read, write, 0, ',');
    // A fatal check, since the loop indexes expected by the positions of the result.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_FALSE(all[i].passed);
        EXPECT_EQ(all[i].table, expected[i].table) << i;
        EXPECT_EQ(all[i].row, expected[i].row) << i;
        EXPECT_EQ(all[i].column, expected[i].column) << i;
        EXPECT_EQ(all[i].message, expected[i].message) << i;
    }
    // The first-fault check shows exactly the first of them.
    const Access_Check first = Controllo_dati(read, write, 0, ',');
    EXPECT_EQ(first.message, expected.front().message);
    EXPECT_EQ(first.column, Read_Col::Device);

    // Fixing the read table leaves the write faults; fixing everything, none.
    Good_Read(1);
    // What remains is the wrong data type, the network and the address. The read row at index 2
    // still holds a bad instance but is disabled.
    EXPECT_EQ(All_Access_Faults(read, write, 0, ',').size(), 3u);
    EXPECT_EQ(Check(), W(2, 658, "Real"));
    // Leaves the wrong network and address in their cells but switches the destination off, which
    // is enough for the row to pass.
    Good_Write(1);
    EXPECT_TRUE(All_Access_Faults(read, write, 0, ',').empty());
}

TEST_F(Access_Validation, Molt_Factor_With_Either_Separator) {
    read.Cell(0, Read_Col::FloatToInt) = "Y";
    // Each factor must pass under both separator settings, so a table written with a point can be
    // used where the comma is set, and the other way round.
    for (const char* factor : {"0.5", "0,5", "2"}) {
        read.Cell(0, Read_Col::MultiplicationFactor) = factor;
        EXPECT_EQ(Check(0, ','), "") << factor;
        EXPECT_EQ(Check(0, '.'), "") << factor;
    }
    read.Cell(0, Read_Col::MultiplicationFactor) = "half";
    EXPECT_EQ(Check(), R(1, 698));
    // A point and a comma in one number are refused; grouping of thousands is not understood.
    read.Cell(0, Read_Col::MultiplicationFactor) = "1.000,5";
    EXPECT_EQ(Check(), R(1, 698));
}

// Checks the byte limit by data type name and the data type expected for an object and property.
// Blanks around a name are ignored, and an unknown name gets the widest limit, 255, instead of an
// error.
TEST_F(Access_Validation, Num_Byte_Max_And_Expected_Types) {
    EXPECT_EQ(Check_Num_Byte_Max("null"), 0);
    EXPECT_EQ(Check_Num_Byte_Max("Boolean"), 1);
    EXPECT_EQ(Check_Num_Byte_Max(" Object ID "), 4);
    EXPECT_EQ(Check_Num_Byte_Max("Bit String"), 120);
    EXPECT_EQ(Check_Num_Byte_Max("Character String"), 255);
    EXPECT_EQ(Check_Num_Byte_Max("Double"), 8);
    EXPECT_EQ(Check_Num_Byte_Max("anything"), 255);
    EXPECT_EQ(Aspected_Data_Type_Value(OC_Integer_Value, 100), "Signed Int");
    EXPECT_EQ(Aspected_Data_Type_Value(OC_Binary_Value, 100), "Enumerated");
    // An empty result means that no particular data type is expected. This holds for a vendor
    // property (200) and, in the next line, for Present Value of a Life Safety Zone.
    EXPECT_EQ(Aspected_Data_Type_Value(OC_Binary_Value, 200), "");
    EXPECT_EQ(Aspected_Data_Type_Value(OC_Life_Safety_Zone, 100), "");
    // With a vendor property even an unknown type name is accepted, although Analog Value expects
    // Real for its Present Value.
    EXPECT_EQ(Check_Data_Type("anything", OC_Analog_Value, 200), 1000);
}

} // namespace
} // namespace kt
