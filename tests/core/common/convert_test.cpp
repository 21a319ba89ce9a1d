/*
 * Pins the rules by which a text becomes a 32-bit or 64-bit integer. Tables pair each text with
 * its expected result, where nullopt stands for a refused text, and loops run them through the
 * converters. The tables cover leading blanks, signs, hexadecimal prefixes and both ends of each
 * range, and a short test covers the variants that return a default.
 */
#include "common/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace {

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
// The minimum cannot be written as a plain negative literal, because its magnitude without the
// minus is one more than the largest signed 64-bit value.
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

struct Int_Case {
    // A view carries its own length, so a case can hold a zero byte: "1\0" with length 2 must be
    // refused, not read as 1.
    std::string_view text;
    std::optional<std::int32_t> expected;
};

TEST(Convert, LenientIntegerConversion) {
    // A sign comes before the prefix: "-$10" is -16, but "$-10" is refused. The magnitude
    // 2147483648 is accepted only with a minus, in decimal as in hexadecimal, so "$80000000" fails
    // while "-$80000000" gives the minimum.
    const Int_Case cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"0", 0},
        {"007", 7},
        {" 12", 12},
        {"12 ", std::nullopt},  // trailing blank
        {"\t12", std::nullopt}, // only the blank counts as leading blank
        {"1 2", std::nullopt},
        {"+5", 5},
        {"-5", -5},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"$1F", 31},
        {"x1f", 31},
        {"X1F", 31},
        {"0x1F", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {"$-10", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"0x1G", std::nullopt},
        {"1e3", std::nullopt},
        {"12a", std::nullopt},
        {"1f", std::nullopt}, // hexadecimal digits need a prefix
        {"12.0", std::nullopt},
        {std::string_view("1\0", 2), std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", kMin32},
        {"-2147483649", std::nullopt},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt}, // no wrap-around into negative numbers
        {"-$80000000", kMin32},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kt::Try_Str_To_Int(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
}

TEST(Convert, DefaultOnFailure) {
    // The default appears only when the conversion fails; "$10" converts, so its -1 is ignored.
    EXPECT_EQ(kt::Str_To_Int_Def("12 ", -1), -1);
    EXPECT_EQ(kt::Str_To_Int_Def("$10", -1), 16);
    EXPECT_EQ(kt::Str_To_Int64_Def("", 512), 512);
}

struct Int64_Case {
    std::string_view text;
    std::optional<std::int64_t> expected;
};

TEST(Convert, SixtyFourBitEdges) {
    // The first two values lie just outside the 32-bit range and must pass here.
    // 18446744073709551616 is 2 to the power 64, which would wrap round to 0 in unsigned
    // arithmetic, so overflow has to be noticed while the digits are read.
    const Int64_Case cases[] = {
        {"2147483648", 2147483648LL},
        {"-2147483649", -2147483649LL},
        {"9223372036854775807", kMax64},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", kMin64},
        {"-9223372036854775809", std::nullopt},
        {"$7FFFFFFFFFFFFFFF", kMax64},
        {"0x8000000000000000", std::nullopt},
        {"-0x8000000000000000", kMin64},
        {"18446744073709551616", std::nullopt},
        {" -x10", -16},
        {"10 ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kt::Try_Str_To_Int64(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
}

} // namespace
