/*
 * Turns a list of objects and a small header into the bytes of an EDE file and saves them.
 * EDE_File_Text renders the object rows before the header lines, because only the rows show
 * whether a field needed quotes, and that one flag, shared by the Field calls, picks the form of
 * the caption line. Everything is put together in UTF-8 and converted once at the end: if a round
 * trip through Windows-1252 gives the same text back, the converted bytes are returned, else the
 * UTF-8 text behind a byte-order mark.
 */
#include "bacnet_access/ede_writer.h"

#include "common/atomic_file.h"
#include "common/text.h"

#include <array>
#include <cstdint>

namespace kt {

namespace {

/// Code point -> Windows-1252 byte for the 32 bytes 0x80..0x9F, built from the
/// decoder so that the two directions cannot disagree.
const std::array<std::uint32_t, 32>& High_Controls() {
    // Built on the first call and kept; the initialisation of a function-local static is
    // thread-safe in C++.
    static const std::array<std::uint32_t, 32> table = [] {
        std::array<std::uint32_t, 32> t{};
        for (int b = 0x80; b <= 0x9F; ++b) {
            const std::string u = Cp1252_To_Utf8(std::string(1, static_cast<char>(b)));
            std::uint32_t cp = 0;
            const auto* p = reinterpret_cast<const unsigned char*>(u.data());
            // Unpacks the UTF-8 sequence by its length. Byte 0x80, the euro sign, comes back as E2
            // 82 AC: 0x2000 | 0x80 | 0x2C = 0x20AC. Another length leaves 0, which Cp1252_Of never
            // matches because it wants more than 0xFF.
            if (u.size() == 2) {
                cp = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            } else if (u.size() == 3) {
                cp = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            }
            t[b - 0x80] = cp;
        }
        return t;
    }();
    return table;
}

// Code points below 0x80 and from 0xA0 to 0xFF have the same value in Windows-1252; others are
// searched in the table, where the index plus 0x80 is the byte. U+20AC sits at index 0 and gives
// 0x80.
char Cp1252_Of(std::uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    const auto& t = High_Controls();
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Bytes the code page leaves undefined decode to their own code point;
        // those controls are not written.
        if (t[i] == cp && cp > 0xFF) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

/// A text as one EDE field; sets `quoted` when it had to be put in quotes.
std::string Field(std::string_view text, bool& quoted) {
    // What could not be read as UTF-8 is "?", as elsewhere in the file. Line
    // breaks stay: the field is quoted, and the reader takes them as part of it.
    const bool valid = Is_Valid_Utf8(text);
    const std::string clean = valid ? std::string(text) : Sanitize_Utf8(text);
    const std::string_view replacement = "\xEF\xBF\xBD";
    std::string s;
    s.reserve(clean.size());
    for (std::size_t i = 0; i < clean.size(); ++i) {
        // Only an invalid text has its replacement characters turned into "?"; a U+FFFD in valid
        // text is a real character and stays, which later forces the file to UTF-8.
        if (!valid && clean.compare(i, replacement.size(), replacement) == 0) {
            s += '?';
            // The loop adds the last step itself, so this skips the other two bytes of the
            // three-byte mark.
            i += replacement.size() - 1;
        } else {
            s += clean[i];
        }
    }
    // Control characters count as blanks too. The cast keeps UTF-8 bytes from 0x80 up from turning
    // negative where char is signed and so passing as blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    const bool padded = !s.empty() && (blank(s.front()) || blank(s.back()));
    if (!padded && s.find_first_of(";\"\r\n") == std::string::npos) {
        return s;
    }
    // Set but never reset here, so the flag stays true once a single field of the list has needed
    // quotes.
    quoted = true;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
    return out;
}

/// A text of a header line, which no reader splits into fields: ";" becomes ","
/// and line breaks and tabs blanks, trimmed.
std::string Header_Field(std::string_view text) {
    // Replacing byte by byte cannot damage a multi-byte character, whose UTF-8 bytes are 0x80 or
    // higher. "A;B" followed by CR LF becomes "A,B" and two blanks, which Trim removes.
    std::string s(text);
    for (char& c : s) {
        if (c == ';') {
            c = ',';
        } else if (c == '\r' || c == '\n' || c == '\t') {
            c = ' ';
        }
    }
    return Trim(s);
}

/// True when Windows-1252 holds every character of the UTF-8 text.
bool Fits_Cp1252(std::string_view text) {
    // A character without a place in the code page comes back as "?", so the comparison fails. A
    // real "?" survives the trip and does no harm.
    return Cp1252_To_Utf8(Utf8_To_Cp1252(text)) == text;
}

// Pads a short line with empty fields, so that it holds EDE_Field_Count - 1 semicolons like an
// object row. Two fields give one separator here and EDE_Field_Count - 2 from the second loop.
void Line(std::string& out, std::initializer_list<std::string_view> fields) {
    std::size_t n = 0;
    for (std::string_view f : fields) {
        if (n++ > 0) {
            out += ';';
        }
        out += f;
    }
    for (; n < EDE_Field_Count; ++n) {
        out += ';';
    }
    out += "\r\n";
}

} // namespace

std::string Utf8_To_Cp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        std::uint32_t cp = 0;
        std::size_t len = 0;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1Fu;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0Fu;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07u;
            len = 4;
        }
        // The length is tested before the continuation bytes are read, so a sequence cut off at
        // the end of the text is not read past its end.
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (p[i + k] & 0x3Fu);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += Cp1252_Of(cp);
        i += len;
    }
    return out;
}

