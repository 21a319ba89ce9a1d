#pragma once
// What the commands that write description files (mib, eds, gsd, profinet-name)
// share: the --maker, --date and --time options and writing the file.

#include "command.h"

#include "common/cp1252.h"
#include "family/description_files/maker_values.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace kt::cli {

/// A date YYYY-MM-DD (a real calendar day) / a time HH:MM (00:00 .. 23:59).
CLI::Validator Date_Check();
CLI::Validator Time_Check();
/// CLI11's existence checks without their words in the help's type column.
CLI::Validator Existing_File();
CLI::Validator Existing_Folder();

struct Date_Parts {
    int year, month, day;
};
/// The parts of a date that passed Date_Check; today's local date when empty.
Date_Parts Date_Or_Today(const std::string& text);
/// Hour and minute of a time that passed Time_Check; the local time when empty.
std::pair<int, int> Time_Or_Now(const std::string& text);

/// Adds --maker FILE to a command, bound to `file`.
void Add_Maker_Option(CLI::App& command, std::string& file);

/// The built-in maker's values, replaced by the --maker file when given. Empty
/// (after a message on `err`) when that file is wrong.
std::optional<Maker_Values> Maker_For_Run(const std::string& maker_file, const char* command,
                                          std::ostream& err);

/// Writes the file; on success says so on `out` and, when characters were
/// written as "?", how many on `err`. The exit status.
int Write_Description_File(const std::filesystem::path& path, const Encoded_Text& file,
                           const char* command, std::ostream& out, std::ostream& err);

} // namespace kt::cli
