#pragma once
// The points list: what the Modbus master (the SCADA or PLC integrator) needs to
// know about each value of the gateway's data area. One point per row of the read
// and the write table that the compiler builds (Enable, trimmed and upper-cased,
// is not "N"), sorted by direction (read first), then by byte and start bit.
//
// "read": the gateway reads the value from BACnet and offers it to the Modbus
// master; "write": the Modbus master writes it and the gateway writes it to
// BACnet. Overlaps and rows past byte 1439 are marked as the data-area map finds
// them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bacnet_access/access_tables.h"

namespace kt {

/// Another row sharing bits of a point's bytes.
struct Point_Overlap {
    int row = 0; // 0-based row of the same table
    std::int64_t first_byte = 0;
    std::int64_t last_byte = 0;
};

struct Point {
    Access_Kind table = Access_Kind::Read;
    int row = 0;                       // 0-based row of its table
    std::optional<std::int64_t> byte;  // Position, when a number
    std::optional<std::int64_t> bytes; // NByte, when a number
    int start_bit = 0;                 // 0..7 (0 when the cell holds anything else)
    bool swap = false;
    bool convert = false;    // FloatToInt (read) or IntToFloat (write) is "Y"
    float factor = 1.0f;     // the factor the device uses
    std::string device;      // address as typed, trimmed
    bool routed = false;     // En Dest is "Y": reached through a router
    std::string network;     // D Net, trimmed
    std::string address;     // D Add, trimmed
    std::string object_name; // type name, or empty for a proprietary number
    std::optional<std::int64_t> object_number;
    std::string object_text; // the cell, trimmed (when neither name nor number)
    std::string instance;
    std::string property;
    std::string priority;                // write rows
    std::optional<std::int64_t> poll_ms; // read: always; write: with Timer "Y"
    bool on_change = false;              // write rows with Change "Y"
    std::string mnemonic;
    std::vector<Point_Overlap> overlaps;
    bool past_end = false; // reaches past byte 1439

    /// The first and last byte it occupies (empty when Position or NByte is no number).
    std::optional<std::pair<std::int64_t, std::int64_t>> Byte_Range() const;
};

/// The points of both tables, sorted.
std::vector<Point> Build_Points_List(const Access_Table& read, const Access_Table& write,
                                     int app_bacnet_type);

/// "read" or "write".
const char* Direction_Name(Access_Kind table);

/// The device, with "(network N, address A)" when the row is routed.
std::string Device_Text(const Point& p);
/// "Analog Input (0)", the number alone for a proprietary type, else the cell.
std::string Object_Text(const Point& p);
/// "float to integer, factor 0.1" / "integer to float, factor 10", empty when none.
std::string Conversion_Text(const Point& p);
/// The marks of the map: "overlap with read row 3 (bytes 6-7)", "past byte 1439",
/// joined by ", ".
std::string Note_Text(const Point& p);
/// A factor as the shortest decimal text that reads back as the same float.
std::string Factor_Text(float factor);

/// The list as ";"-separated lines with a header line (UTF-8, the quoting rule of
/// Csv_Field, lines ending in CR LF).
std::string Points_Csv(const std::vector<Point>& points);
/// The list as a JSON array, one object per point.
std::string Points_Json(const std::vector<Point>& points);

/// The list of a configuration folder. Returns the points, or an empty optional
/// and a message when the access file cannot be read.
std::optional<std::vector<Point>> Load_Points_List(const std::filesystem::path& project_dir,
                                                   std::string& error);

} // namespace kt
