#pragma once
// The one integer conversion of the program: every text that becomes a number
// (entry boxes, table cells, XML elements, language-file indexes) goes through it.
//
// Accepted: optional leading blanks, an optional "+" or "-", then decimal digits or
// hexadecimal digits behind "$", "x", "X", "0x" or "0X"; nothing may follow.
// An empty text, a text without digits, trailing blanks or any other character, and
// a value outside the signed range of the result make the conversion fail.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kt {

std::optional<std::int32_t> Try_Str_To_Int(std::string_view text);
std::optional<std::int64_t> Try_Str_To_Int64(std::string_view text);

/// The conversion with the caller's default on failure.
inline std::int32_t Str_To_Int_Def(std::string_view text, std::int32_t def) {
    return Try_Str_To_Int(text).value_or(def);
}
inline std::int64_t Str_To_Int64_Def(std::string_view text, std::int64_t def) {
    return Try_Str_To_Int64(text).value_or(def);
}

} // namespace kt
