/*
 * Builds a sorted list of points from the read and write tables and writes it as CSV or JSON. Each
 * row whose Enable cell is not N is first turned into a point with parsed numbers and trimmed
 * texts; the data-area map, built from the same tables, then adds overlaps and the past-end mark;
 * sorting comes last. The text functions work on finished points alone and need no table. Row
 * numbers are 0-based inside a point and become 1-based when they are written out.
 */
#include "report/points_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "bacnet_access/code_tables.h"
#include "bacnet_access/data_area_map.h"
#include "common/convert.h"
#include "common/delimited.h"
#include "common/parsers.h"
#include "common/text.h"

namespace kt {

namespace {

bool Is_Y(std::string_view cell) {
    return Same_Name(cell, "Y");
}

// The empty optional keeps a cell without a number apart from a cell with 0; callers that need a
// default choose their own.
std::optional<std::int64_t> Number(std::string_view cell) {
    if (auto v = Try_Str_To_Int64(cell)) {
        return *v;
    }
    return std::nullopt;
}

/// The cells of one row by meaning, whichever table it belongs to.
struct Row_Cells {
    const Access_Table::Row& cells;
    Access_Kind kind;
    // The same kind of cell can sit in different columns of the two tables, so callers pass both
    // column numbers and the table's kind picks one.
    int Col(int read_col, int write_col) const {
        return kind == Access_Kind::Read ? read_col : write_col;
    }
    const std::string& operator()(int read_col, int write_col) const {
        return cells[static_cast<std::size_t>(Col(read_col, write_col))];
    }
};

// Reads the cells shared by both tables through the column pairs first, then those that depend on
// the direction. Cells that cannot be read give defaults or empty values; the point is built in
// any case.
Point Make_Point(const Access_Table& table, int row) {
    const Row_Cells c{table.Row_Cells(row), table.Kind()};
    Point p;
    p.table = table.Kind();
    p.row = row;
    p.byte = Number(c(Read_Col::Position, Write_Col::Position));
    p.bytes = Number(c(Read_Col::NumByte, Write_Col::NumByte));
    // A number outside 0 to 7 counts as 0, as does a cell without a number: 7 stays 7, 8 becomes
    // 0.
    const std::int64_t bit = Number(c(Read_Col::StartBit, Write_Col::StartBit)).value_or(0);
    p.start_bit = bit >= 0 && bit <= 7 ? static_cast<int>(bit) : 0;
    p.swap = Is_Y(c(Read_Col::Swap, Write_Col::Swap));
    // The conversion flag must be exactly "Y", as the compiler takes it.
    p.convert = c(Read_Col::FloatToInt, Write_Col::IntToFloat) == "Y";
    if (p.convert) {
        float f = 1.0f;
        const std::string factor = Upper_Ascii(
            Trim_View(c(Read_Col::MultiplicationFactor, Write_Col::MultiplicationFactor)));
        // A factor that cannot be read counts as 1. Without conversion the cell is not looked at
        // and the factor keeps its default of 1.
        p.factor = Text_To_Float(factor, Get_Decimal_Separator(), f) ? f : 1.0f;
    }
    p.device = Trim(c(Read_Col::Device, Write_Col::Device));
    p.routed = Is_Y(c(Read_Col::Enable_Destination, Write_Col::Enable_Destination));
    p.network = Trim(c(Read_Col::Destination_Network, Write_Col::Destination_Network));
    p.address = Trim(c(Read_Col::Destination_Address, Write_Col::Destination_Address));
    const std::string& object = c(Read_Col::Object_Type, Write_Col::Object_Type);
    // Sets one of three forms: name and number for a known type, the number alone for another
    // number, or the cell's text. A name thus comes with a number, which Object_Text relies on.
    if (const Object_Type_Info* info = Find_Object_Type(object)) {
        p.object_name = std::string(info->name);
        p.object_number = info->number;
    } else if (auto n = Number(object)) {
        p.object_number = *n;
    } else {
        p.object_text = Trim(object);
    }
    p.instance = Trim(c(Read_Col::Instance, Write_Col::Instance));
    p.property = Trim(c(Read_Col::Property, Write_Col::Property));
    if (p.table == Access_Kind::Write) {
        p.priority = Trim(table.Cell(row, Write_Col::Priority));
        p.on_change = Is_Y(table.Cell(row, Write_Col::OnChange));
        // A write row has a poll time just when its timer is on; a read row has one in any case.
        // Where a time applies but the cell holds no number, it is 1000 ms.
        if (Is_Y(table.Cell(row, Write_Col::OnTimer))) {
            p.poll_ms = Number(table.Cell(row, Write_Col::PollTime)).value_or(1000);
        }
    } else {
        p.poll_ms = Number(table.Cell(row, Read_Col::PollTime)).value_or(1000);
    }
    p.mnemonic = c(Read_Col::Mnemonic, Write_Col::Mnemonic);
    return p;
}

std::string Range_Text(std::int64_t first, std::int64_t last) {
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "-" + std::to_string(last);
}

std::string Json_Number(const std::optional<std::int64_t>& v) {
    return v ? std::to_string(*v) : "null";
}

} // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> Point::Byte_Range() const {
    // A missing or negative position or length gives no range, so the divisions below work on
    // values that are not negative.
    if (!byte || !bytes || *byte < 0 || *bytes < 0) {
        return std::nullopt;
    }
    // Counts in bits, with end_bit one past the last. Position 10, 2 bytes and start bit 4 give
    // bits 84 to 99, so bytes 10 to 12: the start bit pushes the value into a third byte. A length
    // of 0 means a single bit, so the same start gives byte 10 alone.
    const std::int64_t first_bit = *byte * 8 + start_bit;
    const std::int64_t end_bit = first_bit + (*bytes == 0 ? 1 : *bytes * 8);
    return std::make_pair(first_bit / 8, (end_bit - 1) / 8);
}

