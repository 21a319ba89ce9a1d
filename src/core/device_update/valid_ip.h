#pragma once
// Splitting a remembered dotted address into the four address boxes.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kt {

struct IP_Parts {
    std::array<std::string, 4> Text; // the four parts, trimmed
    std::array<int, 4> Value{};      // their values, each 0..255
};

/// Splits a dotted address: the text is trimmed; parts 1 to 3 end at the next ".",
/// part 4 is the whole rest (so it may hold further dots); every part is trimmed
/// and converted with the lenient integer conversion, a part that is no integer
/// counting as 1000. Empty when a "." is missing or a value lies outside 0..255.
std::optional<IP_Parts> Valid_IP(std::string_view text);

} // namespace kt
