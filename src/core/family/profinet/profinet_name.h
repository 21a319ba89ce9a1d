#pragma once
// The file name of the PROFINET device description (GSDML): a fixed prefix, the
// part the user types and a date suffix, after the GSDML naming pattern.

#include <string>
#include <string_view>

namespace kt {

/// The fixed prefix (caption of L_XML_Fix1).
inline constexpr const char* Profinet_Fixed_Prefix = "GSDML-V2.25-Norlek-";

/// "-" + the year (four digits) + month and day (two digits each) + ".xml".
std::string Profinet_Date_Suffix(int year, int month, int day);

/// The composed name: prefix + suffix when the user part is blank after trimming;
/// prefix + user part + suffix when it begins with "_"; else prefix + "_" + user
/// part + suffix. The user part is used untrimmed.
std::string Compose_Profinet_Name(std::string_view user_part, std::string_view suffix);

} // namespace kt
