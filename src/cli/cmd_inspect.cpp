// inspect FILE [--json]: shows what a device receives from a bank1.bin (general
// parameters, with the check of its checksum) or a bank2.bin (access records),
// field by field. The kind of image follows from its length: 2048 bytes is bank 1,
// a multiple of 48 bytes is bank 2. Given a folder (the images folder or the
// configuration folder above it), it first checks that the two images belong
// together and then shows both.

#include "command.h"

#include "bacnet_access/code_tables.h"
#include "common/delimited.h"
#include "common/text.h"
#include "common/read_file.h"
#include "image_compiler/bank_layout.h"
#include "image_compiler/bank_pair.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <filesystem>
#include <sstream>

namespace kt::cli {

namespace {

/// Exit status when the image is read but its checksum does not match.
constexpr int Exit_Bad_Checksum = 3;
/// Exit status when the two images of a folder do not belong together.
constexpr int Exit_Pair_Mismatch = 4;

// Two upper-case digits a byte, with a single space between bytes: 0x0A and 0xFF give "0A FF".
std::string Hex_Bytes(const std::uint8_t* p, std::size_t n) {
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", p[i]);
        if (i) {
            s += ' ';
        }
        s += buf;
    }
    return s;
}

// Pads to eight digits, so 255 becomes "0x000000FF" and values line up by their width.
std::string Hex32(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// Nine significant digits are enough to tell any two floats apart, at the price of showing
// rounding: 0.1f prints as 0.100000001. Infinity and NaN come out as words, which the JSON side
// has to catch.
std::string Float_Text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

/// The bytes of a zero-terminated 8-bit name as UTF-8 (each byte one character).
std::string Name_Text(const std::uint8_t* p, std::size_t n) {
    std::string latin1;
    // Stops at the first zero or at the end of the field, since a name that fills its field
    // completely has no terminating zero.
    for (std::size_t i = 0; i < n && p[i] != 0; ++i) {
        latin1 += static_cast<char>(p[i]);
    }
    std::string utf8;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // Values from 0x80 to 0xFF need exactly two UTF-8 bytes. 0xE9, for example, becomes
            // 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

/// One field as a text for people and as a JSON value.
struct Shown {
    std::string text;
    // Already a finished JSON value, quotes and brackets included, because Print_Json_Fields
    // writes it out unchanged.
    std::string json;
    // Set by Field_Shower::Add; the places that build a Shown give just the two texts.
    std::size_t offset = 0;
};

// Visitor handed to Visit_Fields: the type of a field picks the overload and `show` picks its
// notation. It stores no result itself but appends to the caller's vector, which must outlive the
// visit. The fields keep the order in which they are visited.
struct Field_Shower {
    std::vector<std::pair<std::string, Shown>>* fields;

    void Add(const char* name, std::size_t off, Shown s) const {
        s.offset = off;
        fields->emplace_back(name, std::move(s));
    }
    // In hexadecimal notation people get both forms, such as "0x000000FF (255)". JSON gets the
    // plain decimal number in either case.
    void operator()(const char* name, std::size_t off, std::uint32_t v, Field_Show show) const {
        Add(name, off,
            {show == Field_Show::Hex ? Hex32(v) + " (" + std::to_string(v) + ")"
                                     : std::to_string(v),
             std::to_string(v)});
    }
    // Widened to 32 bits, so a 16-bit field in hexadecimal is also shown with eight digits.
    void operator()(const char* name, std::size_t off, std::uint16_t v, Field_Show show) const {
        (*this)(name, off, static_cast<std::uint32_t>(v), show);
    }
    // Has its own hexadecimal form with two digits and no decimal value beside it; going through
    // the 32-bit overload would show eight digits.
    void operator()(const char* name, std::size_t off, std::uint8_t v, Field_Show show) const {
        if (show == Field_Show::Hex) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X", v);
            Add(name, off, {buf, std::to_string(v)});
        } else {
            Add(name, off, {std::to_string(v), std::to_string(v)});
        }
    }
    // JSON has no notation for infinity or NaN, so these become null there while the text still
    // names them.
    void operator()(const char* name, std::size_t off, float v, Field_Show) const {
        Add(name, off, {Float_Text(v), std::isfinite(v) ? Float_Text(v) : "null"});
    }
    template <std::size_t N>
    void operator()(const char* name, std::size_t off, const std::array<std::uint8_t, N>& v,
                    Field_Show show) const {
        if (show == Field_Show::Text) {
            const std::string t = Name_Text(v.data(), N);
            Add(name, off, {"\"" + t + "\"", Json_String(t)});
            return;
        }
        std::string text;
        std::string json = "[";
        for (std::size_t i = 0; i < N; ++i) {
            text += (i ? (show == Field_Show::Dotted ? "." : " ") : "");
            if (show == Field_Show::Dotted) {
                text += std::to_string(v[i]);
            } else {
                text += Hex_Bytes(&v[i], 1);
            }
            if (i) {
                json += ',';
            }
            json += std::to_string(v[i]);
        }
        json += "]";
        // Replaces the number array built in the loop, as a dotted address is more useful to a
        // JSON reader as one string.
        if (show == Field_Show::Dotted) {
            json = Json_String(text);
        }
        Add(name, off, {text, json});
    }
};

/// Names of the codes of a record, added after the number for people.
void Annotate(const Access_Record& r, std::vector<std::pair<std::string, Shown>>& fields) {
    // Finds the field by its name, so the names used below must match those that Visit_Fields
    // reports. A name that is not found changes nothing and raises no error. Only the text for
    // people is extended; the JSON value stays a bare number.
    auto note = [&](const std::string& field, const std::string& what) {
        for (auto& [name, shown] : fields) {
            if (name == field) {
                shown.text += " (" + what + ")";
            }
        }
    };
    if (r.Service == Service_Read_Property) {
        note("Service", "ReadProperty");
    } else if (r.Service == Service_Write_Property) {
        note("Service", "WriteProperty");
        // The data type is given a name for write records alone; in a read record its number
        // stands without a note.
        if (const auto n = Data_Type_Name(r.Data_Type)) {
            note("Data_Type", std::string(*n));
        }
    }
    // A code without a known name gives an empty optional, and the field then shows just its
    // number.
    if (const auto n = Property_Name(r.Property)) {
        note("Property", std::string(*n));
    }
    if (const auto n = Object_Type_Name(r.Object_Type)) {
        note("Object_Type", std::string(*n));
    }
    // Bit 0x02 is tested first and wins if both bits are set. The IP address is stored last part
    // first, so the bytes 10, 1, 168, 192 are shown as 192.168.1.10. An MS/TP address uses the
    // first byte alone. With neither bit set no note is added.
    if (r.Access_Flags & 0x02) {
        const auto& a = r.Remote_Address;
        note("Remote_Address", "BACnet/IP " + std::to_string(a[3]) + "." + std::to_string(a[2]) +
                                   "." + std::to_string(a[1]) + "." + std::to_string(a[0]));
    } else if (r.Access_Flags & 0x04) {
        note("Remote_Address", "MS/TP " + std::to_string(r.Remote_Address[0]));
    }
}

// Serves both the bank 1 block and a bank 2 record: the layout comes from Visit_Fields, so the
// output follows it without a field list here.
template <class T> std::vector<std::pair<std::string, Shown>> Show_Fields(const T& value) {
    std::vector<std::pair<std::string, Shown>> fields;
    Visit_Fields(value, Field_Shower{&fields});
    return fields;
}

void Print_Text_Fields(std::ostream& out, const std::vector<std::pair<std::string, Shown>>& fields,
                       const char* indent) {
    for (const auto& [name, shown] : fields) {
        char offset[16];
        std::snprintf(offset, sizeof offset, "%6zu  ", shown.offset);
        // The offset takes eight characters and the name is padded to 26, matching the heading
        // printed for bank 1. A name of 26 characters or more still gets one space, so it never
        // runs into its value.
        out << indent << offset << name << std::string(name.size() < 26 ? 26 - name.size() : 1, ' ')
            << shown.text << "\n";
    }
}

void Print_Json_Fields(std::ostream& out,
                       const std::vector<std::pair<std::string, Shown>>& fields) {
    out << "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out << (i ? ", " : "") << Json_String(fields[i].first) << ": " << fields[i].second.json;
    }
    out << "}";
}

// A wrong checksum does not stop the display: the content is printed in full and the mismatch
// decides the exit status afterwards. An image that cannot be parsed at all prints nothing to
// `out`.
int Inspect_Bank1(const std::string& file, std::span<const std::uint8_t> bytes, bool json,
                  std::ostream& out, std::ostream& err) {
    std::string error;
    const auto c = Parse_Bank1(bytes, &error);
    if (!c) {
        err << "inspect: " << error << "\n";
        return Exit_Failure;
    }
    const bool ok = c->stored_checksum == c->computed_checksum;
    const auto fields = Show_Fields(c->block);
    if (json) {
        out << "{\"file\": " << Json_String(file) << ", \"bank\": 1, \"size\": " << bytes.size()
            << ", \"fields\": ";
        Print_Json_Fields(out, fields);
        out << ", \"checksum\": {\"stored\": " << c->stored_checksum
            << ", \"computed\": " << c->computed_checksum << ", \"ok\": " << (ok ? "true" : "false")
            << "}, \"nonzero_reserved\": [";
        // The list holds offsets, not byte values. JSON gives them all, while the text below gives
        // their number and the first one.
        for (std::size_t i = 0; i < c->nonzero_reserved.size(); ++i) {
            out << (i ? "," : "") << c->nonzero_reserved[i];
        }
        out << "]}\n";
    } else {
        out << file << ": bank 1 (general parameters), " << bytes.size() << " bytes\n"
            << "offset  field                     value\n";
        Print_Text_Fields(out, fields, "");
        out << "Checksum: stored " << Hex32(c->stored_checksum) << ", computed "
            << Hex32(c->computed_checksum) << (ok ? " - OK" : " - MISMATCH") << "\n";
        if (!c->nonzero_reserved.empty()) {
            out << "Reserved bytes that are not 0: " << c->nonzero_reserved.size()
                << ", first at offset " << c->nonzero_reserved.front() << "\n";
        }
    }
    // Reported on the error stream after the output is complete, so that the JSON stays parseable
    // even for a damaged image.
    if (!ok) {
        err << "inspect: the checksum of " << file << " does not match its content\n";
        return Exit_Bad_Checksum;
    }
    return Exit_Ok;
}

// Unlike bank 1, the only failure here is a parse error; no checksum takes part. The JSON branch
// skips Annotate and so carries the codes as numbers.
int Inspect_Bank2(const std::string& file, std::span<const std::uint8_t> bytes, bool json,
                  std::ostream& out, std::ostream& err) {
    std::string error;
    const auto records = Parse_Bank2(bytes, &error);
    if (!records) {
        err << "inspect: " << error << "\n";
        return Exit_Failure;
    }
    if (json) {
        out << "{\"file\": " << Json_String(file) << ", \"bank\": 2, \"size\": " << bytes.size()
            << ", \"record_count\": " << records->size() << ", \"records\": [";
        for (std::size_t i = 0; i < records->size(); ++i) {
            out << (i ? ", " : "");
            Print_Json_Fields(out, Show_Fields((*records)[i]));
        }
        out << "]}\n";
        return Exit_Ok;
    }
    out << file << ": bank 2 (access records), " << records->size() << " records of "
        << Access_Record_Size << " bytes\n";
    for (std::size_t i = 0; i < records->size(); ++i) {
        const Access_Record& r = (*records)[i];
        // The record number counts from 1 and the offset from 0: record 3 starts at 2 * 48 = 96.
        // The field offsets printed below it come from the record layout, not from the start of
        // the file.
        out << "Record " << i + 1 << " (file offset " << i * Access_Record_Size << ", "
            << (r.Service == Service_Write_Property ? "write" : "read") << ")\n";
        auto fields = Show_Fields(r);
        Annotate(r, fields);
        Print_Text_Fields(out, fields, "  ");
    }
    return Exit_Ok;
}

int Inspect_File(const std::string& file, bool json, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto data = Read_File_Bytes(file, Read_Kind::Image, &error);
    if (!data) {
        err << "inspect: " << error << "\n";
        return Exit_Failure;
    }
    // A view into `data` without a copy, valid because `data` lives until the inspection has
    // returned.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data->data()),
                                              data->size());
    // The two sizes cannot be confused: 2048 divided by 48 leaves 32, so a bank 1 image is never a
    // whole number of records.
    if (bytes.size() == Bank1_Size) {
        return Inspect_Bank1(file, bytes, json, out, err);
    }
    // A length of 0 meets this condition too, which leaves the decision about it to Parse_Bank2.
    if (bytes.size() % Access_Record_Size == 0) {
        return Inspect_Bank2(file, bytes, json, out, err);
    }
    err << "inspect: " << file << " is neither a bank 1 image (" << Bank1_Size
        << " bytes) nor a bank 2 image (a multiple of " << Access_Record_Size << " bytes): it has "
        << bytes.size() << " bytes\n";
    return Exit_Failure;
}

