// The PROFINET description file name: prefix, user part and date suffix.

#include "family/profinet/profinet_name.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

// Checks the two steps that make the file name: the suffix is built from a date, with zeros
// filling up month and day, and is then joined with the user's part behind a fixed prefix.
TEST(Profinet_Name, Date_Suffix_Has_Four_Digit_Year_And_Two_Digit_Month_And_Day) {
    EXPECT_EQ(Profinet_Date_Suffix(2026, 3, 5), "-20260305.xml");
    EXPECT_EQ(Profinet_Date_Suffix(2026, 12, 31), "-20261231.xml");
}

TEST(Profinet_Name, User_Part_Is_Joined_With_One_Underscore) {
    const std::string suffix = Profinet_Date_Suffix(2026, 3, 5);
    // An underscore is added only if the user's part does not start with one, so "_Gateway" gets
    // no second one and "__x" keeps both of its own. A part made of blanks counts as empty and
    // gets no underscore, which leaves two hyphens in a row.
    const std::pair<const char*, const char*> cases[] = {
        {"Gateway", "GSDML-V2.25-Norlek-_Gateway-20260305.xml"},
        {"_Gateway", "GSDML-V2.25-Norlek-_Gateway-20260305.xml"},
        {"", "GSDML-V2.25-Norlek--20260305.xml"},
        {"  \t", "GSDML-V2.25-Norlek--20260305.xml"},
        {" Gateway", "GSDML-V2.25-Norlek-_ Gateway-20260305.xml"}, // used untrimmed
        {"__x", "GSDML-V2.25-Norlek-__x-20260305.xml"},
    };
    for (const auto& [user, name] : cases) {
        EXPECT_EQ(Compose_Profinet_Name(user, suffix), name) << '"' << user << '"';
    }
}

} // namespace
} // namespace kt
