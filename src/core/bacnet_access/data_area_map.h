#pragma once
// The gateway's Modbus data area (bytes 0..1439) as the rows of the access tables
// occupy it: which rows hold which bytes, where two rows overlap and which rows
// reach past byte 1439. Overlaps are accepted by the tables' validation; the map
// only shows them.
//
// The read rows fill the area the Modbus side reads and the write rows take their
// values from the area it writes: each table has its own 1440 bytes (the EDE
// import numbers the positions of each table from 0), so rows overlap only with
// rows of their own table.
//
// A row takes part when it belongs to its table's content (the rows before the
// first empty key), is not switched off (its Enable, trimmed and upper-cased, is
// not "N": the rows the compiler builds) and its Position and NByte are numbers of
// 0 or more. Its footprint starts at bit Start Bit (0..7; 0 when the cell holds
// anything else) of byte Position and spans NByte x 8 bits; a row of NByte 0
// holds a single bit. Two rows overlap when their footprints share a bit, so bit
// values packed into one byte at different Start Bits do not overlap.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "bacnet_access/access_tables.h"

namespace kt {

/// The cells of one row that the map reads, already judged.
struct Area_Row_Input {
    bool key_empty = true; // ends the table's content
    bool placed = false;   // takes part in the map
    std::int64_t position = 0;
    int nbyte = 0;
    int start_bit = 0;
};

/// The map's view of a row from its cell texts.
Area_Row_Input Area_Input(std::string_view key, std::string_view enable, std::string_view position,
                          std::string_view nbyte, std::string_view start_bit);

/// One row placed in the area.
struct Area_Row {
    Access_Kind table = Access_Kind::Read;
    int row = 0;                // 0-based row of its table
    std::int64_t first_bit = 0; // Position x 8 + Start Bit
    std::int64_t end_bit = 0;   // one past the last bit

    std::int64_t First_Byte() const { return first_bit / 8; }
    std::int64_t Last_Byte() const { return (end_bit - 1) / 8; }
    bool Past_End() const { return end_bit > std::int64_t{Data_Area_Bytes} * 8; }
};

/// Two rows of one table sharing bits: indices into Data_Area_Map::rows (first <
/// second) and the bytes they share.
struct Area_Overlap {
    int first = 0;
    int second = 0;
    std::int64_t first_byte = 0;
    std::int64_t last_byte = 0;
};

struct Data_Area_Map {
    /// The placed rows: the read table's in row order, then the write table's.
    std::vector<Area_Row> rows;
    /// Every pair of rows of one table that share a bit, ordered by their first
    /// row, then their second.
    std::vector<Area_Overlap> overlaps;
    /// The rows that reach past byte 1439 (indices into rows, in order).
    std::vector<int> past_end;
    /// Per table, per byte: how many rows occupy it, the first of them (index
    /// into rows, -1 when none) and whether two of them share a bit of it.
    struct Bytes {
        std::array<std::uint16_t, Data_Area_Bytes> use{};
        std::array<std::int32_t, Data_Area_Bytes> first_row{};
        std::array<bool, Data_Area_Bytes> overlap{};
    };
    Bytes read;
    Bytes write;
    const Bytes& Of(Access_Kind table) const { return table == Access_Kind::Read ? read : write; }

    /// The rows (indices into rows) of a table occupying a byte, in order.
    std::vector<int> Rows_At(Access_Kind table, int byte) const;
    /// The byte ranges (first, last) one table occupies, merged and in order;
    /// ranges past byte 1439 are given as they are.
    std::vector<std::pair<std::int64_t, std::int64_t>> Occupied(Access_Kind table) const;
};

Data_Area_Map Build_Data_Area_Map(std::span<const Area_Row_Input> read,
                                  std::span<const Area_Row_Input> write);

/// The map of two tables (the key column follows the BACnet type).
Data_Area_Map Build_Data_Area_Map(const Access_Table& read, const Access_Table& write,
                                  int app_bacnet_type);

} // namespace kt
