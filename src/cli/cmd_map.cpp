// map PROJECT_DIR [--json]: the gateway's data area as the BACnet read and write
// tables occupy it: the occupied byte ranges of each table, every pair of rows
// that share a bit and every row that reaches past byte 1439. Overlaps are
// accepted by the tables' validation; this only shows them.

#include "command.h"

#include "bacnet_access/access_tables.h"
#include "bacnet_access/data_area_map.h"

#include <ostream>
#include <string>

namespace kt::cli {

namespace {

const char* Table_Name(Access_Kind k) {
    return k == Access_Kind::Read ? "Read" : "Write";
}

// Both ends are inclusive: 7 and 9 give "7-9", while a range of one byte is shown as the single
// number.
std::string Range(std::int64_t first, std::int64_t last) {
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "-" + std::to_string(last);
}

// Rows are stored counting from 0 and shown counting from 1, here as in Json_Row.
std::string Row_Text(const Area_Row& r) {
    return std::string(Table_Name(r.table)) + " row " + std::to_string(r.row + 1) + " (bytes " +
           Range(r.First_Byte(), r.Last_Byte()) + ")";
}

void Print_Text(const Data_Area_Map& map, std::ostream& out) {
    // One line per table, with "none" for a table that occupies nothing, so both lines are present
    // even for empty tables.
    for (const Access_Kind k : {Access_Kind::Read, Access_Kind::Write}) {
        out << Table_Name(k) << ":";
        const auto ranges = map.Occupied(k);
        if (ranges.empty()) {
            out << " none";
        }
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            out << (i ? ", " : " ") << Range(ranges[i].first, ranges[i].second);
        }
        out << "\n";
    }
    // `first` and `second` are positions in `map.rows`, which holds the rows of both tables. They
    // are not row numbers; Row_Text takes table and number from the row found there.
    for (const Area_Overlap& o : map.overlaps) {
        out << "Overlap: " << Row_Text(map.rows[static_cast<std::size_t>(o.first)]) << " and "
            << Row_Text(map.rows[static_cast<std::size_t>(o.second)]) << ": bytes "
            << Range(o.first_byte, o.last_byte) << "\n";
    }
    for (const int i : map.past_end) {
        out << "Past byte 1439: " << Row_Text(map.rows[static_cast<std::size_t>(i)]) << "\n";
    }
    out << map.overlaps.size() << " overlaps, " << map.past_end.size() << " rows past byte 1439\n";
}

// `end_bit` lies one past the last bit. A row with first_bit 83 and end_bit 85 gives a start_bit
// of 3 (83 % 8) and 2 bits. Unlike it, `last_byte` is inclusive.
std::string Json_Row(const Area_Row& r) {
    return "{\"table\": \"" + std::string(r.table == Access_Kind::Read ? "read" : "write") +
           "\", \"row\": " + std::to_string(r.row + 1) +
           ", \"first_byte\": " + std::to_string(r.First_Byte()) +
           ", \"last_byte\": " + std::to_string(r.Last_Byte()) +
           ", \"start_bit\": " + std::to_string(r.first_bit % 8) +
           ", \"bits\": " + std::to_string(r.end_bit - r.first_bit) + "}";
}

// Writes the same facts as Print_Text plus the list of all rows. Overlaps and rows past the end
// repeat the whole row object instead of a position, so a reader of the JSON needs no lookup.
void Print_Json(const Data_Area_Map& map, std::ostream& out) {
    out << "{\n";
    for (const Access_Kind k : {Access_Kind::Read, Access_Kind::Write}) {
        out << "  \"" << (k == Access_Kind::Read ? "read" : "write") << "\": {\"occupied\": [";
        const auto ranges = map.Occupied(k);
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            out << (i ? ", " : "") << "[" << ranges[i].first << ", " << ranges[i].second << "]";
        }
        out << "], \"rows\": [";
        // The loop passes over rows of the other table, so its position cannot tell whether a
        // comma is due; this flag marks the first row actually written.
        bool first = true;
        for (const Area_Row& r : map.rows) {
            if (r.table == k) {
                out << (first ? "\n    " : ",\n    ") << Json_Row(r);
                first = false;
            }
        }
        out << "]},\n";
    }
    out << "  \"overlaps\": [";
    for (std::size_t i = 0; i < map.overlaps.size(); ++i) {
        const Area_Overlap& o = map.overlaps[i];
        out << (i ? ",\n    " : "\n    ")
            << "{\"first\": " << Json_Row(map.rows[static_cast<std::size_t>(o.first)])
            << ", \"second\": " << Json_Row(map.rows[static_cast<std::size_t>(o.second)])
            << ", \"first_byte\": " << o.first_byte << ", \"last_byte\": " << o.last_byte << "}";
    }
    out << "],\n  \"past_end\": [";
    for (std::size_t i = 0; i < map.past_end.size(); ++i) {
        out << (i ? ",\n    " : "\n    ")
            << Json_Row(map.rows[static_cast<std::size_t>(map.past_end[i])]);
    }
    out << "]\n}\n";
}

// Only loads and prints, so it takes no configuration lock and runs no validation: tables with
// overlaps are exactly what it is meant to show.
int Run_Map(const std::string& dir_arg, bool json, std::ostream& out, std::ostream& err) {
    const std::filesystem::path dir = dir_arg;
    std::error_code ec;
    // The overload with an error code does not throw, so a path that cannot be examined ends in
    // the same message as one that is no folder.
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "map: not a configuration folder: \"" << dir.string() << "\"\n";
        return Exit_Failure;
    }
    BACnet_Access_Tables tables;
    std::string hint;
    // The BACnet type is kept in a different file from the rows and must be set before the map is
    // built, since Build_Data_Area_Map takes it along with both tables.
    tables.App_BACnet_Type = Read_App_BACnet_Type(dir / ParGen_File_Name, hint);
    std::string error;
    // An unreadable access file ends with Exit_Usage, whereas a missing folder ends with
    // Exit_Failure; the exit codes listed in Define_map promise this distinction to scripts.
    if (!Load_Access_File(dir / Access_File_Name, tables.read, tables.write, error)) {
        err << "map: " << error << "\n";
        return Exit_Usage;
    }
    const Data_Area_Map map =
        Build_Data_Area_Map(tables.read, tables.write, tables.App_BACnet_Type);
    // Both forms print the same map, and overlaps or rows past the end do not change the exit
    // status.
    if (json) {
        Print_Json(map, out);
    } else {
        Print_Text(map, out);
    }
    return Exit_Ok;
}

} // namespace

void Define_map(Tool& tool) {
    // The parser writes into these two values after this function has returned, so they live on
    // the heap and the callback shares their ownership. It dereferences them when it runs; copying
    // the values into the callback here would freeze an empty path and `false`.
    auto project_dir = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    CLI::App& command = tool.Add_Command(
        "map",
        "Show the bytes of the 1440-byte data area that the BACnet read and write rows occupy, "
        "every overlap and every row past byte 1439",
        {{Exit_Ok, "the map was printed (overlaps and rows past byte 1439 are shown, not refused)"},
         {Exit_Failure, "PROJECT_DIR is not a folder"},
         {Exit_Usage, "bad arguments, or a file that cannot be read"}},
        [project_dir, json](std::ostream& out, std::ostream& err) {
            return Run_Map(*project_dir, *json, out, err);
        });
    command.add_option("PROJECT_DIR", *project_dir, "the configuration folder")
        ->required()
        ->type_name(Dir_Type);
    command.add_flag("--json", *json, "print the map as JSON");
}

} // namespace kt::cli
