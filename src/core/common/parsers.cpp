/*
 * Checks and converts typed IP addresses, KNX addresses and decimal numbers. The address parsers
 * cut the text at its separators, turn each part into an integer with Number and test it with
 * In_Range. A part that is no number becomes -1 and the lower bounds are 0 or more, so one range
 * test catches both bad text and bad values. Decimal numbers take a separate path:
 * Get_Decimal_Separator finds the user's separator through the environment, and Text_To_Float
 * reads a number with the separator it is given.
 */
#include "common/parsers.h"

#include "common/convert.h"
#include "common/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <vector>

namespace kt {

namespace {

/// The lenient conversion with -1 for anything that is not a number.
std::int32_t Number(std::string_view text) {
    return Str_To_Int_Def(text, -1);
}

bool In_Range(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v >= low && v <= high;
}

/// Splits at the first `sep`: the part before it and the part after it, both trimmed.
/// False when `sep` does not occur.
bool Cut(std::string_view text, char sep, std::string_view& before, std::string_view& after) {
    // `text` is a copy of the view, so a caller may pass the same variable as `text` and `after`,
    // as Split_IP_Port does with `rest`.
    const std::size_t p = text.find(sep);
    if (p == std::string_view::npos) {
        return false;
    }
    before = Trim_View(text.substr(0, p));
    after = Trim_View(text.substr(p + 1));
    return true;
}

/// All parts between `sep`, each trimmed.
std::vector<std::int32_t> Trimmed_Numbers(std::string_view text, char sep) {
    std::vector<std::int32_t> parts;
    std::size_t start = 0;
    // Gives one number more than there are separators, empty parts included: "1//3" gives 1, -1,
    // 3. The callers rely on this when they index the result after counting separators.
    for (;;) {
        const std::size_t p = text.find(sep, start);
        const std::string_view part =
            text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
        parts.push_back(Number(Trim_View(part)));
        if (p == std::string_view::npos) {
            return parts;
        }
        start = p + 1;
    }
}

int Check_Group_Address(std::string_view text) {
    if (text.find('.') != std::string_view::npos) {
        return 1;
    }
    const auto slashes = std::count(text.begin(), text.end(), '/');
    if (slashes == 0) {
        return In_Range(Number(text), 1, 65535) ? 0 : 1;
    }
    const std::vector<std::int32_t> p = Trimmed_Numbers(text, '/');
    if (slashes == 1) {
        // Once both parts are in range they are not negative, and OR-ing them gives 0 only when
        // both are 0: "0/0" fails, "0/1" passes.
        const bool ok = In_Range(p[0], 0, 31) && In_Range(p[1], 0, 2047) && (p[0] | p[1]) != 0;
        return ok ? 0 : 1;
    }
    if (slashes == 2) {
        const bool ok = In_Range(p[0], 0, 31) && In_Range(p[1], 0, 7) && In_Range(p[2], 0, 255) &&
                        (p[0] | p[1] | p[2]) != 0;
        return ok ? 0 : 1;
    }
    return 1;
}

int Check_Physical_Address(std::string_view text, bool zero_allowed) {
    if (text.find('/') != std::string_view::npos) {
        return 1;
    }
    const auto dots = std::count(text.begin(), text.end(), '.');
    if (dots == 0) {
        // A plain 0 is refused here whatever `zero_allowed` says; the flag only matters to the
        // dotted forms.
        return In_Range(Number(text), 1, 65535) ? 0 : 1;
    }
    if (dots > 2) {
        return 1;
    }
    const std::vector<std::int32_t> p = Trimmed_Numbers(text, '.');
    bool ok = In_Range(p[0], 0, 15) && In_Range(p[1], 0, 15);
    bool all_zero = p[0] == 0 && p[1] == 0;
    if (dots == 2) {
        ok = ok && In_Range(p[2], 0, 255);
        all_zero = all_zero && p[2] == 0;
    }
    if (all_zero && !zero_allowed) {
        ok = false;
    }
    return ok ? 0 : 1;
}

/// The locale name the environment gives for numbers, or nullptr.
const char* Numeric_Locale_Name() {
    // An empty variable counts as unset, so the search goes on to the next one.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') {
            return v;
        }
    }
    return nullptr;
}

} // namespace

