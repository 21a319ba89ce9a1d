/*
 * Turns decoded BACnet values into display text. Value_Text gets the type name by mapping the
 * value's kind to its tag and the tag to a name, then appends the value in a form chosen by kind;
 * Values_Text joins several such texts. Nothing here keeps state between calls.
 */
#include "bacnet_client/value_text.h"

#include <charconv>
#include <cstdio>

namespace kt::bacnet {

namespace {

// to_chars gives the shortest digits that read back as the same number, whatever the locale, and
// 64 characters hold any double in that form.
template <class F> std::string Number_Text(F value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string Hex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string s;
    // unsigned char keeps octets from 0x80 up positive; as a signed char their shifted value would
    // index before the table.
    for (unsigned char c : bytes) {
        s.push_back(digits[c >> 4]);
        s.push_back(digits[c & 15]);
    }
    return s;
}

/// A part of a date or time, "*" when unspecified (255).
std::string Part(unsigned v, int width) {
    if (v == 255) {
        return "*";
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "%0*u", width, v);
    return buf;
}

} // namespace

int Application_Tag(const Value& v) {
    using K = Value::Kind;
    switch (v.kind) {
    case K::Null:
        return 0;
    case K::Boolean:
        return 1;
    case K::Unsigned:
        return 2;
    case K::Signed:
        return 3;
    case K::Real:
        return 4;
    case K::Double:
        return 5;
    case K::Octets:
        return 6;
    case K::Text:
        return 7;
    case K::Bits:
        return 8;
    case K::Enumerated:
        return 9;
    case K::Date:
        return 10;
    case K::Time:
        return 11;
    case K::Object:
        return 12;
    case K::Other:
        return -1;
    }
    return -1;
}

std::string Application_Type_Name(int tag) {
    // The position in the list is the tag number, so the order must follow Application_Tag. Tag -1
    // fails the lower bound and gives an empty name.
    static constexpr const char* names[] = {
        "NULL",   "BOOLEAN",      "UNSIGNED",         "SIGNED",     "REAL",
        "DOUBLE", "OCTET STRING", "CHARACTER STRING", "BIT STRING", "ENUMERATED",
        "DATE",   "TIME",         "OBJECT IDENTIFIER"};
    return tag >= 0 && tag < static_cast<int>(std::size(names)) ? names[tag] : std::string();
}

std::string Value_Text(const Value& v) {
    using K = Value::Kind;
    const std::string type = Application_Type_Name(Application_Tag(v));
    switch (v.kind) {
    case K::Null:
        return type;
    case K::Boolean:
        return type + (v.u ? " TRUE" : " FALSE");
    case K::Unsigned:
    case K::Enumerated:
        return type + " " + std::to_string(v.u);
    case K::Signed:
        return type + " " + std::to_string(v.i);
    case K::Real:
        // Narrowed back to float so that a REAL of 0.1 prints as 0.1 and not as
        // 0.10000000149011612.
        return type + " " + Number_Text(static_cast<float>(v.d));
    case K::Double:
        return type + " " + Number_Text(v.d);
    case K::Octets:
        return type + " " + Hex(v.text);
    case K::Text:
        return type + " \"" + v.text + "\"";
    case K::Bits: {
        // v.text holds the octets, v.u the unused bits of the last one.
        std::string bits;
        // The min keeps the subtraction from going below zero. One octet 0x40 with 4 unused bits
        // gives a total of 4 and prints 0100, highest bit first.
        const std::size_t total = v.text.size() * 8 - std::min<std::size_t>(v.u, v.text.size() * 8);
        for (std::size_t i = 0; i < total; ++i) {
            const auto octet = static_cast<unsigned char>(v.text[i / 8]);
            bits.push_back((octet >> (7 - i % 8)) & 1 ? '1' : '0');
        }
        return type + " " + bits;
    }
    case K::Date: {
        // Year, month and day fill the three upper octets, the year counted from 1900: 126, 12 and
        // 18 print as 2026-12-18. The lowest octet is not printed.
        const unsigned year = (v.u >> 24) & 0xFF;
        return type + " " + (year == 255 ? std::string("*") : std::to_string(1900 + year)) + "-" +
               Part((v.u >> 16) & 0xFF, 2) + "-" + Part((v.u >> 8) & 0xFF, 2);
    }
    case K::Time:
        return type + " " + Part((v.u >> 24) & 0xFF, 2) + ":" + Part((v.u >> 16) & 0xFF, 2) + ":" +
               Part((v.u >> 8) & 0xFF, 2) + "." + Part(v.u & 0xFF, 2);
    case K::Object:
        return type + " (" + std::to_string(v.object.type) + ", " +
               std::to_string(v.object.instance) + ")";
    case K::Other:
        return "constructed data";
    }
    return {};
}

std::string Values_Text(const std::vector<Value>& values) {
    std::string s;
    for (const Value& v : values) {
        if (!s.empty()) {
            s += ", ";
        }
        s += Value_Text(v);
    }
    return s;
}

} // namespace kt::bacnet
