/*
 * Builds the device description's file name from a fixed prefix, a typed part and a suffix, which
 * Profinet_Date_Suffix can supply.
 */
#include "family/profinet/profinet_name.h"

#include "common/text.h"

#include <cstdio>

namespace kt {

std::string Profinet_Date_Suffix(int year, int month, int day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "-%04d%02d%02d.xml", year, month, day);
    return buf;
}

std::string Compose_Profinet_Name(std::string_view user_part, std::string_view suffix) {
    std::string name = Profinet_Fixed_Prefix;
    // A part that is not blank has a first character, so front() is valid below.
    if (!Trim_View(user_part).empty()) {
        if (user_part.front() != '_') {
            name += '_';
        }
        name += user_part;
    }
    name += suffix;
    return name;
}

} // namespace kt
