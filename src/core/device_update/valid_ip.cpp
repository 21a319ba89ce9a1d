/*
 * Cuts a dotted address into four trimmed parts and returns them with their values, or nothing
 * when a part is unusable.
 */
#include "device_update/valid_ip.h"

#include "common/convert.h"
#include "common/text.h"

namespace kt {

std::optional<IP_Parts> Valid_IP(std::string_view text) {
    IP_Parts parts;
    std::string rest = Trim(text);
    for (int i = 0; i < 3; ++i) {
        const std::size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            return std::nullopt;
        }
        parts.Text[i] = Trim(std::string_view(rest).substr(0, dot));
        rest = Trim(std::string_view(rest).substr(dot + 1));
    }
    parts.Text[3] = rest;
    for (int i = 0; i < 4; ++i) {
        // The default 1000 lies outside 0..255, so one range test rejects both non-numbers and
        // numbers that are too large.
        const int value = Str_To_Int_Def(parts.Text[i], 1000);
        if (value < 0 || value > 255) {
            return std::nullopt;
        }
        parts.Value[i] = value;
    }
    return parts;
}

} // namespace kt
