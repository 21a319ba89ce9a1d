#pragma once
// The commissioning report of a configuration: one self-contained HTML file in
// the language of the text table, with the data-area picture as inline SVG. It
// holds the configuration's name, the date and the program version; the
// communication settings as the dialog shows them; the read and the write
// table; the data area; the points list; the size and checksum of the two
// images as they would be compiled now (built in memory, nothing written); and,
// when a device check result file is given, each row's last result.
//
// Every table carries its caption in its head, so that a paged rendering repeats
// both on each page it spans.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bacnet_access/access_tables.h"
#include "bacnet_access/data_area_map.h"
#include "comm_settings/par_gen.h"
#include "common/delimited.h" // Html_Escape
#include "report/check_results.h"

namespace kt {

/// The two images as the compiler builds them.
struct Image_Summary {
    std::int32_t bank_type = 0;
    std::uint32_t records = 0;
    std::size_t bank1_size = 0;
    std::uint32_t bank1_checksum = 0; // the checksum bank 1 carries (sum of bytes 0..2043)
    std::size_t bank2_size = 0;
    std::uint32_t bank2_sum = 0; // the 32-bit sum of all bytes of bank 2
};

/// The 32-bit sum of the bytes.
std::uint32_t Byte_Sum(const std::vector<std::uint8_t>& bytes);

struct Report_Input {
    std::string project_name;
    std::string date;    // as printed
    std::string version; // of the program
    ParGen_Settings settings;
    BACnet_Access_Tables tables;
    std::optional<Image_Summary> images; // empty when the compiler refused
    std::string compile_error;           // why
    std::optional<std::vector<Check_Result>> checks;
    std::string checks_file; // the name shown with them
};

/// Everything the report shows, read from a configuration folder; `checks_file`
/// (when not empty) is a device check result file. Empty optional and a message
/// when a file cannot be read. The date is the given text.
std::optional<Report_Input> Load_Report_Input(const std::filesystem::path& project_dir,
                                              const std::filesystem::path& checks_file,
                                              const std::string& date, std::string& error);

/// The data area as SVG, drawn as the access window draws it: 80 bytes to a line,
/// the read area above the write area, one cell per byte; free bytes white, rows
/// of the read table blue and of the write table green (two shades alternating
/// from row to row), bytes where two rows share a bit red, each row's number in
/// its span where it fits, a legend and the count of rows past byte 1439 below.
std::string Data_Area_Svg(const Data_Area_Map& map);

/// The whole report as HTML (UTF-8).
std::string Report_Html(const Report_Input& in);

} // namespace kt
