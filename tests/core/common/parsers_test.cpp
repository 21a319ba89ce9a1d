/*
 * Checks the readers for IP addresses with and without a port, KNX addresses, decimal separators
 * and floating-point numbers. Most tests run a table of texts through one function and compare the
 * result with the row. Output variables are first filled with values such as 9 or 42, so that it
 * shows whether a failing call wrote to them. The separator tests change environment variables of
 * the whole process, and a guard object puts the old values back when the test ends.
 */
#include "common/parsers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

using kt::Ip_Bytes;

struct Ip_Port_Case {
    std::string_view text;
    bool ok;
    Ip_Bytes ip;
    std::uint16_t port;
};

TEST(Parsers, SplitIpPort) {
    const Ip_Port_Case cases[] = {
        {"192.168.0.10:47808", true, {192, 168, 0, 10}, 47808},
        {"0.0.0.0:0", true, {0, 0, 0, 0}, 0},
        {" 10 . 0 . 0 . 1 : 80 ", true, {10, 0, 0, 1}, 80},
        {"255.255.255.255:65535", true, {255, 255, 255, 255}, 65535},
        {"$C0.168.0.1:$BAC0", true, {192, 168, 0, 1}, 47808},
        {"192.168.0.10", false, {}, 0},
        {"192.168.0.256:1", false, {}, 0},
        {"192.168.0.10:65536", false, {}, 0},
        {"192.168.0.10:", false, {}, 0},
        {"192.168.0.10:-1", false, {}, 0},
        {"-1.168.0.10:1", false, {}, 0},
        {"192.168.0:80", false, {}, 0},
        {"1.2.3.4.5:80", false, {}, 0}, // the fifth part ends up in d
        {"1.2.3.4:80.5", false, {}, 0},
        {"1.2.3.4:80:81", false, {}, 0},
        {"a.b.c.d:e", false, {}, 0},
        {"", false, {}, 0},
        {"47808", false, {}, 0},
    };
    for (const auto& c : cases) {
        // None of the rows expects a 9, so an output that the function leaves untouched is
        // noticed.
        Ip_Bytes ip{9, 9, 9, 9};
        std::uint16_t port = 9;
        EXPECT_EQ(kt::Split_IP_Port(c.text, ip, port), c.ok) << "text: \"" << c.text << "\"";
        // A failure leaves every output at 0.
        EXPECT_EQ(ip, c.ip) << "text: \"" << c.text << "\"";
        EXPECT_EQ(port, c.port) << "text: \"" << c.text << "\"";
    }
}

struct Ip_Case {
    std::string_view text;
    // True means failure here, the opposite of the result of Split_IP_Port.
    bool error;
    Ip_Bytes ip;
};

