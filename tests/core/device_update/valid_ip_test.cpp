/*
 * Checks that Valid_IP splits a typed address into four parts and accepts it only if each is a
 * number from 0 to 255. For an accepted text it compares both results: the parts as typed and
 * their values.
 */
#include "device_update/valid_ip.h"

#include <gtest/gtest.h>

namespace {

TEST(Valid_IP, SplitsAndChecksTheFourParts) {
    struct Case {
        const char* text;
        bool ok;
        std::array<const char*, 4> parts;
        std::array<int, 4> values;
    };
    // Blanks around a part are dropped, but its spelling is kept: "$C0" stays as text while its
    // value is 12 * 16 + 0 = 192, and "+2" counts as 2.
    const Case cases[] = {
        {"192.168.2.205", true, {"192", "168", "2", "205"}, {192, 168, 2, 205}},
        {" 10 . 0 . 0 . 7 ", true, {"10", "0", "0", "7"}, {10, 0, 0, 7}},
        {"0.0.0.0", true, {"0", "0", "0", "0"}, {0, 0, 0, 0}},
        {"255.255.255.255", true, {"255", "255", "255", "255"}, {255, 255, 255, 255}},
        {"$C0.0xA8.+2.205", true, {"$C0", "0xA8", "+2", "205"}, {192, 168, 2, 205}},
        {"10.0.0", false, {}, {}},
        {"300.1.1.1", false, {}, {}},
        {"1.2.3.256", false, {}, {}},
        {"1.2.-1.4", false, {}, {}},
        {"1.2.3.4.5", false, {}, {}}, // part 4 is "4.5"
        {"a.b.c.d", false, {}, {}},
        {"1..2.3", false, {}, {}},
        {"", false, {}, {}},
        {"192168002205", false, {}, {}},
    };
    for (const Case& c : cases) {
        const auto r = kt::Valid_IP(c.text);
        ASSERT_EQ(r.has_value(), c.ok) << c.text;
        if (!c.ok) {
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r->Text[i], c.parts[i]) << c.text;
            EXPECT_EQ(r->Value[i], c.values[i]) << c.text;
        }
    }
}

} // namespace