std::string EDE_File_Text(const std::vector<TBACnet_Var>& list, const EDE_Header& header) {
    bool quoted = false;
    std::string body;
    body.reserve(list.size() * 96);
    for (const TBACnet_Var& v : list) {
        const std::string device = std::to_string(v.device_obj_instance);
        const std::string type = std::to_string(v.object_type);
        const std::string instance = std::to_string(v.object_instance);
        // The numbers and the Y/N flags cannot contain a separator or a quote, so only the free
        // texts go through Field.
        const std::string fields[] = {Field(v.keyname, quoted),
                                      device,
                                      Field(v.object_name, quoted),
                                      type,
                                      instance,
                                      Field(v.description, quoted),
                                      Field(v.present_value_default, quoted),
                                      Field(v.min_present_value, quoted),
                                      Field(v.max_present_value, quoted),
                                      v.commandable ? "Y" : "N",
                                      v.support_COV ? "Y" : "N",
                                      Field(v.hi_limit, quoted),
                                      Field(v.low_limit, quoted),
                                      Field(v.stete_text_reference, quoted),
                                      Field(v.unit_code, quoted),
                                      Field(v.vendor_specific_address, quoted)};
        for (std::size_t k = 0; k < std::size(fields); ++k) {
            if (k > 0) {
                body += ';';
            }
            body += fields[k];
        }
        body += "\r\n";
    }
    std::string out;
    out.reserve(512 + body.size());
    Line(out, {"# Engineering-Data-Exchange"});
    // Line takes views; the temporary string from Header_Field lives until the end of this
    // statement, which is long enough.
    Line(out, {"PROJECT_NAME", Header_Field(header.project_name)});
    Line(out, {"VERSION_OF_REFERENCEFILE", "1"});
    Line(out, {"TIMESTAMP_OF_LAST_CHANGE", Header_Field(header.timestamp)});
    Line(out, {"AUTHOR_OF_LAST_CHANGE", Header_Field(header.author)});
    Line(out, {"VERSION_OF_LAYOUT", "2.2"});
    out += "#mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;optional;"
           "optional;optional;optional;optional;optional;optional;optional;optional\r\n";
    if (quoted) {
        out += "\"# keyname\";\"device obj.-instance\";\"object-name\";\"object-type\";"
               "\"object-instance\";\"description\";\"present-value-default\";"
               "\"min-present-value\";\"max-present-value\";\"settable\";\"supports COV\";"
               "\"hi-limit\";\"low-limit\";\"state-text-reference\";\"unit-code\";"
               "\"vendor-specific-address\"\r\n";
    } else {
        out += "# keyname;device obj.-instance;object-name;object-type;object-instance;"
               "description;present-value-default;min-present-value;max-present-value;"
               "settable;supports COV;hi-limit;low-limit;state-text-reference;unit-code;"
               "vendor-specific-address\r\n";
    }
    out += body;
    // The encoding is chosen for the file as a whole: one character outside Windows-1252, in a row
    // or in the header, makes everything UTF-8.
    if (Fits_Cp1252(out)) {
        return Utf8_To_Cp1252(out);
    }
    return "\xEF\xBB\xBF" + out;
}

bool Write_EDE_File(const std::filesystem::path& file, const std::vector<TBACnet_Var>& list,
                    const EDE_Header& header, std::string& error) {
    // Cleared first, so that a message from an earlier call does not outlive a successful write.
    error.clear();
    return Write_File_Atomic(file, EDE_File_Text(list, header), &error);
}

} // namespace kt
