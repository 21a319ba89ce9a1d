/*
 * Turns the text of date, time and maker options into values and writes the finished description
 * file. The check functions run the same parsers as the functions that later read the value, so an
 * accepted text is certain to convert. Failures are reported as one line that starts with the
 * command's name, and the caller gets an empty optional or an exit status.
 */
#include "description_files.h"

#include "family/description_files/generated_file.h"
#include "texts/text_table.h"

#include <chrono>
#include <ctime>
#include <ostream>

namespace kt::cli {
namespace {

// Reads two decimal digits at `at`; the length test comes first so that a short text is never
// indexed past its end, and `value` changes only on success.
bool Two_Digits(const std::string& s, std::size_t at, int& value) {
    if (at + 2 > s.size() || !std::isdigit(static_cast<unsigned char>(s[at])) ||
        !std::isdigit(static_cast<unsigned char>(s[at + 1]))) {
        return false;
    }
    value = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return true;
}

std::optional<Date_Parts> Parse_Date(const std::string& s) {
    int c = 0, y = 0, m = 0, d = 0;
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !Two_Digits(s, 0, c) ||
        !Two_Digits(s, 2, y) || !Two_Digits(s, 5, m) || !Two_Digits(s, 8, d)) {
        return std::nullopt;
    }
    // The digits alone would let 2023-02-30 or month 00 through; the calendar type knows month
    // lengths and leap years. The year is joined from two pairs, so 2024 is 20 * 100 + 24.
    const std::chrono::year_month_day ymd{std::chrono::year(c * 100 + y),
                                          std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return Date_Parts{c * 100 + y, m, d};
}

std::optional<std::pair<int, int>> Parse_Time(const std::string& s) {
    int h = 0, m = 0;
    // Two digits cannot be negative, so only the upper bounds need a test: 23:59 passes, 24:00
    // does not.
    if (s.size() != 5 || s[2] != ':' || !Two_Digits(s, 0, h) || !Two_Digits(s, 3, m) || h > 23 ||
        m > 59) {
        return std::nullopt;
    }
    return std::pair{h, m};
}

std::tm Local_Now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

} // namespace

CLI::Validator Date_Check() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            // CLI11 takes an empty string as accepted and other text as the error message.
            return Parse_Date(s) ? std::string() : "not a date YYYY-MM-DD: " + s;
        },
        "");
}

CLI::Validator Time_Check() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            return Parse_Time(s) ? std::string() : "not a time HH:MM: " + s;
        },
        "");
}

// Any text that does not parse, not only an empty one, falls back to today, so Date_Check has to
// run on the option first.
Date_Parts Date_Or_Today(const std::string& text) {
    if (const auto d = Parse_Date(text)) {
        return *d;
    }
    const std::tm tm = Local_Now();
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return Date_Parts{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::pair<int, int> Time_Or_Now(const std::string& text) {
    if (const auto t = Parse_Time(text)) {
        return *t;
    }
    const std::tm tm = Local_Now();
    return {tm.tm_hour, tm.tm_min};
}

CLI::Validator Existing_File() {
    // Works on a copy, so that CLI11's shared validator keeps its own description.
    CLI::Validator v = CLI::ExistingFile;
    v.description("");
    return v;
}

CLI::Validator Existing_Folder() {
    CLI::Validator v = CLI::ExistingDirectory;
    v.description("");
    return v;
}

void Add_Maker_Option(CLI::App& command, std::string& file) {
    command
        .add_option("--maker", file,
                    "a key=value file of the maker's values that replace the built-in ones "
                    "for this run (keys: name, family_name, ident_number, company, "
                    "address_1..address_3, telephone, fax, email, mib_organisation, "
                    "mib_contact_1..mib_contact_4, mib_enterprise)")
        ->check(Existing_File())
        ->type_name(File_Type);
}

std::optional<Maker_Values> Maker_For_Run(const std::string& maker_file, const char* command,
                                          std::ostream& err) {
    // Starting from the built-in values means an empty file name needs no further work.
    Maker_Values values = Builtin_Maker_Values();
    if (maker_file.empty()) {
        return values;
    }
    std::string error;
    if (!Apply_Maker_File(maker_file, values, error)) {
        err << command << ": " << error << "\n";
        return std::nullopt;
    }
    return values;
}

int Write_Description_File(const std::filesystem::path& path, const Encoded_Text& file,
                           const char* command, std::ostream& out, std::ostream& err) {
    std::string error;
    if (!Write_Generated_File(path, file, error)) {
        err << command << ": " << error << "\n";
        return Exit_Failure;
    }
    out << "Written: " << path.string() << " (" << file.Bytes.size() << " bytes)\n";
    // Replaced characters are only a warning: the file is already written and the status stays 0.
    const std::string replaced = Replaced_Message(file.Replaced);
    if (!replaced.empty()) {
        err << command << ": " << replaced << "\n";
    }
    return Exit_Ok;
}

} // namespace kt::cli
