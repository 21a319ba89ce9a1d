#include "bacnet_access/data_area_map.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

/// A placed row of the map's input.
Area_Row_Input At(std::int64_t position, int nbyte, int start_bit = 0) {
    Area_Row_Input in;
    in.key_empty = false;
    in.placed = true;
    in.position = position;
    in.nbyte = nbyte;
    in.start_bit = start_bit;
    return in;
}

using Pairs = std::vector<std::pair<int, int>>;

Pairs Overlap_Pairs(const Data_Area_Map& map) {
    Pairs p;
    for (const Area_Overlap& o : map.overlaps) {
        p.emplace_back(o.first, o.second);
    }
    return p;
}

TEST(Data_Area_Map, Byte_And_Bit_Rows_Occupy_And_Overlap) {
    const std::vector<Area_Row_Input> read = {
        At(0, 4),     // 0: bytes 0..3
        At(4, 1),     // 1: byte 4, touching 0 but not sharing
        At(2, 4),     // 2: bytes 2..5, over 0 and 1
        At(10, 0, 3), // 3: one bit, byte 10 bit 3
        At(10, 0, 4), // 4: byte 10 bit 4: same byte, no shared bit
        At(10, 0, 3), // 5: the same bit as 3
        At(20, 1, 4), // 6: bits 4..11 from byte 20: bytes 20 and 21
    };
    const std::vector<Area_Row_Input> write = {
        At(21, 2), // 7: bytes 21..22 of the write area: no overlap with read row 6
        At(30, 2), // 8: bytes 30..31
        At(31, 1), // 9: byte 31, over 8
    };
    const Data_Area_Map map = Build_Data_Area_Map(read, write);
    ASSERT_EQ(map.rows.size(), 10u);
    EXPECT_EQ(Overlap_Pairs(map), (Pairs{{0, 2}, {1, 2}, {3, 5}, {8, 9}}));
    EXPECT_EQ(map.overlaps[0].first_byte, 2);
    EXPECT_EQ(map.overlaps[0].last_byte, 3);
    EXPECT_EQ(map.overlaps[2].first_byte, 10);
    EXPECT_EQ(map.overlaps[2].last_byte, 10);
    EXPECT_EQ(map.overlaps[3].first_byte, 31);
    EXPECT_EQ(map.read.use[3], 2);
    EXPECT_EQ(map.read.use[10], 3);
    EXPECT_EQ(map.read.use[21], 1);
    EXPECT_EQ(map.write.use[21], 1);
    EXPECT_EQ(map.read.use[6], 0);
    EXPECT_TRUE(map.read.overlap[2] && map.read.overlap[3] && map.read.overlap[4] &&
                map.read.overlap[10] && map.write.overlap[31]);
    EXPECT_FALSE(map.read.overlap[0] || map.read.overlap[1] || map.read.overlap[20] ||
                 map.read.overlap[21] || map.write.overlap[21] || map.write.overlap[30]);
    EXPECT_EQ(map.read.first_row[21], 6);
    EXPECT_EQ(map.write.first_row[21], 7);
    EXPECT_EQ(map.read.first_row[6], -1);
    EXPECT_EQ(map.Rows_At(Access_Kind::Read, 10), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(map.Rows_At(Access_Kind::Write, 21), (std::vector<int>{7}));
    using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(map.Occupied(Access_Kind::Read), (Ranges{{0, 5}, {10, 10}, {20, 21}}));
    EXPECT_EQ(map.Occupied(Access_Kind::Write), (Ranges{{21, 22}, {30, 31}}));
    EXPECT_TRUE(map.past_end.empty());
}

TEST(Data_Area_Map, Rows_Past_Byte_1439) {
    const std::vector<Area_Row_Input> read = {At(1436, 4), At(1437, 4), At(1439, 0, 7),
                                              At(2147483647, 255)};
    const Data_Area_Map map = Build_Data_Area_Map(read, {});
    EXPECT_EQ(map.past_end, (std::vector<int>{1, 3}));
    EXPECT_EQ(map.rows[1].Last_Byte(), 1440);
    EXPECT_EQ(map.read.use[1439], 3);
    EXPECT_EQ(Overlap_Pairs(map), (Pairs{{0, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(map.rows[3].First_Byte(), 2147483647LL);
}

TEST(Data_Area_Map, Which_Rows_Take_Part) {
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    const auto row = [&](int r, const char* device, const char* enable, const char* position,
                         const char* nbyte, const char* bit) {
        auto& c = read.Row_Cells(r);
        c[Read_Col::Device] = device;
        c[Read_Col::Enable] = enable;
        c[Read_Col::Position] = position;
        c[Read_Col::NumByte] = nbyte;
        c[Read_Col::StartBit] = bit;
    };
    row(0, "10.0.0.1", "Y", "0", "4", "0");
    row(1, "10.0.0.1", " n ", "0", "4", "0"); // switched off: not built
    row(2, "10.0.0.1", "", "8", "2", "x");    // built (Enable not N); Start Bit 0
    row(3, "10.0.0.1", "Y", "", "4", "0");    // no Position: not placed
    row(4, "10.0.0.1", "Y", "12", "-1", "0"); // no NByte: not placed
    row(5, "10.0.0.1", "Y", "$10", "1", "9"); // hex Position 16; Start Bit beyond 7 gives 0
    row(6, " ", "Y", "20", "4", "0");         // empty key: the table ends here
    row(7, "10.0.0.1", "Y", "24", "4", "0");
    const Data_Area_Map map = Build_Data_Area_Map(read, write, 0);
    ASSERT_EQ(map.rows.size(), 3u);
    EXPECT_EQ(map.rows[0].row, 0);
    EXPECT_EQ(map.rows[1].row, 2);
    EXPECT_EQ(map.rows[1].first_bit, 64);
    EXPECT_EQ(map.rows[2].row, 5);
    EXPECT_EQ(map.rows[2].first_bit, 128);
    EXPECT_TRUE(map.overlaps.empty());
    // BACnet type 2: the Object Type is the key, so the same rows end at row 0.
    EXPECT_TRUE(Build_Data_Area_Map(read, write, 2).rows.empty());
}

} // namespace
} // namespace kt
