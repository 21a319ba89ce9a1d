#pragma once
// Parsers for the addresses and numbers typed into the table cells. They are pure
// functions (apart from reading the user's locale), never show anything and read every
// number with the lenient integer conversion of convert.h; a part that does not convert
// counts as -1 and is therefore out of every range below.
//
// Mind the senses: Split_IP_Port and Text_To_Float return true on success,
// Split_IP returns true on ERROR, Check_KNX_Address returns 0 when valid.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kt {

using Ip_Bytes = std::array<std::uint8_t, 4>;

/// Reads "a.b.c.d:port" (blanks around every part allowed). True when valid; then
/// `ip` and `port` hold the address. On failure both are set to 0.
bool Split_IP_Port(std::string_view text, Ip_Bytes& ip, std::uint16_t& port);

/// Reads "a.b.c.d". Returns true when the text is NOT a valid address.
/// An empty text is an error and leaves `ip` untouched; otherwise every byte is set,
/// a part that is not 0..255 giving 0. Parts are not trimmed: a blank before a number
/// is skipped by the conversion, a blank after it makes the part invalid.
bool Split_IP(std::string_view text, Ip_Bytes& ip);

/// The address as "a.b.c.d", the form Split_IP reads.
std::string IP_Text(const Ip_Bytes& ip);

/// Checks a KNX address. Returns 0 when valid, 1 when not.
///
/// Group form: a plain number 1..65535, "main/sub" (0..31 / 0..2047) or
/// "main/middle/sub" (0..31 / 0..7 / 0..255), not all parts 0; a "." is invalid.
///
/// Physical (individual) form: a plain number 1..65535, or "area.line.device"
/// (0..15 . 0..15 . 0..255; "0.0.0" only when `zero_allowed`); a "/" is invalid.
/// A text with exactly one "." is read as a line address "area.line" and both parts
/// are checked (0..15 each; "0.0" only when `zero_allowed`) instead of being accepted
/// unseen, so that "x.y" or "99.1" are refused.
int Check_KNX_Address(std::string_view text, bool group_form, bool zero_allowed);

/// True when the text holds no "." (also when it is empty).
bool Has_No_Dot(std::string_view text);

/// The user's decimal separator, "," or ".": the decimal point of the locale that the
/// environment names for numbers (LC_ALL, else LC_NUMERIC, else LANG). "," when no
/// locale is named, it cannot be loaded, or its decimal point is neither "," nor ".".
/// The process's own locale is neither used nor changed.
char Get_Decimal_Separator();

/// The rule of Get_Decimal_Separator applied to a locale's decimal-point text: its
/// first character when that is "," or ".", otherwise ",".
char Decimal_Separator_Of(std::string_view radix);

/// Converts a decimal number typed with "," or "." as decimal separator.
/// With `separator` "." every "," is first read as "."; with any other separator every
/// "." is read as ",". The number is then read with `separator` as its decimal point:
/// leading blanks, an optional sign, digits with at most one decimal point and an
/// optional exponent ("1,5E3"); nothing may follow. A text holding both separators
/// (such as "1.000,5") therefore fails, as do infinities, NaN and values beyond the
/// float range. On success `value` is the number rounded to float and the result is
/// true; on failure `value` is 1.0 and the result is false.
bool Text_To_Float(std::string_view text, char separator, float& value);

} // namespace kt
