/*
 * Turns the text of a result file into one result per checked row. The bytes lose a leading byte
 * order mark and are split into records of fields; each record is checked and stored in a map
 * keyed by table and row, so a later record replaces an earlier one and the map's order becomes
 * the output order. The first bad record ends the parse: the caller gets an empty optional and a
 * message, to which the reading function adds the file name.
 */
#include "report/check_results.h"

#include <algorithm>
#include <map>

#include "common/convert.h"
#include "common/read_file.h"
#include "common/text.h"

namespace kt {

std::vector<std::vector<std::string>> Split_Csv_Records(std::string_view text, char separator) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false; // inside a quoted part
    bool any = false;    // the record holds something
    // The flag any matters for a record made of just "", which leaves both field and fields empty
    // yet is not a blank line.
    const auto end_record = [&] {
        if (!field.empty() && field.back() == '\r') {
            field.pop_back();
        }
        if (any || !field.empty() || !fields.empty()) {
            fields.push_back(std::move(field));
            records.push_back(std::move(fields));
        }
        fields.clear();
        field.clear();
        any = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote is one character of the field, so "a""b" gives a"b
                // and the second quote is skipped.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == separator) {
            fields.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\n') {
            end_record();
        } else {
            field += c;
        }
    }
    // The last line may lack a line break; after a final break nothing is pending and this adds no
    // record.
    end_record();
    return records;
}

std::optional<std::vector<Check_Result>> Parse_Check_Results(std::string_view text,
                                                             std::string& error) {
    std::map<std::pair<int, int>, Check_Result> last;
    const auto records = Split_Csv_Records(text);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::vector<std::string>& f = records[i];
        if (i == 0 && !f.empty() && Same_Name(f[0], "TABLE")) {
            continue;
        }
        if (f.size() == 1 && Trim_View(f[0]).empty()) {
            continue;
        }
        // Counts records, header included: empty lines and breaks inside quotes do not advance the
        // number.
        const std::string where = "record " + std::to_string(i + 1) + ": ";
        if (f.size() < 8) {
            error = where + "8 fields expected, " + std::to_string(f.size()) + " found";
            return std::nullopt;
        }
        Check_Result r;
        if (Same_Name(f[0], "read")) {
            r.table = Access_Kind::Read;
        } else if (Same_Name(f[0], "write")) {
            r.table = Access_Kind::Write;
        } else {
            error = where + "the table \"" + f[0] + "\" is neither read nor write";
            return std::nullopt;
        }
        // 0 stands for text that is no number and fails the range check below, since the file
        // numbers rows from 1.
        const std::int32_t row = Str_To_Int_Def(Trim_View(f[1]), 0);
        if (row < 1 || row > Access_Row_Count) {
            error = where + "the row \"" + f[1] + "\" is not a row number";
            return std::nullopt;
        }
        r.row = row - 1;
        r.device = f[2];
        r.object = f[3];
        r.instance = f[4];
        r.property = f[5];
        r.result = f[6];
        r.detail = f[7];
        // Write row 3 of the file has the key {1, 2}, which sorts after all read rows.
        last[{r.table == Access_Kind::Read ? 0 : 1, r.row}] = std::move(r);
    }
    std::vector<Check_Result> out;
    out.reserve(last.size());
    for (auto& [key, r] : last) {
        out.push_back(std::move(r));
    }
    return out;
}

std::optional<std::vector<Check_Result>> Read_Check_Results(const std::filesystem::path& file,
                                                            std::string& error) {
    std::optional<std::string> bytes = Read_File_Bytes(file, Read_Kind::EDE, &error);
    if (!bytes) {
        return std::nullopt;
    }
    std::string text = std::move(*bytes);
    // A mark left in place would stick to TABLE, and the header would be taken for a bad record.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    auto results = Parse_Check_Results(text, error);
    if (!results) {
        error = "\"" + file.string() + "\", " + error;
    }
    return results;
}

} // namespace kt