const char* Direction_Name(Access_Kind table) {
    return table == Access_Kind::Read ? "read" : "write";
}

std::vector<Point> Build_Points_List(const Access_Table& read, const Access_Table& write,
                                     int app_bacnet_type) {
    std::vector<Point> points;
    for (const Access_Table* t : {&read, &write}) {
        const int enable =
            t->Kind() == Access_Kind::Read ? int{Read_Col::Enable} : int{Write_Col::Enable};
        const int rows = t->Content_Rows(app_bacnet_type);
        for (int r = 0; r < rows; ++r) {
            // A blank Enable cell keeps the row; just N drops it.
            if (!Same_Name(t->Cell(r, enable), "N")) {
                points.push_back(Make_Point(*t, r));
            }
        }
    }

    const Data_Area_Map map = Build_Data_Area_Map(read, write, app_bacnet_type);
    // The map has its own row list, so points are matched by table and row, and a map row without
    // a point is skipped. The returned pointer goes into the vector, which must not grow or be
    // sorted while it is in use; the sort therefore comes after the marks.
    const auto find = [&](const Area_Row& a) -> Point* {
        for (Point& p : points) {
            if (p.table == a.table && p.row == a.row) {
                return &p;
            }
        }
        return nullptr;
    };
    for (const Area_Overlap& o : map.overlaps) {
        // An overlap holds two indexes into map.rows, not table rows. It is noted on both points,
        // each naming the other's row with the same bytes.
        const Area_Row& a = map.rows[static_cast<std::size_t>(o.first)];
        const Area_Row& b = map.rows[static_cast<std::size_t>(o.second)];
        if (Point* p = find(a)) {
            p->overlaps.push_back({b.row, o.first_byte, o.last_byte});
        }
        if (Point* p = find(b)) {
            p->overlaps.push_back({a.row, o.first_byte, o.last_byte});
        }
    }
    for (const int i : map.past_end) {
        if (Point* p = find(map.rows[static_cast<std::size_t>(i)])) {
            p->past_end = true;
        }
    }
    for (Point& p : points) {
        // Fixes the order in which notes and JSON list the overlaps, whatever order the map found
        // them in.
        std::sort(p.overlaps.begin(), p.overlaps.end(),
                  [](const Point_Overlap& x, const Point_Overlap& y) { return x.row < y.row; });
    }

    // Rows whose Position is no number come last in their direction.
    std::stable_sort(points.begin(), points.end(), [](const Point& x, const Point& y) {
        // Compares direction, then whether there is a byte number, then byte, start bit and row.
        // Byte 4 bit 0 comes before byte 4 bit 3, and two rows at the same place keep their table
        // order.
        const auto key = [](const Point& p) {
            return std::make_tuple(p.table == Access_Kind::Read ? 0 : 1, p.byte ? 0 : 1,
                                   p.byte.value_or(0), p.start_bit, p.row);
        };
        return key(x) < key(y);
    });
    return points;
}

std::string Factor_Text(float factor) {
    // The fewest digits that read back as the same float, written without an
    // exponent where that form is exact (10, not 1e+01).
    char buf[48];
    std::string exact;
    // Tries one digit more each time until the text reads back as the same float. For 10 one digit
    // gives 1e+01, which is exact but kept aside, and two digits give 10, which is returned. For
    // 0.1 the first try succeeds. Nine significant digits are enough for every finite float of the
    // usual 32-bit format, so the loop stops there; a value such as 1e+20, which keeps its
    // exponent throughout, ends with the shortest exact form.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(factor));
        if (std::strtof(buf, nullptr) != factor) {
            continue;
        }
        if (std::string_view(buf).find('e') == std::string_view::npos) {
            return buf;
        }
        if (exact.empty()) {
            exact = buf;
        }
    }
    // Reached when no text compared equal, as with a NaN, which differs even from itself.
    if (exact.empty()) {
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(factor));
        exact = buf;
    }
    return exact;
}

std::string Device_Text(const Point& p) {
    return p.routed ? p.device + " (network " + p.network + ", address " + p.address + ")"
                    : p.device;
}

std::string Object_Text(const Point& p) {
    if (!p.object_name.empty()) {
        // The number may be read without a test because Make_Point sets it together with the name.
        return p.object_name + " (" + std::to_string(*p.object_number) + ")";
    }
    if (p.object_number) {
        return std::to_string(*p.object_number);
    }
    return p.object_text;
}

