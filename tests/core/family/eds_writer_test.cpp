// The CANopen EDS file: whole files against hand-written ones, the date and time
// formats, and the index list of the SDO server rows.

#include "family/canopen/eds_writer.h"
#include "generator_test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

using test::Crlf_Lines;
using test::Fixture;
using test::Has_Line;
using test::Read_File;

const Eds_Stamp Stamp{2019, 7, 4, 13, 5};

TEST(Eds_Writer, No_Table_Files) {
    const Encoded_Text file = Eds_File(Eds_Input{}, "Testmaker", Stamp);
    EXPECT_EQ(file.Bytes, Read_File(Fixture("description_files/no_tables.eds")));
    EXPECT_EQ(file.Replaced, 0);
}

TEST(Eds_Writer, Two_Receive_One_Transmit_Pdo_And_Sdo_Server_Rows) {
    Eds_Input in;
    in.Receive = {{385, 2}, {0x182, 1}};
    in.Transmit = {{0x201, 1}};
    // Index 0x2000: sub-indexes 3 and 1 read, 4 written; 0x2001 has sub 0.
    in.Sdo_Read = {{0x2000, 3, 1}, {0x2000, 1, 2}};
    in.Sdo_Write = {{0x2001, 0, 4}, {0x2000, 4, 4}};
    EXPECT_EQ(Eds_File(in, "Testmaker", Stamp).Bytes,
              Read_File(Fixture("description_files/two_rx_one_tx.eds")));
}

TEST(Eds_Writer, Date_And_Twelve_Hour_Time) {
    struct Case {
        Eds_Stamp Stamp;
        const char* Date;
        const char* Time;
    };
    const Case cases[] = {
        {{2019, 7, 4, 0, 0}, "07-04-2019", "00:00AM"},
        {{2026, 12, 16, 11, 59}, "12-16-2026", "11:59AM"},
        {{2026, 1, 1, 12, 0}, "01-01-2026", "12:00PM"},
        {{2026, 3, 5, 13, 5}, "03-05-2026", "01:05PM"},
        {{2026, 3, 5, 23, 59}, "03-05-2026", "11:59PM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eds_Date(c.Stamp), c.Date);
        EXPECT_EQ(Eds_Time(c.Stamp), c.Time);
    }
}

TEST(Eds_Writer, Index_List_Keeps_First_Appearance_And_Sorts_Sub_Entries_Stably) {
    const std::vector<SDO_Index> list =
        Build_Index_List({{0x3000, 7, 1}, {0x2000, 2, 1}, {0x3000, 1, 2}},
                         {{0x2000, 2, 4}, {0x3000, 0, 4}, {0x12000, 300, 260}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Index, 0x3000);
    EXPECT_EQ(list[1].Index, 0x2000); // 0x12000 keeps the low 16 bits
    auto subs = [](const SDO_Index& e) {
        std::vector<std::tuple<int, int, bool>> out;
        for (const SDO_Sub_Type& s : e.Sub_Indexs) {
            out.emplace_back(s.Sub, s.Quantity, s.Readonly);
        }
        return out;
    };
    using T = std::tuple<int, int, bool>;
    EXPECT_EQ(subs(list[0]), (std::vector<T>{{0, 4, false}, {1, 2, true}, {7, 1, true}}));
    EXPECT_EQ(subs(list[1]),
              (std::vector<T>{{2, 1, true}, {2, 4, false}, {44, 4, false}})); // 300 & 0xFF
}

TEST(Eds_Writer, Sub_Indexes_Are_Hexadecimal_In_Section_Names) {
    // EDS readers read the suffix of "[IIIIsubNN]" as hexadecimal: sub-index 26
    // is "1A" there as in its default value; a PDO of 12 entries maps up to "C".
    Eds_Input in;
    in.Receive = {{0x181, 12}};
    in.Sdo_Read = {{0x2100, 26, 1}};
    const std::vector<std::string> lines = Crlf_Lines(Eds_Text(in, "M", Stamp));
    EXPECT_TRUE(Has_Line(lines, "[2100sub1A]"));
    EXPECT_FALSE(Has_Line(lines, "[2100sub26]"));
    EXPECT_TRUE(Has_Line(lines, "DefaultValue=0x1A"));
    EXPECT_TRUE(Has_Line(lines, "[1600sub9]"));
    EXPECT_TRUE(Has_Line(lines, "[1600subC]"));
    EXPECT_TRUE(Has_Line(lines, "[7000subA]"));
    EXPECT_FALSE(Has_Line(lines, "[1600sub12]"));
    EXPECT_FALSE(Has_Line(lines, "[7000sub10]"));
    // Mapping entry 12 still names its entry in decimal.
    EXPECT_TRUE(Has_Line(lines, "ParameterName=Mapping Entry 12"));
}

TEST(Eds_Writer, Two_Rows_Of_One_Object_Are_Named_Together) {
    Texts().Load_Default_Texts();
    struct Case {
        std::vector<Eds_Sdo_Row> read, write;
        const char* expected; // empty: accepted
    };
    const Case cases[] = {
        {{{0x2000, 1, 1}, {0x2000, 2, 1}}, {{0x2001, 1, 1}}, ""},
        // A read row and a write row of one object.
        {{{0x2000, 1, 1}, {0x2000, 12, 2}},
         {{0x2001, 1, 1}, {0x2000, 12, 4}},
         "Index 0x2000 sub-index 0x0C is given twice: R row 2 and W row 2."},
        // Two rows of one table.
        {{{0x2000, 5, 1}, {0x3000, 1, 1}, {0x2000, 5, 1}},
         {},
         "Index 0x2000 sub-index 0x05 is given twice: R row 1 and R row 3."},
        // The file keeps 8 bits of a sub-index: 261 is sub-index 5 there.
        {{{0x2000, 5, 1}},
         {{0x2000, 261, 1}},
         "Index 0x2000 sub-index 0x05 is given twice: R row 1 and W row 1."},
    };
    for (const Case& c : cases) {
        const std::string message = Check_Eds_Sdo_Rows(c.read, c.write, "R", "W");
        if (*c.expected == 0) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
        }
    }
}

TEST(Eds_Writer, At_Most_Thirty_Pdos_A_Direction) {
    Eds_Input in;
    in.Receive.assign(31, Eds_Pdo{0x200, 1});
    const std::vector<std::string> lines = Crlf_Lines(Eds_Text(in, "M", Stamp));
    EXPECT_TRUE(Has_Line(lines, "NrOfRXPDO=30"));
    EXPECT_TRUE(Has_Line(lines, "ParameterName=av1")); // the 30th name
    EXPECT_FALSE(Has_Line(lines, "[141E]"));
}

} // namespace
} // namespace kt
