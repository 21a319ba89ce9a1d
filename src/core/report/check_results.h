#pragma once
// The result file of a check of the rows against the live devices: ";"-separated
// lines TABLE;ROW;DEVICE;OBJECT;INSTANCE;PROPERTY;RESULT;DETAIL, fields in double
// quotes (inner quotes doubled) when they hold ";", a quote or a line break, an
// optional header line. A row may be checked more than once; its last line is its
// last result.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bacnet_access/access_tables.h"

namespace kt {

/// Splits ";"-separated text into records of fields by the quoting rule of
/// Csv_Field; a line break inside quotes belongs to the field. Blank lines give
/// no record. A trailing CR of a line is dropped.
std::vector<std::vector<std::string>> Split_Csv_Records(std::string_view text,
                                                        char separator = ';');

struct Check_Result {
    Access_Kind table = Access_Kind::Read;
    int row = 0; // 0-based
    std::string device, object, instance, property, result, detail;
};

/// The last result of each row, read table first, each table by row. Empty
/// optional and a message naming the line when a line is not a result line.
std::optional<std::vector<Check_Result>> Parse_Check_Results(std::string_view text,
                                                             std::string& error);

/// Reads and parses a result file (a message naming the file when it cannot be read).
std::optional<std::vector<Check_Result>> Read_Check_Results(const std::filesystem::path& file,
                                                            std::string& error);

} // namespace kt