int Inspect_Folder(const std::filesystem::path& given, bool json, std::ostream& out,
                   std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = given;
    // Steps down into "bin" only if neither image lies in the given folder. If just one of them is
    // there, the folder is kept, so that the pair check judges that folder rather than another
    // pair below it.
    if (!fs::exists(folder / "bank1.bin", ec) && !fs::exists(folder / "bank2.bin", ec) &&
        fs::is_directory(folder / "bin", ec)) {
        folder /= "bin"; // a configuration folder
    }
    // An empty text means that the images belong together. The check runs before anything is
    // printed, so a refused pair produces no partial output.
    const std::string refused = Check_Bank_Pair(folder);
    if (!refused.empty()) {
        err << "inspect: " << refused << "\n";
        return Exit_Pair_Mismatch;
    }
    // Each image is written to its own buffer first, because in JSON the two complete objects have
    // to be placed inside a surrounding one.
    std::ostringstream bank1;
    std::ostringstream bank2;
    const int status1 = Inspect_File((folder / "bank1.bin").string(), json, bank1, err);
    const int status2 = Inspect_File((folder / "bank2.bin").string(), json, bank2, err);
    if (json) {
        auto object = [](const std::ostringstream& s) {
            std::string text = s.str();
            // Removes the line end that each inspection adds after its object, so that the
            // combined object stays on one line.
            while (!text.empty() && text.back() == '\n') {
                text.pop_back();
            }
            return text;
        };
        out << "{\"folder\": " << Json_String(folder.string()) << ", \"bank1\": " << object(bank1)
            << ", \"bank2\": " << object(bank2) << "}\n";
    } else {
        out << bank1.str() << bank2.str();
    }
    // Both images are inspected in any case. The first status that is not Exit_Ok wins, so a bad
    // checksum in bank 1 is reported even though bank 2 was shown without trouble.
    return status1 != Exit_Ok ? status1 : status2;
}

