/*
 * Turns the cell texts of the read and write tables into bit footprints and works out from them
 * who occupies each byte, which rows share bits and which run past the area. Cells are judged
 * once, then become rows in one shared list whose indices all other results use, so that list must
 * be complete and keep its order before anything is derived from it. The queries at the end work
 * from the row list alone, not from the per-byte arrays.
 */
#include "bacnet_access/data_area_map.h"

#include <algorithm>

#include "common/convert.h"
#include "common/text.h"

namespace kt {

// An empty key and a row that is merely left out are reported differently: the first ends the
// table, the second only skips one row.
Area_Row_Input Area_Input(std::string_view key, std::string_view enable, std::string_view position,
                          std::string_view nbyte, std::string_view start_bit) {
    Area_Row_Input in;
    in.key_empty = Trim_View(key).empty();
    if (in.key_empty || Same_Name(enable, "N")) {
        return in;
    }
    // The default of -1 lets one test refuse both unreadable and negative numbers; an NByte of 0
    // passes, since it stands for a single bit.
    const std::int32_t pos = Str_To_Int_Def(position, -1);
    const std::int32_t n = Str_To_Int_Def(nbyte, -1);
    if (pos < 0 || n < 0) {
        return in;
    }
    const std::int32_t bit = Str_To_Int_Def(start_bit, 0);
    in.placed = true;
    in.position = pos;
    in.nbyte = n;
    in.start_bit = bit >= 0 && bit <= 7 ? bit : 0;
    return in;
}

namespace {

void Add_Rows(std::span<const Area_Row_Input> in, Access_Kind table, std::vector<Area_Row>& rows) {
    for (std::size_t r = 0; r < in.size(); ++r) {
        const Area_Row_Input& x = in[r];
        // Rows after the first empty key are ignored even if they are filled in.
        if (x.key_empty) {
            break;
        }
        if (!x.placed) {
            continue;
        }
        Area_Row row;
        row.table = table;
        // The table's own row number is kept, because skipped rows make it differ from the index
        // in the list.
        row.row = static_cast<int>(r);
        row.first_bit = x.position * 8 + x.start_bit;
        // The end is exclusive: Position 10, Start Bit 3 and NByte 2 give bits 83 to 99, so the
        // row touches bytes 10 to 12.
        row.end_bit = row.first_bit + (x.nbyte == 0 ? 1 : std::int64_t{x.nbyte} * 8);
        rows.push_back(row);
    }
}

} // namespace

Data_Area_Map Build_Data_Area_Map(std::span<const Area_Row_Input> read,
                                  std::span<const Area_Row_Input> write) {
    Data_Area_Map map;
    // 0 is a valid row index, so "none" has to be set explicitly.
    map.read.first_row.fill(-1);
    map.write.first_row.fill(-1);
    map.rows.reserve(read.size() + write.size());
    Add_Rows(read, Access_Kind::Read, map.rows);
    Add_Rows(write, Access_Kind::Write, map.rows);
    const int count = static_cast<int>(map.rows.size());

    for (int i = 0; i < count; ++i) {
        const Area_Row& r = map.rows[static_cast<std::size_t>(i)];
        if (r.Past_End()) {
            map.past_end.push_back(i);
        }
        // Clamping keeps the array indices in range: a row at 1438 with 4 bytes counts only for
        // 1438 and 1439, and one starting past the end counts nowhere.
        const std::int64_t last = std::min<std::int64_t>(r.Last_Byte(), Data_Area_Bytes - 1);
        Data_Area_Map::Bytes& bytes = r.table == Access_Kind::Read ? map.read : map.write;
        for (std::int64_t b = r.First_Byte(); b <= last; ++b) {
            ++bytes.use[static_cast<std::size_t>(b)];
            // Rows are visited in ascending index, so the first to reach a byte is the lowest.
            if (bytes.first_row[static_cast<std::size_t>(b)] < 0) {
                bytes.first_row[static_cast<std::size_t>(b)] = i;
            }
        }
    }

    // Sweep the footprints of each table in order of their first bit, keeping those
    // still open.
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Area_Row& x = map.rows[static_cast<std::size_t>(a)];
        const Area_Row& y = map.rows[static_cast<std::size_t>(b)];
        if (x.table != y.table) {
            return x.table == Access_Kind::Read;
        }
        return x.first_bit != y.first_bit ? x.first_bit < y.first_bit : a < b;
    });
    std::vector<int> open;
    for (const int i : order) {
        const Area_Row& r = map.rows[static_cast<std::size_t>(i)];
        // Open rows all belong to one table, so checking the front one is enough.
        if (!open.empty() && map.rows[static_cast<std::size_t>(open.front())].table != r.table) {
            open.clear();
        }
        // A row ending exactly where this one starts shares no bit and is dropped; whatever stays
        // open overlaps this row for certain.
        std::erase_if(open, [&](int j) {
            return map.rows[static_cast<std::size_t>(j)].end_bit <= r.first_bit;
        });
        for (const int j : open) {
            const Area_Row& o = map.rows[static_cast<std::size_t>(j)];
            Area_Overlap ov;
            // The sweep follows bit positions, not row order, so the pair has to be put in index
            // order here.
            ov.first = std::min(i, j);
            ov.second = std::max(i, j);
            ov.first_byte = r.first_bit / 8; // r starts inside o
            ov.last_byte = (std::min(r.end_bit, o.end_bit) - 1) / 8;
            map.overlaps.push_back(ov);
            // Only the per-byte flags are clamped; the recorded overlap keeps its true last byte.
            const std::int64_t last = std::min<std::int64_t>(ov.last_byte, Data_Area_Bytes - 1);
            auto& overlap = r.table == Access_Kind::Read ? map.read.overlap : map.write.overlap;
            for (std::int64_t b = ov.first_byte; b <= last; ++b) {
                overlap[static_cast<std::size_t>(b)] = true;
            }
        }
        open.push_back(i);
    }
    std::sort(map.overlaps.begin(), map.overlaps.end(),
              [](const Area_Overlap& a, const Area_Overlap& b) {
                  return a.first != b.first ? a.first < b.first : a.second < b.second;
              });
    return map;
}

