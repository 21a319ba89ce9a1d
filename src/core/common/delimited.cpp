/*
 * Quotes or escapes a text for CSV, JSON or HTML, building a new string in one pass over the
 * input.
 */
#include "common/delimited.h"

#include <cstdio>

namespace kt {

std::string Csv_Field(std::string_view text, char separator) {
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
        return std::string{text};
    }
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        // With ";" as separator, the text a;"b" is written as "a;""b""".
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
    return out;
}

std::string Json_String(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    // The bytes are read as unsigned, since with a signed char every UTF-8 byte from 0x80 up would
    // be negative and be taken for a control character.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string Html_Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is looked at once, so the "&" of an entity just added is not escaped
    // again.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace kt