bool Split_IP_Port(std::string_view text, Ip_Bytes& ip, std::uint16_t& port) {
    ip = {0, 0, 0, 0};
    port = 0;
    std::string_view part;
    std::string_view rest;
    if (text.empty() || !Cut(text, '.', part, rest)) {
        return false;
    }
    const std::int32_t a = Number(part);
    if (!In_Range(a, 0, 255) || !Cut(rest, '.', part, rest)) {
        return false;
    }
    const std::int32_t b = Number(part);
    if (!In_Range(b, 0, 255) || !Cut(rest, '.', part, rest)) {
        return false;
    }
    const std::int32_t c = Number(part);
    if (!In_Range(c, 0, 255) || !Cut(rest, ':', part, rest)) {
        return false;
    }
    const std::int32_t d = Number(part);
    const std::int32_t p = Number(rest);
    if (!In_Range(d, 0, 255) || !In_Range(p, 0, 65535)) {
        return false;
    }
    ip = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(c),
          static_cast<std::uint8_t>(d)};
    port = static_cast<std::uint16_t>(p);
    return true;
}

std::string IP_Text(const Ip_Bytes& ip) {
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

bool Split_IP(std::string_view text, Ip_Bytes& ip) {
    if (text.empty()) {
        return true;
    }
    bool error = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t dot = text.find('.');
        std::string_view part;
        if (i == 3) {
            // The last part is all that remains, so "1.2.3.4.5" fails on "4.5". With too few dots
            // the missing parts fail, but the remainder still lands in the last byte: "1.2" gives
            // 1, 0, 0, 2 and the result true.
            part = text;
        } else if (dot != std::string_view::npos) {
            part = text.substr(0, dot);
        } // else: no "." left, the part is empty and fails
        const std::int32_t v = Number(part);
        if (In_Range(v, 0, 255)) {
            ip[i] = static_cast<std::uint8_t>(v);
        } else {
            ip[i] = 0;
            error = true;
        }
        if (dot != std::string_view::npos) {
            text = text.substr(dot + 1);
        }
    }
    return error;
}

int Check_KNX_Address(std::string_view text, bool group_form, bool zero_allowed) {
    return group_form ? Check_Group_Address(text) : Check_Physical_Address(text, zero_allowed);
}

bool Has_No_Dot(std::string_view text) {
    return text.find('.') == std::string_view::npos;
}

char Decimal_Separator_Of(std::string_view radix) {
    if (!radix.empty() && (radix.front() == ',' || radix.front() == '.')) {
        return radix.front();
    }
    return ',';
}

char Get_Decimal_Separator() {
    const char* name = Numeric_Locale_Name();
    if (name == nullptr) {
        return ',';
    }
    const locale_t loc = ::newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
        return ',';
    }
    const char* radix = ::nl_langinfo_l(RADIXCHAR, loc);
    // The separator is copied out as a char before freelocale, because `radix` points to text that
    // belongs to the locale.
    const char sep = Decimal_Separator_Of(radix != nullptr ? std::string_view(radix) : "");
    ::freelocale(loc);
    return sep;
}

bool Text_To_Float(std::string_view text, char separator, float& value) {
    // Set first so that every early return leaves the promised 1.0.
    value = 1.0f;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    // Either separator may be typed: both become the one in use, which the number
    // is then read with.
    std::string s(text.substr(i));
    for (char& c : s) {
        if (separator == '.') {
            if (c == ',') {
                c = '.';
            }
        } else if (c == '.') {
            c = ',';
        }
    }
    for (char& c : s) {
        // With "," or "." as separator the loop above has left just that one of the two, so the
        // false branch is for a third separator. from_chars wants a point whatever the locale:
        // "1.5" with "," becomes "1,5" and then "1.5" again.
        if (c == separator) {
            c = '.';
        } else if (c == '.' || c == ',') {
            return false; // a separator other than the one in use
        }
    }
    // from_chars takes no "+"; a second sign after it must still fail.
    std::size_t start = 0;
    if (!s.empty() && s[0] == '+') {
        start = 1;
        if (s.size() > 1 && (s[1] == '+' || s[1] == '-')) {
            return false;
        }
    }
    const char* first = s.data() + start;
    const char* last = s.data() + s.size();
    if (first == last) {
        return false;
    }
    // Only digits, the point, signs and the exponent letter may appear: this keeps
    // out "inf", "nan" and hexadecimal forms that from_chars would otherwise take.
    for (const char* p = first; p != last; ++p) {
        const char c = *p;
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
            return false;
        }
    }
    float f = 0.0f;
    const auto r = std::from_chars(first, last, f, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so the end must be compared:
    // "1.000,5" has become "1.000.5" by now, stops at the second point and fails. Values beyond
    // the float range come back as an error code.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(f)) {
        return false;
    }
    value = f;
    return true;
}

} // namespace kt
