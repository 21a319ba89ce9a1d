/*
 * Turns "key=value" text into a set of maker values. The text compiled into the program is parsed
 * once and serves as the base; a file in the program's folder is then laid over it, key by key.
 * Both go through the same line parser, which hands each pair to one function that finds the
 * field, checks numbers and reports what went wrong, so that the parser can add the source name
 * and line number to the message.
 */
#include "family/description_files/maker_values.h"

#include "common/convert.h"
#include "common/text.h"
#include "texts/text_table.h"

#include <cstdint>
#include <stdexcept>

namespace kt {
namespace {

const unsigned char Builtin_Maker_Conf[] = {
#include "builtin_maker_data.inc"
};

// Set_Value compares with literals of its own, so a key added here also needs a branch there.
constexpr std::array<const char*, 16> Keys{
    "name",          "family_name",   "ident_number",  "company",      "address_1",
    "address_2",     "address_3",     "telephone",     "fax",          "email",
    "mib_organisation", "mib_contact_1", "mib_contact_2", "mib_contact_3", "mib_contact_4",
    "mib_enterprise"};

enum class Set_Result { Ok, Unknown_Key, Bad_Number };

// A text key only selects its field, which the shared assignment at the end fills; the two number
// keys store their value and return early.
Set_Result Set_Value(Maker_Values& v, std::string_view key, const std::string& value) {
    std::string* text = nullptr;
    if (key == "name") {
        text = &v.Name;
    } else if (key == "family_name") {
        text = &v.Family_Name;
    } else if (key == "company") {
        text = &v.Company;
    } else if (key == "address_1" || key == "address_2" || key == "address_3") {
        // The last character gives the index: "address_3" yields '3' - '1' = 2.
        text = &v.Address[static_cast<std::size_t>(key.back() - '1')];
    } else if (key == "telephone") {
        text = &v.Telephone;
    } else if (key == "fax") {
        text = &v.Fax;
    } else if (key == "email") {
        text = &v.Email;
    } else if (key == "mib_organisation") {
        text = &v.Mib_Organisation;
    } else if (key == "mib_contact_1" || key == "mib_contact_2" || key == "mib_contact_3" ||
               key == "mib_contact_4") {
        text = &v.Mib_Contact[static_cast<std::size_t>(key.back() - '1')];
    } else if (key == "ident_number") {
        const auto n = Try_Str_To_Int64(value);
        // The range is tested on the 64-bit number, before the cast: 65536 would otherwise be
        // stored as 0.
        if (!n || *n < 0 || *n > 0xFFFF) {
            return Set_Result::Bad_Number;
        }
        v.Ident_Number = static_cast<std::uint16_t>(*n);
        return Set_Result::Ok;
    } else if (key == "mib_enterprise") {
        const auto n = Try_Str_To_Int64(value);
        if (!n || *n < 0 || *n > 0xFFFFFFFFLL) {
            return Set_Result::Bad_Number;
        }
        v.Mib_Enterprise = static_cast<std::uint32_t>(*n);
        return Set_Result::Ok;
    } else {
        return Set_Result::Unknown_Key;
    }
    *text = value;
    return Set_Result::Ok;
}

// A bad line in the compiled-in text is a programming error, not a user's, so it throws instead of
// returning a message.
Maker_Values Parse_Builtin() {
    Maker_Values v;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(Builtin_Maker_Conf),
                                sizeof(Builtin_Maker_Conf));
    if (!Apply_Maker_Text(text, v, error, "maker.conf (built-in)")) {
        throw std::logic_error(error);
    }
    return v;
}

} // namespace

const std::array<const char*, 16>& Maker_Keys() {
    return Keys;
}

const Maker_Values& Builtin_Maker_Values() {
    // Parsed on the first call and kept; later calls return the same object.
    static const Maker_Values values = Parse_Builtin();
    return values;
}

bool Apply_Maker_Text(std::string_view text, Maker_Values& values, std::string& error,
                      const std::string& name) {
    const std::vector<std::string> lines = Split_Lines(Decode_Text(text));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Trimming comes first, so an indented "#" line is skipped too.
        const std::string line = Trim(lines[i]);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string where = Txt(2410) + name + Txt(2411) + std::to_string(i + 1);
        // The first "=" splits the line, so a value may contain more of them: "a=b=c" gives key
        // "a" and value "b=c".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = where + Txt(2413);
            return false;
        }
        const std::string key = Trim(std::string_view(line).substr(0, eq));
        const std::string value = Trim(std::string_view(line).substr(eq + 1));
        switch (Set_Value(values, key, value)) {
        case Set_Result::Ok:
            break;
        case Set_Result::Unknown_Key:
            error = where + Txt(2412) + "\"" + key + "\"";
            return false;
        case Set_Result::Bad_Number:
            error = where + Txt(2414);
            return false;
        }
    }
    return true;
}

bool Apply_Maker_File(const std::filesystem::path& path, Maker_Values& values,
                      std::string& error) {
    std::string why;
    const auto bytes = Read_File_Bytes(path, Read_Kind::Text, &why);
    if (!bytes) {
        error = Txt(2409) + path.string() + ": " + why;
        return false;
    }
    return Apply_Maker_Text(*bytes, values, error, path.string());
}

bool Load_Maker_Values(const std::filesystem::path& app_dir, Maker_Values& values,
                       std::string& error) {
    values = Builtin_Maker_Values();
    const std::filesystem::path file = app_dir / Maker_File_Name;
    std::error_code ec;
    // With an error code passed, exists() returns false instead of throwing, so a folder that
    // cannot be examined counts as having no file.
    if (app_dir.empty() || !std::filesystem::exists(file, ec)) {
        return true;
    }
    Maker_Values read = values;
    if (!Apply_Maker_File(file, read, error)) {
        return false;
    }
    values = read;
    return true;
}

} // namespace kt