TEST(Parsers, SplitIpReportsErrorsAndSetsEveryByte) {
    const Ip_Case cases[] = {
        {"192.168.1.1", false, {192, 168, 1, 1}},
        {"$C0.168.1.1", false, {192, 168, 1, 1}},
        {" 10. 0.0.1", false, {10, 0, 0, 1}},     // a blank before a number is skipped
        {"192.168.1.1 ", true, {192, 168, 1, 0}}, // a blank after it is not
        {"192 .168.1.1", true, {0, 168, 1, 1}},
        {"10.0.0", true, {10, 0, 0, 0}},     // the third part is empty
        {"10.0.0.1.5", true, {10, 0, 0, 0}}, // the last part is "1.5"
        {"256.1.1.1", true, {0, 1, 1, 1}},
        {"1.2.3.-4", true, {1, 2, 3, 0}},
        {"10", true, {0, 0, 0, 10}},
        {"...", true, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Ip_Bytes ip{9, 9, 9, 9};
        EXPECT_EQ(kt::Split_IP(c.text, ip), c.error) << "text: \"" << c.text << "\"";
        EXPECT_EQ(ip, c.ip) << "text: \"" << c.text << "\"";
        // What an address is written as reads back as the same address.
        Ip_Bytes back{9, 9, 9, 9};
        EXPECT_FALSE(kt::Split_IP(kt::IP_Text(c.ip), back)) << kt::IP_Text(c.ip);
        EXPECT_EQ(back, c.ip) << kt::IP_Text(c.ip);
    }
    EXPECT_EQ(kt::IP_Text({192, 168, 1, 205}), "192.168.1.205");
    // An empty text is an error that leaves the bytes as they were.
    Ip_Bytes ip{9, 9, 9, 9};
    EXPECT_TRUE(kt::Split_IP("", ip));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(ip, (Ip_Bytes{9, 9, 9, 9}));
}

struct Knx_Case {
    std::string_view text;
    bool group;
    bool zero_allowed;
    // 0 means that the address is accepted, 1 that it is refused.
    int expected;
};

TEST(Parsers, CheckKnxAddress) {
    // The group limits are 31/7/255 with three parts and 31/2047 with two, and both stand for the
    // same largest value: 31 * 2048 + 2047 = 65535, which is also the limit for a single number.
    // Group address 0 is refused in each notation even with zero_allowed set. In the physical form
    // that flag decides for "0.0.0" and "0.0", while the single number "0" is refused although
    // zero is allowed.
    const Knx_Case cases[] = {
        // Group form.
        {"0/0/0", true, true, 1},
        {"0/0", true, true, 1},
        {"0/0/1", true, true, 0},
        {"0/1", true, true, 0},
        {"31/7/255", true, true, 0},
        {"31/2047", true, true, 0},
        {" 1 / 2 / 3 ", true, true, 0},
        {"32/0/1", true, true, 1},
        {"0/8/0", true, true, 1},
        {"0/0/256", true, true, 1},
        {"0/2048", true, true, 1},
        {"1/2/3/4", true, true, 1},
        {"1/", true, true, 1},
        {"1", true, true, 0},
        {"65535", true, true, 0},
        {"$FFFF", true, true, 0},
        {"0", true, true, 1},
        {"65536", true, true, 1},
        {"1.2.3", true, true, 1},
        {"1.2", true, true, 1},
        {"", true, true, 1},
        // Physical form.
        {"15.15.255", false, true, 0},
        {"0.0.0", false, true, 0},
        {"0.0.0", false, false, 1},
        {"0.0.1", false, false, 0},
        {" 1 . 1 . 20 ", false, true, 0},
        {"16.0.1", false, true, 1},
        {"1.16.1", false, true, 1},
        {"1.1.256", false, true, 1},
        {"1.1.", false, true, 1},
        {"1.2.3.4", false, true, 1},
        {"1/2", false, true, 1},
        {"1", false, true, 0},
        {"65535", false, true, 0},
        {"0", false, true, 1},
        {"65536", false, true, 1},
        // One dot: a line address, both parts checked.
        {"1.2", false, true, 0},
        {"15.15", false, true, 0},
        {"0.0", false, true, 0},
        {"0.0", false, false, 1},
        {"16.1", false, true, 1},
        {"1.16", false, true, 1},
        {"x.y", false, true, 1},
        {"1.", false, true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kt::Check_KNX_Address(c.text, c.group, c.zero_allowed), c.expected)
            << "text: \"" << c.text << "\" group " << c.group << " zero " << c.zero_allowed;
    }
}

TEST(Parsers, HasNoDot) {
    // An empty text holds no dot, so it counts as true; callers must test for emptiness
    // themselves.
    EXPECT_TRUE(kt::Has_No_Dot(""));
    EXPECT_TRUE(kt::Has_No_Dot("1/2/3"));
    EXPECT_FALSE(kt::Has_No_Dot("1.1.20"));
    EXPECT_FALSE(kt::Has_No_Dot("."));
}

TEST(Parsers, DecimalSeparatorOfLocaleText) {
    // Only a leading "." gives a dot. Anything else, an empty text or a multi-byte separator
    // included, falls back to the comma.
    EXPECT_EQ(kt::Decimal_Separator_Of(","), ',');
    EXPECT_EQ(kt::Decimal_Separator_Of("."), '.');
    EXPECT_EQ(kt::Decimal_Separator_Of(".,"), '.'); // only the first character counts
    EXPECT_EQ(kt::Decimal_Separator_Of(""), ',');
    EXPECT_EQ(kt::Decimal_Separator_Of(" "), ',');
    EXPECT_EQ(kt::Decimal_Separator_Of("\xD9\xAB"), ','); // Arabic decimal separator
}

/// Sets the locale variables for one test and puts the old values back.
class Locale_Environment {
public:
    Locale_Environment() {
        for (std::size_t i = 0; i < 3; ++i) {
            const char* v = std::getenv(kNames[i]);
            // The value is copied because the pointer from getenv may become invalid once the
            // variable is changed. An empty optional records that the variable was not set, which
            // is different from being set to an empty text.
            saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
    }
    ~Locale_Environment() {
        for (std::size_t i = 0; i < 3; ++i) {
            // A variable that did not exist before is removed again, not left behind as an empty
            // one.
            Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
    }
    // A copy would restore the environment a second time, possibly in the middle of another test.
    Locale_Environment(const Locale_Environment&) = delete;
    Locale_Environment& operator=(const Locale_Environment&) = delete;

    // A null pointer removes the variable and "" sets it to an empty text, so a case can test both
    // states. All three are set on each call, so nothing remains from the case before.
    void Use(const char* all, const char* numeric, const char* lang) {
        Set("LC_ALL", all);
        Set("LC_NUMERIC", numeric);
        Set("LANG", lang);
    }

private:
    static void Set(const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // The names and the saved values share their index, so both arrays must keep the same length
    // and order.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::optional<std::string> saved_[3];
};

struct Separator_Case {
    const char* all;
    const char* numeric;
    const char* lang;
    char expected;
};

TEST(Parsers, DecimalSeparatorFollowsTheEnvironment) {
    Locale_Environment env;
    // The first variable that is not empty decides, even if its locale cannot be loaded. With "" /
    // "kt_NOWHERE" / "C" the search stops at LC_NUMERIC and falls back to the comma; going on to
    // LANG would give a dot.
    const Separator_Case cases[] = {
        {nullptr, nullptr, nullptr, ','}, // nothing set
        {"", "", "", ','},                // empty counts as not set
        {"C", nullptr, nullptr, '.'},
        {nullptr, nullptr, "C.UTF-8", '.'},
        {"kt_NOWHERE.UTF-8", nullptr, nullptr, ','}, // cannot be loaded
        {"C", "kt_NOWHERE", nullptr, '.'},           // LC_ALL comes first
        {"", "kt_NOWHERE", "C", ','},                // then LC_NUMERIC
        {"", "", "POSIX", '.'},                      // then LANG
    };
    for (const auto& c : cases) {
        env.Use(c.all, c.numeric, c.lang);
        EXPECT_EQ(kt::Get_Decimal_Separator(), c.expected)
            << "LC_ALL=" << (c.all ? c.all : "(unset)")
            << " LC_NUMERIC=" << (c.numeric ? c.numeric : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
    // The process's own number format is left alone.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TEST(Parsers, DecimalSeparatorOfACommaLocale) {
    const char* comma_locale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "it_IT.UTF-8", "fr_FR.UTF-8"}) {
        // Building a locale object tests whether the name is installed without switching the
        // process to it. The object is freed at once because only the name is needed.
        const locale_t loc = ::newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
        if (loc != static_cast<locale_t>(nullptr)) {
            ::freelocale(loc);
            comma_locale = name;
            break;
        }
    }
    // The comma is also the fallback for a locale that cannot be loaded, so without an installed
    // one this test would pass without proving anything.
    if (comma_locale == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    Locale_Environment env;
    // LANG would give a dot, so the comma also shows that LC_NUMERIC comes before it.
    env.Use(nullptr, comma_locale, "C");
    EXPECT_EQ(kt::Get_Decimal_Separator(), ',');
}

struct Float_Case {
    std::string_view text;
    char separator;
    bool ok;
    float value;
};

TEST(Parsers, TextToFloat) {
    // A single "." or "," is taken as the decimal mark whichever separator is passed; two marks
    // are refused, so "1.000.000" fails. A failure sets the value to 1. The number 16777217 is 2
    // to the power 24 plus 1, which a float cannot hold, so it is rounded to 16777216 and still
    // succeeds, while "1e39" exceeds the float maximum of about 3.4e38 and fails.
    const Float_Case cases[] = {
        {"1.5", ',', true, 1.5f},      {"1,5", ',', true, 1.5f},
        {"2,25", '.', true, 2.25f},    {"2.25", '.', true, 2.25f},
        {"0.1", ',', true, 0.1f},      {"-0,5", '.', true, -0.5f},
        {"+2", ',', true, 2.0f},       {",5", ',', true, 0.5f},
        {"  3,5", ',', true, 3.5f},    {"1,5E3", ',', true, 1500.0f},
        {"1.5e-2", '.', true, 0.015f}, {"16777217", '.', true, 16777216.0f}, // rounded to float
        {"abc", ',', false, 1.0f},     {"", ',', false, 1.0f},
        {" ", ',', false, 1.0f},       {"3,5 ", ',', false, 1.0f},
        {"1.000,5", ',', false, 1.0f}, // both separators
        {"1,000.5", '.', false, 1.0f}, {"1.000.000", '.', false, 1.0f},
        {"1,2,3", ',', false, 1.0f},   {"+-1", '.', false, 1.0f},
        {"--1", '.', false, 1.0f},     {"1e", '.', false, 1.0f},
        {".", '.', false, 1.0f},       {"inf", '.', false, 1.0f},
        {"nan", '.', false, 1.0f},     {"0x10", '.', false, 1.0f},
        {"1e39", '.', false, 1.0f}, // beyond the float range
        {"12a", '.', false, 1.0f},
    };
    for (const auto& c : cases) {
        // 42 is expected by no row, so a failing call that does not set the value to 1 is caught.
        float value = 42.0f;
        EXPECT_EQ(kt::Text_To_Float(c.text, c.separator, value), c.ok)
            << "text: \"" << c.text << "\" separator '" << c.separator << "'";
        EXPECT_EQ(value, c.value) << "text: \"" << c.text << "\" separator '" << c.separator << "'";
    }
}

} // namespace
