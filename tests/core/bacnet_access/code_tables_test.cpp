/*
 * Checks the fixed tables that pair the names of object types, properties and data types with
 * their numbers, and the lists built from them. Lookups work both ways and give nullopt for an
 * unknown name or number. Name lookups ignore case and surrounding blanks but need the whole name.
 */
#include "bacnet_access/code_tables.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

TEST(Code_Tables, Object_Type_Lookups_Are_Trimmed_And_Case_Insensitive) {
    EXPECT_EQ(Object_Type_Code("Analog Input"), 0);
    EXPECT_EQ(Object_Type_Code("  analog INPUT \t"), 0);
    EXPECT_EQ(Object_Type_Code("positive integer value"), 48);
    // A number written as text is not taken as a code, and neither is the first part of a name.
    EXPECT_EQ(Object_Type_Code("200"), std::nullopt);
    EXPECT_EQ(Object_Type_Code("Analog"), std::nullopt);
    EXPECT_EQ(Object_Type_Name(48), "Positive Integer Value");
    EXPECT_EQ(Object_Type_Name(8), std::nullopt);
    // Every name maps to its number and back.
    for (const auto& t : Object_Types()) {
        // The round trip holds only while names and numbers are both unique in the table.
        EXPECT_EQ(Object_Type_Name(t.number), t.name);
        EXPECT_EQ(Object_Type_Code(t.name), t.number);
    }
    const auto* ls = Find_Object_Type("life safety zone");
    // The lookup returns a pointer that is null for an unknown name, so it is checked before use.
    ASSERT_NE(ls, nullptr);
    EXPECT_EQ(ls->import_data_type, "Enumerated");
    EXPECT_EQ(ls->import_nbyte, 2);
    EXPECT_EQ(Find_Object_Type_Number(46)->import_nbyte, 8);
}

TEST(Code_Tables, List_Orders) {
    const auto read = Object_Type_Read_List();
    // The size is asserted first because front, back and index 4 need a filled list.
    ASSERT_EQ(read.size(), 15u);
    EXPECT_EQ(read.front(), "Accumulator");
    EXPECT_EQ(read[4], "Analog Input");
    EXPECT_EQ(read.back(), "Life Safety Zone");
    const std::vector<std::string> write{
        "Multi-State Output", "Multi-State Value",  "Analog Output",
        "Analog Value",       "Binary Output",      "Binary Value",
        "Integer Value",      "Large Analog Value", "Positive Integer Value"};
    EXPECT_EQ(Object_Type_Write_List(), write);
    EXPECT_EQ(Property_Read_List().size(), 10u);
    EXPECT_EQ(Property_Write_List(), std::vector<std::string>{"Present Value (85)"});
    const auto types = Data_Type_List();
    ASSERT_EQ(types.size(), 13u);
    EXPECT_EQ(types.front(), "Null");
    EXPECT_EQ(types.back(), "Object ID");
    // Positions run from 0 to 1439, hence 1440 entries.
    EXPECT_EQ(Position_List().size(), 1440u);
    EXPECT_EQ(Position_List().back(), "1439");
    EXPECT_EQ(Destination_Length_List().size(), 11u);
}

TEST(Code_Tables, Property_And_Data_Type_Lookups) {
    // The number in brackets is part of the name: without it, as below, nothing is found.
    EXPECT_EQ(Property_Code(" present value (85) "), 85);
    EXPECT_EQ(Property_Code("PRESCALE (185)"), 185);
    EXPECT_EQ(Property_Code("Present Value"), std::nullopt); // whole name only
    EXPECT_EQ(Property_Code("77"), std::nullopt);
    EXPECT_EQ(Property_Name(74), "Number of States (74)");
    EXPECT_EQ(Data_Type_Code("real"), 4);
    EXPECT_EQ(Data_Type_Code(" object id "), 12);
    EXPECT_EQ(Data_Type_Code("4"), std::nullopt);
    EXPECT_EQ(Data_Type_Name(7), "Character String");
    // Codes run from 0 to 12, so 13 is one past the end.
    EXPECT_EQ(Data_Type_Name(13), std::nullopt);
}

} // namespace
} // namespace kt
