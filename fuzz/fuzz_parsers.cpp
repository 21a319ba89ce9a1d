// The integer conversion, the address parsers and the decimal number parser.

#include "common/convert.h"
#include "common/parsers.h"
#include "device_update/icmp_echo.h"
#include "device_update/valid_ip.h"
#include "fuzz_support.h"

#include <cmath>
#include <string>

using namespace kt;
using kt::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::As_Text(data, size);

    const auto i32 = Try_Str_To_Int(text);
    const auto i64 = Try_Str_To_Int64(text);
    // Checked in one direction only: 2147483648 is too large for 32 bits, so a 64-bit result alone
    // is no fault.
    if (i32) {
        Require(i64 && *i64 == *i32, "a 32-bit value reads the same in 64 bits");
    }

    Ip_Bytes ip{};
    std::uint16_t port = 0;
    // A colon is necessary, not sufficient: text that has one may still be refused.
    if (Split_IP_Port(text, ip, port)) {
        Require(text.find(':') != std::string_view::npos, "an address with a port has a colon");
    }
    (void)Split_IP(text, ip);
    // All four combinations of the two flags run on the same text.
    for (const bool group : {false, true}) {
        for (const bool zero : {false, true}) {
            const int r = Check_KNX_Address(text, group, zero);
            Require(r == 0 || r == 1, "the KNX check answers 0 or 1");
        }
    }
    (void)Has_No_Dot(text);
    // The parts are held as int, so a value outside 0 to 255 would be visible here and not cut to
    // a byte.
    if (const auto parts = Valid_IP(text)) {
        for (const int v : parts->Value) {
            Require(v >= 0 && v <= 255, "address parts are bytes");
        }
    }
    // The literal parser may be stricter than Valid_IP, but must not accept an address that
    // Valid_IP refuses.
    if (const auto bytes = Parse_IPv4_Literal(std::string(text))) {
        Require(Valid_IP(text).has_value(), "a literal address is a valid address");
    }

    // Both separators are tried whatever the text contains. A refusal is a normal result; only an
    // accepted number must be neither infinite nor NaN.
    for (const char separator : {'.', ','}) {
        float f = 0;
        if (Text_To_Float(text, separator, f)) {
            Require(std::isfinite(f), "a converted number is finite");
        }
    }
    // Holds for any text, including an empty one or one with no separator in it.
    const char s = Decimal_Separator_Of(text);
    Require(s == '.' || s == ',', "the decimal separator is . or ,");
    return 0;
}
