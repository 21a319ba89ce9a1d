#pragma once
// Validation of the BACnet read and write tables before they are saved.
//
// Every enabled row of the read table and then of the write table is checked,
// rule by rule in a fixed order; the first fault ends the check with one message
// made of the table's prefix (text 637 read, 646 write), the row number and the
// rule's text. Position, Start Bit, Swap, Change and Mnemonic are not checked and
// rows are never compared with each other.

#include <string>
#include <string_view>
#include <vector>

#include "bacnet_access/access_tables.h"

namespace kt {

/// Direction argument of Check_Object_Type and Check_Property.
inline constexpr int Direction_Read = 0;
inline constexpr int Direction_Write = 1;

/// Internal object codes returned by Check_Object_Type (a proprietary type gives
/// its own number, 128..1023).
enum Object_Code : int {
    OC_Accumulator = 1,
    OC_Multi_State_Input = 2,
    OC_Multi_State_Output = 3,
    OC_Analog_Input = 4,
    OC_Analog_Output = 5,
    OC_Binary_Input = 6,
    OC_Binary_Output = 7,
    OC_Integer_Value = 8,
    OC_Large_Analog_Value = 9,
    OC_Positive_Integer_Value = 10,
    OC_Multi_State_Value = 11,
    OC_Analog_Value = 12,
    OC_Binary_Value = 13,
    OC_Life_Safety_Point = 14,
    OC_Life_Safety_Zone = 15,
};

/// Property results of Check_Property besides the size values 1..5.
inline constexpr int Property_Present_Value = 100;
inline constexpr int Property_Proprietary = 200;

/// The object type cell: the internal object code, the number itself for a
/// proprietary type 128..1023, or -1 when the text is refused. Direction 0 is
/// read, any other value write (which refuses the input-only types).
int Check_Object_Type(std::string_view text, int direction);

/// The property cell for an object code: 100 for Present Value, 200 for a
/// proprietary identifier 512..4194303, otherwise the size value of the property
/// (read direction only), or -1 when refused.
int Check_Property(std::string_view text, int direction, int object_code);

/// The data type of a write row: 1000 when the property is not Present Value,
/// otherwise the size the type needs, or -1 when the type does not fit the object.
int Check_Data_Type(std::string_view text, int object_code, int property_result);

/// The data type a Present Value write of the object expects, empty when none.
std::string Aspected_Data_Type_Value(int object_code, int property_result);

/// The largest NByte of a write row with this data type.
int Check_Num_Byte_Max(std::string_view data_type);

/// Checks a destination address of exactly `n` bytes ("10, 20 ,30"). Returns true
/// when the address is REFUSED; `message` is then the full message (prefix, row
/// `row` (1-based) and rule text of the read or the write table).
bool Check_Dest_Add(std::string_view text, int n, int row, bool read_table, std::string& message);

/// The outcome of Controllo_dati.
struct Access_Check {
    bool passed = true;
    std::string message; // the one message to show when not passed
    Access_Kind table = Access_Kind::Read;
    int row = 0;     // 1-based row of the fault
    int column = -1; // column of the refused cell (Read_Col / Write_Col)
    int text = 0;    // text-table index of the rule's text

    bool Passed() const { return passed; }
};

/// Checks both tables with the user's decimal separator.
Access_Check Controllo_dati(const Access_Table& read, const Access_Table& write,
                            int app_bacnet_type);

/// The same with a given decimal separator ("," or ".").
Access_Check Controllo_dati(const Access_Table& read, const Access_Table& write,
                            int app_bacnet_type, char decimal_separator);

/// Every fault of both tables: the read table's rows, then the write table's, in
/// row order and, within a row, in the order of the rules, each with the message
/// the first-fault check shows for it. A rule whose input is a cell already
/// refused in the same row is not examined (Property after a refused Object
/// Type, Data Type after a refused Property). Empty when both tables pass.
std::vector<Access_Check> All_Access_Faults(const Access_Table& read, const Access_Table& write,
                                            int app_bacnet_type);
std::vector<Access_Check> All_Access_Faults(const Access_Table& read, const Access_Table& write,
                                            int app_bacnet_type, char decimal_separator);

/// The hint of the read table's Property cell for the row's object type and
/// property: the size in bytes of the value, or empty when there is none.
std::string Str_Hint_Read(std::string_view object_type, std::string_view property);

} // namespace kt
