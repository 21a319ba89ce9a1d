#pragma once
// The code tables of the BACnet access rows: object types, properties and data
// types with the numbers the device uses, and the order of the drop-down lists.
//
// Every lookup by name compares the trimmed text with the name, ignoring the case
// of the letters A-Z ("  analog input " finds "Analog Input"). Lookups that do not
// find anything give an empty optional (or nullptr); what a caller makes of an
// unknown text (a proprietary number, 0, a refusal) is the caller's rule.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

/// One object type the gateway can read or write.
struct Object_Type_Info {
    std::string_view name; // "Analog Input"
    int number;            // BACnet object type number (0 for Analog Input)
    int read_list;         // 1-based position in the read table's list
    int write_list;        // 1-based position in the write table's list, 0 = not offered
    std::string_view import_data_type; // data type an EDE import gives the object ("Real")
    int import_nbyte;                  // byte count an EDE import gives the object
};

/// One property offered by the lists.
struct Property_Info {
    std::string_view name; // "Present Value (85)"
    int identifier;        // BACnet property identifier (85)
    int read_list;         // 1-based position in the read table's list
    int write_list;        // 1-based position in the write table's list, 0 = not offered
};

/// One BACnet application data type (write rows).
struct Data_Type_Info {
    std::string_view name; // "Real"
    int code;              // application tag number (4)
};

// ---- Object types ----------------------------------------------------------

/// The 15 object types in table order (Accumulator first).
std::span<const Object_Type_Info> Object_Types();
/// By name (trimmed, case-insensitive); nullptr when unknown.
const Object_Type_Info* Find_Object_Type(std::string_view name);
/// By BACnet object type number; nullptr when the number is not one of the 15.
const Object_Type_Info* Find_Object_Type_Number(int number);
/// Name to BACnet object type number ("analog input" -> 0).
std::optional<int> Object_Type_Code(std::string_view name);
/// BACnet object type number to name (0 -> "Analog Input").
std::optional<std::string_view> Object_Type_Name(int number);
/// The names in the order of the read table's list (15 items).
std::vector<std::string> Object_Type_Read_List();
/// The names in the order of the write table's list (9 items).
std::vector<std::string> Object_Type_Write_List();

// ---- Properties ------------------------------------------------------------

/// The 10 properties in table order (Present Value first).
std::span<const Property_Info> Properties();
const Property_Info* Find_Property(std::string_view name);
/// Whole-name lookup to the identifier ("present value (85)" -> 85).
std::optional<int> Property_Code(std::string_view name);
/// Identifier to name (85 -> "Present Value (85)").
std::optional<std::string_view> Property_Name(int identifier);
/// The names in the order of the read table's list (10 items).
std::vector<std::string> Property_Read_List();
/// The names in the order of the write table's list ("Present Value (85)" only).
std::vector<std::string> Property_Write_List();

/// The property every imported row gets.
inline constexpr std::string_view Present_Value_Name = "Present Value (85)";

// ---- Data types ------------------------------------------------------------

/// The 13 data types in table order (Null first); also the order of the list.
std::span<const Data_Type_Info> Data_Types();
const Data_Type_Info* Find_Data_Type(std::string_view name);
/// Name to application tag ("real" -> 4).
std::optional<int> Data_Type_Code(std::string_view name);
/// Application tag to name (4 -> "Real").
std::optional<std::string_view> Data_Type_Name(int code);
/// The 13 names in list order.
std::vector<std::string> Data_Type_List();

// ---- Other list contents of the access tables -------------------------------

/// "1", "2", "6", "M1" ... "M8".
std::vector<std::string> Destination_Length_List();
/// "0" ... "1439".
std::vector<std::string> Position_List();
/// "0" ... "7".
std::vector<std::string> Start_Bit_List();

/// Size of the gateway's Modbus data area in bytes.
inline constexpr int Modbus_Area_Size = 1440;

} // namespace kt