std::string Conversion_Text(const Point& p) {
    if (!p.convert) {
        return {};
    }
    return std::string(p.table == Access_Kind::Read ? "float to integer" : "integer to float") +
           ", factor " + Factor_Text(p.factor);
}

std::string Note_Text(const Point& p) {
    std::string note;
    for (const Point_Overlap& o : p.overlaps) {
        // Both rows belong to one table, so the point's own direction also names the other row's.
        note += (note.empty() ? "" : ", ") + std::string("overlap with ") +
                Direction_Name(p.table) + " row " + std::to_string(o.row + 1) + " (bytes " +
                Range_Text(o.first_byte, o.last_byte) + ")";
    }
    if (p.past_end) {
        note += (note.empty() ? "" : ", ") + std::string("past byte 1439");
    }
    return note;
}

std::string Points_Csv(const std::vector<Point>& points) {
    std::string out = "Direction;Row;Byte;Bytes;Start Bit;Swap;Conversion;Device;Object;"
                      "Instance;Property;Priority;Poll (ms);Mnemonic;Note\r\n";
    const auto num = [](const std::optional<std::int64_t>& v) {
        return v ? std::to_string(*v) : std::string();
    };
    for (const Point& p : points) {
        const std::string device = Device_Text(p);
        // The fields must stay in the order of the header line above, 15 in each. A missing number
        // becomes an empty field here, where the JSON has null.
        const std::string fields[] = {Direction_Name(p.table),
                                      std::to_string(p.row + 1),
                                      num(p.byte),
                                      num(p.bytes),
                                      std::to_string(p.start_bit),
                                      p.swap ? "Y" : "N",
                                      Conversion_Text(p),
                                      device,
                                      Object_Text(p),
                                      p.instance,
                                      p.property,
                                      p.priority,
                                      num(p.poll_ms),
                                      p.mnemonic,
                                      Note_Text(p)};
        bool first = true;
        for (const std::string& f : fields) {
            out += (first ? "" : ";") + Csv_Field(f);
            first = false;
        }
        out += "\r\n";
    }
    return out;
}

std::string Points_Json(const std::vector<Point>& points) {
    std::string out = "[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        // The comma goes in front of each object but the first, since JSON allows none after the
        // last.
        out += i ? ",\n  {" : "\n  {";
        out += "\"direction\": " + Json_String(Direction_Name(p.table));
        out += ", \"row\": " + std::to_string(p.row + 1);
        out += ", \"byte\": " + Json_Number(p.byte);
        out += ", \"bytes\": " + Json_Number(p.bytes);
        out += ", \"start_bit\": " + std::to_string(p.start_bit);
        out += ", \"swap\": " + std::string(p.swap ? "true" : "false");
        out += ", \"conversion\": ";
        // The target type follows from the direction: a read row turns the float into an integer,
        // a write row does the reverse.
        out += p.convert
                   ? "{\"to\": " + Json_String(p.table == Access_Kind::Read ? "integer" : "float") +
                         ", \"factor\": " + Factor_Text(p.factor) + "}"
                   : "null";
        out += ", \"device\": " + Json_String(p.device);
        out += ", \"destination\": ";
        out += p.routed ? "{\"network\": " + Json_String(p.network) +
                              ", \"address\": " + Json_String(p.address) + "}"
                        : "null";
        out += ", \"object\": " + Json_String(Object_Text(p));
        out += ", \"object_type\": " + Json_Number(p.object_number);
        out += ", \"instance\": " + Json_String(p.instance);
        out += ", \"property\": " + Json_String(p.property);
        out += ", \"priority\": " + Json_String(p.priority);
        out += ", \"poll_ms\": " + Json_Number(p.poll_ms);
        out += ", \"on_change\": " + std::string(p.on_change ? "true" : "false");
        out += ", \"mnemonic\": " + Json_String(p.mnemonic);
        out += ", \"overlaps\": [";
        for (std::size_t k = 0; k < p.overlaps.size(); ++k) {
            const Point_Overlap& o = p.overlaps[k];
            out += (k ? ", " : "") + std::string("{\"row\": ") + std::to_string(o.row + 1) +
                   ", \"first_byte\": " + std::to_string(o.first_byte) +
                   ", \"last_byte\": " + std::to_string(o.last_byte) + "}";
        }
        out += "], \"past_end\": " + std::string(p.past_end ? "true" : "false") + "}";
    }
    out += points.empty() ? "]\n" : "\n]\n";
    return out;
}

std::optional<std::vector<Point>> Load_Points_List(const std::filesystem::path& project_dir,
                                                   std::string& error) {
    BACnet_Access_Tables tables;
    std::string hint;
    // The type is needed before the points are built, as it takes part in counting the rows. The
    // hint is not passed on; failure here depends on the access file alone.
    tables.App_BACnet_Type = Read_App_BACnet_Type(project_dir / ParGen_File_Name, hint);
    if (!Load_Access_File(project_dir / Access_File_Name, tables.read, tables.write, error)) {
        return std::nullopt;
    }
    return Build_Points_List(tables.read, tables.write, tables.App_BACnet_Type);
}

} // namespace kt
