/*
 * Translates between the names shown for BACnet object types, properties and data types and their
 * numeric codes, and builds the item lists offered in the access tables. Three constant tables
 * hold the facts, and small templates search them by name or list them by position. A lookup that
 * finds nothing gives a null pointer or an empty optional, so callers must test the result.
 * Returned pointers, spans and views refer to the constant tables and stay valid for the whole
 * run.
 */
#include "bacnet_access/code_tables.h"

#include <algorithm>
#include <array>

#include "common/text.h"

namespace kt {

namespace {

// After the name come the object type number, the position in the read list and the position in
// the write list. A position of 0 keeps the type out of that list: Accumulator (23, 1, 0) is first
// for reading and not offered for writing. Positions within a list must differ. The data type
// names in the fifth field are spelled as in Data_Type_Table.
constexpr std::array<Object_Type_Info, 15> Object_Type_Table{{
    {"Accumulator", 23, 1, 0, "Unsigned Int", 4},
    {"Multi-State Input", 13, 2, 0, "Unsigned Int", 4},
    {"Multi-State Output", 14, 3, 1, "Unsigned Int", 4},
    {"Multi-State Value", 19, 4, 2, "Unsigned Int", 4},
    {"Analog Input", 0, 5, 0, "Real", 4},
    {"Analog Output", 1, 6, 3, "Real", 4},
    {"Analog Value", 2, 7, 4, "Real", 4},
    {"Binary Input", 3, 8, 0, "Enumerated", 1},
    {"Binary Output", 4, 9, 5, "Enumerated", 1},
    {"Binary Value", 5, 10, 6, "Enumerated", 1},
    {"Integer Value", 45, 11, 7, "Signed Int", 4},
    {"Large Analog Value", 46, 12, 8, "Double", 8},
    {"Positive Integer Value", 48, 13, 9, "Unsigned Int", 4},
    {"Life Safety Point", 21, 14, 0, "Enumerated", 2},
    {"Life Safety Zone", 22, 15, 0, "Enumerated", 2},
}};

// The number in brackets is part of the name, so it belongs to the text that a lookup compares,
// and it must agree with the identifier beside it. Only Present Value has a write position.
constexpr std::array<Property_Info, 10> Property_Table{{
    {"Present Value (85)", 85, 1, 1},
    {"Object Identifier (75)", 75, 2, 0},
    {"Units (117)", 117, 3, 0},
    {"Scale (187)", 187, 4, 0},
    {"PreScale (185)", 185, 5, 0},
    {"Polarity (84)", 84, 6, 0},
    {"Event State (36)", 36, 7, 0},
    {"Status Flags (111)", 111, 8, 0},
    {"Object Type (79)", 79, 9, 0},
    {"Number of States (74)", 74, 10, 0},
}};

// There is no position field here: the order of the entries is the order of the list shown to the
// user.
constexpr std::array<Data_Type_Info, 13> Data_Type_Table{{
    {"Null", 0},
    {"Boolean", 1},
    {"Unsigned Int", 2},
    {"Signed Int", 3},
    {"Real", 4},
    {"Double", 5},
    {"Octet String", 6},
    {"Character String", 7},
    {"Bit String", 8},
    {"Enumerated", 9},
    {"Date", 10},
    {"Time", 11},
    {"Object ID", 12},
}};

// Only the searched name is trimmed, so names in the tables must have no outer blanks. The result
// points into the table passed in, which therefore has to outlive it; the tables here are static.
template <typename Table> auto Find_By_Name(const Table& table, std::string_view name) {
    const std::string_view key = Trim_View(name);
    for (const auto& item : table) {
        if (Same_Text_Ascii(item.name, key)) {
            return &item;
        }
    }
    // The cast gives this return the same type as the one in the loop, which the deduced return
    // type requires.
    return static_cast<const typename Table::value_type*>(nullptr);
}

/// Names of the items with a list position, ordered by it.
template <typename Table, typename Pos>
std::vector<std::string> List_By(const Table& table, Pos pos) {
    // Pointers are collected and sorted so that the constant table keeps its own order.
    std::vector<const typename Table::value_type*> items;
    for (const auto& item : table) {
        // Position 0 means "not in this list".
        if (pos(item) > 0) {
            items.push_back(&item);
        }
    }
    // std::sort does not keep the order of equal items, so two entries with the same position
    // could come out either way round.
    std::sort(items.begin(), items.end(), [&](auto* a, auto* b) { return pos(*a) < pos(*b); });
    std::vector<std::string> names;
    names.reserve(items.size());
    for (auto* item : items) {
        names.emplace_back(item->name);
    }
    return names;
}

} // namespace

// ---- Object types ----------------------------------------------------------

std::span<const Object_Type_Info> Object_Types() {
    return Object_Type_Table;
}

// Null when the name is unknown, as for free text typed into the object type column.
const Object_Type_Info* Find_Object_Type(std::string_view name) {
    return Find_By_Name(Object_Type_Table, name);
}

const Object_Type_Info* Find_Object_Type_Number(int number) {
    for (const auto& item : Object_Type_Table) {
        if (item.number == number) {
            return &item;
        }
    }
    return nullptr;
}

// An optional and not a plain 0 for "unknown", because 0 is a real code: that of Analog Input.
std::optional<int> Object_Type_Code(std::string_view name) {
    if (const auto* item = Find_Object_Type(name)) {
        return item->number;
    }
    return std::nullopt;
}

std::optional<std::string_view> Object_Type_Name(int number) {
    if (const auto* item = Find_Object_Type_Number(number)) {
        return item->name;
    }
    return std::nullopt;
}

// Every object type has a read position, so this gives all 15, from Accumulator to Life Safety
// Zone.
std::vector<std::string> Object_Type_Read_List() {
    return List_By(Object_Type_Table, [](const Object_Type_Info& i) { return i.read_list; });
}

// Gives the nine types with a write position, starting with Multi-State Output (1), Multi-State
// Value (2) and Analog Output (3).
std::vector<std::string> Object_Type_Write_List() {
    return List_By(Object_Type_Table, [](const Object_Type_Info& i) { return i.write_list; });
}

// ---- Properties ------------------------------------------------------------

std::span<const Property_Info> Properties() {
    return Property_Table;
}

const Property_Info* Find_Property(std::string_view name) {
    return Find_By_Name(Property_Table, name);
}

// "Present Value (85)" gives 85, taken from the identifier field and not parsed from the text.
std::optional<int> Property_Code(std::string_view name) {
    if (const auto* item = Find_Property(name)) {
        return item->identifier;
    }
    return std::nullopt;
}

std::optional<std::string_view> Property_Name(int identifier) {
    for (const auto& item : Property_Table) {
        if (item.identifier == identifier) {
            return item.name;
        }
    }
    return std::nullopt;
}

std::vector<std::string> Property_Read_List() {
    return List_By(Property_Table, [](const Property_Info& i) { return i.read_list; });
}

// Gives a single item, Present Value (85), as the other properties have write position 0.
std::vector<std::string> Property_Write_List() {
    return List_By(Property_Table, [](const Property_Info& i) { return i.write_list; });
}

// ---- Data types ------------------------------------------------------------

std::span<const Data_Type_Info> Data_Types() {
    return Data_Type_Table;
}

const Data_Type_Info* Find_Data_Type(std::string_view name) {
    return Find_By_Name(Data_Type_Table, name);
}

// As with object types, 0 is a real code here ("Null"), so only the empty optional means unknown.
std::optional<int> Data_Type_Code(std::string_view name) {
    if (const auto* item = Find_Data_Type(name)) {
        return item->code;
    }
    return std::nullopt;
}

std::optional<std::string_view> Data_Type_Name(int code) {
    for (const auto& item : Data_Type_Table) {
        if (item.code == code) {
            return item.name;
        }
    }
    return std::nullopt;
}

std::vector<std::string> Data_Type_List() {
    std::vector<std::string> names;
    for (const auto& item : Data_Type_Table) {
        names.emplace_back(item.name);
    }
    return names;
}

// ---- Other lists -----------------------------------------------------------

std::vector<std::string> Destination_Length_List() {
    // The destination length columns accept only an item of their list, so these texts are the
    // exact cell values a user can pick.
    return {"1", "2", "6", "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8"};
}

std::vector<std::string> Position_List() {
    std::vector<std::string> items;
    // The size is known beforehand, so one allocation is enough for the list.
    items.reserve(Modbus_Area_Size);
    // Starts at 0 and stops before Modbus_Area_Size, so the last item is the size less one and
    // each item's index equals its value.
    for (int i = 0; i < Modbus_Area_Size; ++i) {
        items.push_back(std::to_string(i));
    }
    return items;
}

// The eight bit numbers of a byte, as text because table cells hold text.
std::vector<std::string> Start_Bit_List() {
    return {"0", "1", "2", "3", "4", "5", "6", "7"};
}

} // namespace kt
