#pragma once
// The 8-bit text of the description files the program generates (MIB, EDS, GSD):
// Windows-1252. A character that has no Windows-1252 code is written as "?" and
// counted, so that the step can tell the user; nothing is dropped silently.

#include <string>
#include <string_view>

namespace kt {

struct Encoded_Text {
    std::string Bytes;
    /// Characters written as "?" because Windows-1252 has no code for them
    /// (bytes that are not well-formed UTF-8 count one each).
    int Replaced = 0;
};

/// Converts UTF-8 to Windows-1252.
Encoded_Text Utf8_To_Cp1252(std::string_view utf8);

} // namespace kt
