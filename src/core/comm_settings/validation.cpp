// The checks run before ParGen.xml is written.

#include "par_gen.h"

#include "common/convert.h"
#include "texts/text_table.h"

namespace kt {

namespace {

// One row: the field, its inclusive limits and the text index reported when the value falls
// outside them. An index must not be 0, which stands for success.
struct Range_Check {
    std::string ParGen_Settings::*Field;
    std::int32_t Low;
    std::int32_t High;
    int Text;
};

/// A text that is not an integer counts as -1, outside every range checked here.
bool In_Range(const std::string& text, std::int32_t low, std::int32_t high) {
    const std::int32_t v = Str_To_Int_Def(text, -1);
    return v >= low && v <= high;
}

using S = ParGen_Settings;

constexpr std::int32_t Max_Device_Instance = 4194303; // 2^22 - 1

// Row order is reporting order: First_Failure stops at the first bad row, so a wrong address octet
// hides a wrong mask octet until it is corrected.
constexpr Range_Check Address_Checks[] = {
    {&S::BACnet_Master_IP1, 0, 255, 425}, {&S::BACnet_Master_IP2, 0, 255, 426},
    {&S::BACnet_Master_IP3, 0, 255, 427}, {&S::BACnet_Master_IP4, 0, 255, 428},
    {&S::BACnet_Master_SM1, 0, 255, 429}, {&S::BACnet_Master_SM2, 0, 255, 430},
    {&S::BACnet_Master_SM3, 0, 255, 431}, {&S::BACnet_Master_SM4, 0, 255, 432},
};

constexpr Range_Check Gateway_Checks[] = {
    {&S::BACnet_Master_GAT1, 0, 255, 433},
    {&S::BACnet_Master_GAT2, 0, 255, 434},
    {&S::BACnet_Master_GAT3, 0, 255, 435},
    {&S::BACnet_Master_GAT4, 0, 255, 436},
};

constexpr Range_Check MS_TP_Checks[] = {
    {&S::BACnet_Master_Ser_MAC_Address, 0, 127, 439},
    {&S::BACnet_Master_Ser_Max_Master, 1, 127, 440},
    {&S::BACnet_Master_Ser_Max_Info_Frames, 1, 100, 441},
    {&S::BACnet_Master_Ser_Dev_Instance, 0, Max_Device_Instance, 557},
};

constexpr Range_Check Modbus_Address_Check{&S::Modbus_Slave_ID_Dev, 1, 247, 442};

/// Index of the text of the first failing check, 0 when all pass.
template <std::size_t N>
int First_Failure(const ParGen_Settings& s, const Range_Check (&checks)[N]) {
    // In the MS/TP table a valid MAC address followed by a Max_Master of "0" gives 440, whatever
    // the later rows hold.
    for (const Range_Check& c : checks) {
        if (!In_Range(s.*c.Field, c.Low, c.High)) {
            return c.Text;
        }
    }
    return 0;
}

} // namespace

int Controllo_Dati_Text(const ParGen_Settings& s) {
    if (s.BACnet_Master_Type == BACnet_Type_IP) {
        if (int t = First_Failure(s, Address_Checks)) {
            return t;
        }
        // With the gateway switched off its four fields are not looked at, so leftover text in
        // them blocks nothing.
        if (s.BACnet_Master_EN_GAT) {
            if (int t = First_Failure(s, Gateway_Checks)) {
                return t;
            }
        }
        // Port 10000 lies inside the range and is refused separately, with the same text.
        if (!In_Range(s.BACnet_Master_Port, 0, 65535) ||
            Str_To_Int_Def(s.BACnet_Master_Port, -1) == 10000) {
            return 437;
        }
        // The result is inverted: true means a bad name. "devicename1" passes, "Device1" fails for
        // its capital D.
        if (Check_Device_Name(s.BACnet_Master_IP_Device_Name)) {
            return 447;
        }
        if (!In_Range(s.BACnet_Master_Dev_Instance, 0, Max_Device_Instance)) {
            return 438;
        }
    } else if (s.BACnet_Master_Type == BACnet_Type_MS_TP) {
        if (int t = First_Failure(s, MS_TP_Checks)) {
            return t;
        }
    }
    // Reached for both BACnet types once their own checks pass: 247 is accepted, 0 and 248 give
    // 442.
    const Range_Check& m = Modbus_Address_Check;
    return In_Range(s.*m.Field, m.Low, m.High) ? 0 : m.Text;
}

bool Check_Device_Name(std::string_view name) {
    for (const char c : name) {
        // Bytes above 0x7F fail both ranges whether char is signed or not, so accented letters in
        // UTF-8 are refused.
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
        if (!allowed) {
            return true;
        }
    }
    return false;
}

std::string Controllo_Dati(const ParGen_Settings& settings) {
    const int text = Controllo_Dati_Text(settings);
    return text == 0 ? std::string() : Txt(text);
}

} // namespace kt