// A path that does not exist is no folder either and goes to Inspect_File, whose read error then
// explains the problem; that is why `ec` is not looked at.
int Run_Inspect(const std::string& given, bool json, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (std::filesystem::is_directory(given, ec)) {
        return Inspect_Folder(given, json, out, err);
    }
    return Inspect_File(given, json, out, err);
}

} // namespace

void Define_inspect(Tool& tool) {
    struct Options {
        std::string file;
        bool json = false;
    };
    // Shared with the callback, which runs after this function has returned and reads the values
    // that parsing has put there.
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "inspect",
        "Show the fields of a bank1.bin (and check its checksum) or a bank2.bin; of a folder, "
        "check that its two images belong together and show both",
        {{Exit_Ok, "the image (or the folder's pair) was shown"},
         {Exit_Failure, "the file cannot be read or is no bank image"},
         {Exit_Bad_Checksum, "a bank 1 image was shown, but its checksum does not match"},
         {Exit_Pair_Mismatch,
          "the folder's bank1.bin and bank2.bin are missing, damaged or do not belong together"}},
        [o](std::ostream& out, std::ostream& err) {
            return Run_Inspect(o->file, o->json, out, err);
        });
    // `type_name` only sets the label in the help text and checks nothing, so a folder is accepted
    // here and told apart later in Run_Inspect.
    command.add_option("FILE", o->file,
                       "bank1.bin (2048 bytes), bank2.bin (48 bytes a record), or a folder "
                       "holding both (an images folder or a configuration folder)")
        ->required()
        ->type_name(File_Type);
    command.add_flag("--json", o->json, "print one JSON object instead of the table");
}

} // namespace kt::cli
