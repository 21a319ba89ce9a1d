/*
 * Turns text into 32-bit or 64-bit signed integers, with one template behind both entry points.
 * Convert walks the text once, past blanks, sign and base prefix, then adds up the digits and
 * gives no value as soon as something does not fit.
 */
#include "common/convert.h"

#include <limits>

namespace kt {

namespace {

int Digit_Value(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
    }
    return v < base ? v : -1;
}

template <typename Int> std::optional<Int> Convert(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) {
        return std::nullopt;
    }
    // Accumulate as an unsigned magnitude; the negative range is one larger.
    using U = std::make_unsigned_t<Int>;
    const U limit =
        negative ? U(std::numeric_limits<Int>::max()) + 1u : U(std::numeric_limits<Int>::max());
    U value = 0;
    for (; i < s.size(); ++i) {
        const int d = Digit_Value(s[i], base);
        if (d < 0) {
            return std::nullopt;
        }
        // Tested before multiplying, so the value cannot wrap. For 32 bits, "2147483648" reaches
        // its last digit with 214748364 against (2147483647 - 8) / 10 = 214748363 and fails; with
        // a minus sign the limit is one higher, the quotient is 214748364, and it passes.
        if (value > (limit - U(d)) / U(base)) {
            return std::nullopt;
        }
        value = value * U(base) + U(d);
    }
    if (negative) {
        // The magnitude of the minimum does not fit in Int, so the minimum is returned directly
        // instead of being negated.
        return value == limit ? std::numeric_limits<Int>::min() : -Int(value);
    }
    return Int(value);
}

} // namespace

std::optional<std::int32_t> Try_Str_To_Int(std::string_view text) {
    return Convert<std::int32_t>(text);
}

std::optional<std::int64_t> Try_Str_To_Int64(std::string_view text) {
    return Convert<std::int64_t>(text);
}

} // namespace kt
