#pragma once
// Texts in the files the program writes for other tools: ";"-separated fields
// that a CSV reader splits back into the exact texts, JSON strings and HTML text.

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

/// The text for HTML content or a quoted attribute value: &, <, > and " as
/// entities.
std::string Html_Escape(std::string_view text);

} // namespace kt