Data_Area_Map Build_Data_Area_Map(const Access_Table& read, const Access_Table& write,
                                  int app_bacnet_type) {
    const auto inputs = [&](const Access_Table& t) {
        const int key = Key_Column(t.Kind(), app_bacnet_type);
        const int enable = t.Column_Index("Enable");
        const int position = t.Column_Index("Position");
        const int nbyte = t.Column_Index("NumByte");
        const int bit = t.Column_Index("StartBit");
        std::vector<Area_Row_Input> in;
        in.reserve(static_cast<std::size_t>(t.Row_Count()));
        for (int r = 0; r < t.Row_Count(); ++r) {
            in.push_back(Area_Input(t.Cell(r, key), t.Cell(r, enable), t.Cell(r, position),
                                    t.Cell(r, nbyte), t.Cell(r, bit)));
            // The ending row itself is still passed on, and Add_Rows stops at it.
            if (in.back().key_empty) {
                break;
            }
        }
        return in;
    };
    const std::vector<Area_Row_Input> r = inputs(read);
    const std::vector<Area_Row_Input> w = inputs(write);
    return Build_Data_Area_Map(r, w);
}

std::vector<int> Data_Area_Map::Rows_At(Access_Kind table, int byte) const {
    std::vector<int> at;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const Area_Row& r = rows[static_cast<std::size_t>(i)];
        if (r.table == table && r.First_Byte() <= byte && byte <= r.Last_Byte()) {
            at.push_back(i);
        }
    }
    return at;
}

std::vector<std::pair<std::int64_t, std::int64_t>>
Data_Area_Map::Occupied(Access_Kind table) const {
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const Area_Row& r : rows) {
        if (r.table == table) {
            ranges.emplace_back(r.First_Byte(), r.Last_Byte());
        }
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> merged;
    for (const auto& range : ranges) {
        // The + 1 also joins ranges that merely touch: 0-3 and 4-5 become 0-5. The maximum below
        // keeps a long range from being shortened by one lying inside it.
        if (!merged.empty() && range.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, range.second);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

} // namespace kt
