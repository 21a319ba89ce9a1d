#pragma once
// Fields of the lists the program writes for other tools: ";"-separated lines
// that a CSV reader splits back into the exact texts, and JSON strings.

#include <string>
#include <string_view>

namespace kt {

/// The field as written in a ";"-separated line: as it stands, or in double
/// quotes with inner quotes doubled when it holds the separator, a double quote
/// or a line break (CR or LF).
std::string Csv_Field(std::string_view text, char separator = ';');

/// The text as a JSON string literal, quotes included: `"` and `\` escaped,
/// control characters as \uXXXX. The bytes are passed on as they are (UTF-8).
std::string Json_String(std::string_view text);

} // namespace kt
