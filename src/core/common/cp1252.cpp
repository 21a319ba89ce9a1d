/*
 * Converts UTF-8 text to single Windows-1252 bytes. Utf8_To_Cp1252 loops over the input,
 * Decode_One checks and reads one sequence, and Byte_Of finds its byte; a failure in either puts a
 * "?" in the output and adds one to the count.
 */
#include "common/cp1252.h"

#include <array>
#include <cstdint>

namespace kt {
namespace {

// Code points of the bytes 0x80..0x9F; 0 where Windows-1252 leaves the byte unused.
constexpr std::array<char32_t, 32> High_Codes{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int Byte_Of(char32_t cp) {
    // These code points equal their byte. U+0080 to U+009F are not among them and are not in the
    // table either, so they give -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (std::size_t i = 0; i < High_Codes.size(); ++i) {
        if (High_Codes[i] != 0 && High_Codes[i] == cp) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

// Decodes one UTF-8 sequence at `i`; returns its length, 0 when malformed.
std::size_t Decode_One(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        // Each following byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and then 0x20AC,
        // the euro sign, whose byte is 0x80.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, such as C0 80 for 0, as well as surrogates and values past the end
    // of Unicode.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

} // namespace

Encoded_Text Utf8_To_Cp1252(std::string_view utf8) {
    Encoded_Text out;
    out.Bytes.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        const std::size_t len = Decode_One(utf8, i, cp);
        if (len == 0) {
            out.Bytes.push_back('?');
            ++out.Replaced;
            // Only one byte is skipped, so decoding picks up at the next valid start. A euro sign
            // cut off after E2 82 therefore gives two "?".
            ++i;
            continue;
        }
        const int b = Byte_Of(cp);
        if (b < 0) {
            out.Bytes.push_back('?');
            ++out.Replaced;
        } else {
            out.Bytes.push_back(static_cast<char>(b));
        }
        i += len;
    }
    return out;
}

} // namespace kt
