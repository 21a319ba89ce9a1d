// The checks run before ParGen.xml is written: order, ranges and the texts.

#include "comm_settings/par_gen.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

// Holds the helpers shared by the validation tests. A check result is a text number, with 0 for a
// record that passes, and the tests compare both that number and the message built from it.
class ParGen_Validation : public ::testing::Test {
protected:
    // Runs before each test, because Expect looks up the expected message with Txt and compares it
    // with what the check returns.
    void SetUp() override { Texts().Load_Default_Texts(); }

    /// Expects the check to fail with text `text` (0: to pass).
    static void Expect(const ParGen_Settings& s, int text, const std::string& what) {
        // The number and the message must agree: 0 goes with an empty string, any other number
        // with the table text of that number. Since an empty message means "passed", an empty
        // table entry would make a failure look like a pass.
        EXPECT_EQ(Controllo_Dati_Text(s), text) << what;
        EXPECT_EQ(Controllo_Dati(s), text == 0 ? std::string() : Txt(text)) << what;
    }

    /// One wrong box and the text its check shows, with a value that passes.
    struct Step {
        // A pointer to member lets one table name any text box of the record, so the order of the
        // checks can be written as plain data.
        std::string ParGen_Settings::*Field;
        const char* Good;
        int Text;
    };

    /// The record fails at each step's text in turn; correcting that box shows
    /// the next one, and at the end the record passes.
    template <std::size_t N>
    static void Expect_In_Order(ParGen_Settings s, const Step (&steps)[N]) {
        // The record is a copy, so the corrections stay local. In the IP test, the first round
        // expects 425, puts "192" in IP1, and the second round then expects 426. A check that runs
        // too early or too late shows its number in the wrong round.
        for (const Step& step : steps) {
            Expect(s, step.Text, "before correcting text " + std::to_string(step.Text));
            s.*step.Field = step.Good;
        }
        Expect(s, 0, "all corrected");
    }
};

TEST_F(ParGen_Validation, Texts_Are_Loaded) {
    // These must not be empty, or the message comparison in Expect could not tell a failing check
    // from a passing one.
    for (int text : {425, 437, 438, 439, 442, 447, 557}) {
        EXPECT_FALSE(Txt(text).empty()) << text;
    }
}

TEST_F(ParGen_Validation, Device_Name_Characters) {
    for (const char* good : {"devicename1", "", "0123456789", "abcdefghijklmnopqrstuvwxyz"}) {
        // True means that the name is refused. Lower-case ASCII letters and digits are accepted
        // and so is an empty name; capitals, blanks, punctuation and accented letters are refused.
        EXPECT_FALSE(Check_Device_Name(good)) << good;
    }
    for (const char* bad : {"device-name", "device name", "Device", "devicé", "a_b", "a.b", " "}) {
        EXPECT_TRUE(Check_Device_Name(bad)) << bad;
    }
}

// Starting from a record in which every checked box is wrong, the checks fail
// in their fixed order; correcting the failing box shows the next one.
TEST_F(ParGen_Validation, BACnet_IP_Checks_In_Order) {
    using S = ParGen_Settings;
    // The row order is the expected order of the checks and does not follow the text numbers: 447
    // for the device name comes between 437 and 438. Many of the good values sit on a limit, such
    // as 255, 4194303 and 247, so the upper bounds are tested as well.
    const Step steps[] = {
        {&S::BACnet_Master_IP1, "192", 425},
        {&S::BACnet_Master_IP2, "168", 426},
        {&S::BACnet_Master_IP3, "0", 427},
        {&S::BACnet_Master_IP4, "255", 428},
        {&S::BACnet_Master_SM1, "255", 429},
        {&S::BACnet_Master_SM2, "255", 430},
        {&S::BACnet_Master_SM3, "255", 431},
        {&S::BACnet_Master_SM4, "0", 432},
        {&S::BACnet_Master_GAT1, "10", 433},
        {&S::BACnet_Master_GAT2, "0", 434},
        {&S::BACnet_Master_GAT3, "0", 435},
        {&S::BACnet_Master_GAT4, "1", 436},
        {&S::BACnet_Master_Port, "47808", 437},
        {&S::BACnet_Master_IP_Device_Name, "dev1", 447},
        {&S::BACnet_Master_Dev_Instance, "4194303", 438},
        {&S::Modbus_Slave_ID_Dev, "247", 442},
    };
    ParGen_Settings s = Default_ParGen();
    s.BACnet_Master_Type = 0;
    // The gateway boxes are checked only when this flag is set; without it the rows 433 to 436
    // would never show their texts.
    s.BACnet_Master_EN_GAT = true;
    for (const Step& step : steps) {
        s.*step.Field = "";
    }
    // An empty device name is allowed, so the loop above has not made this box wrong. The capital
    // and the hyphen do.
    s.BACnet_Master_IP_Device_Name = "Dev-1";
    Expect_In_Order(s, steps);
}

TEST_F(ParGen_Validation, BACnet_MS_TP_Checks_In_Order_And_Ignore_The_IP_Boxes) {
    using S = ParGen_Settings;
    const Step steps[] = {
        {&S::BACnet_Master_Ser_MAC_Address, "127", 439},
        {&S::BACnet_Master_Ser_Max_Master, "127", 440},
        {&S::BACnet_Master_Ser_Max_Info_Frames, "100", 441},
        {&S::BACnet_Master_Ser_Dev_Instance, "4194303", 557},
        {&S::Modbus_Slave_ID_Dev, "1", 442},
    };
    ParGen_Settings s = Default_ParGen();
    s.BACnet_Master_Type = 1;
    // The flag is set to show that it does not bring in the gateway checks when the type is 1.
    s.BACnet_Master_EN_GAT = true;
    // Every box of the IP mode wrong: none of them is looked at.
    for (std::string S::*f : {&S::BACnet_Master_IP1, &S::BACnet_Master_SM4, &S::BACnet_Master_GAT1,
                              &S::BACnet_Master_Port, &S::BACnet_Master_Dev_Instance}) {
        s.*f = "";
    }
    // Neither device name nor the polling timeout appears in the steps, so all three are still
    // wrong when the record finally passes. That proves they are not checked for this type.
    s.BACnet_Master_IP_Device_Name = "Not Allowed";
    s.BACnet_Master_Ser_Device_Name = "Not Allowed";
    s.BACnet_Master_TimeOut_Polling = "abc";
    // Each value from here on is one step outside its range: 128 against 127, 0 against 1, 101
    // against 100, 4194304 against 4194303 and 248 against 247.
    s.BACnet_Master_Ser_MAC_Address = "128";
    s.BACnet_Master_Ser_Max_Master = "0";
    s.BACnet_Master_Ser_Max_Info_Frames = "101";
    s.BACnet_Master_Ser_Dev_Instance = "4194304";
    s.Modbus_Slave_ID_Dev = "248";
    Expect_In_Order(s, steps);
}

TEST_F(ParGen_Validation, No_Type_Checks_Only_The_Modbus_Address) {
    ParGen_Settings s = Default_ParGen();
    s.BACnet_Master_Type = -1;
    // One box of each mode is made wrong. Either would fail under its own type, but with type -1
    // both are passed over and only the Modbus address decides.
    s.BACnet_Master_IP1 = "";
    s.BACnet_Master_Ser_MAC_Address = "";
    Expect(s, 0, "only Modbus checked");
    s.Modbus_Slave_ID_Dev = "0";
    Expect(s, 442, "Modbus address 0");
}

TEST_F(ParGen_Validation, Ranges) {
    using S = ParGen_Settings;
    struct Case {
        int Type;
        std::string S::*Field;
        const char* Text;
        int Fails_With; // 0: passes
    };
    // The rows stand on both sides of each limit. Port 10000 is refused although 9999 and 10001
    // pass, so it is a single excluded value inside 0 to 65535. "$FF" passes because it is read as
    // hexadecimal 255, and "1 " fails on its trailing blank.
    const Case cases[] = {
        {0, &S::BACnet_Master_IP1, "0", 0},
        {0, &S::BACnet_Master_IP1, "255", 0},
        {0, &S::BACnet_Master_IP1, "256", 425},
        {0, &S::BACnet_Master_IP1, "-1", 425},
        {0, &S::BACnet_Master_IP1, "1 ", 425},
        {0, &S::BACnet_Master_IP1, "abc", 425},
        {0, &S::BACnet_Master_IP1, "$FF", 0},
        {0, &S::BACnet_Master_GAT1, "999", 0}, // gateway not ticked
        {0, &S::BACnet_Master_Port, "10000", 437},
        {0, &S::BACnet_Master_Port, "9999", 0},
        {0, &S::BACnet_Master_Port, "10001", 0},
        {0, &S::BACnet_Master_Port, "0", 0},
        {0, &S::BACnet_Master_Port, "65535", 0},
        {0, &S::BACnet_Master_Port, "65536", 437},
        {0, &S::BACnet_Master_IP_Device_Name, "devicename1", 0},
        {0, &S::BACnet_Master_IP_Device_Name, "", 0},
        {0, &S::BACnet_Master_IP_Device_Name, "device name", 447},
        {0, &S::BACnet_Master_Dev_Instance, "4194303", 0},
        {0, &S::BACnet_Master_Dev_Instance, "4194304", 438},
        {0, &S::BACnet_Master_TimeOut_Polling, "abc", 0},
        {0, &S::Modbus_Slave_ID_Dev, "0", 442},
        {0, &S::Modbus_Slave_ID_Dev, "1", 0},
        {0, &S::Modbus_Slave_ID_Dev, "247", 0},
        {0, &S::Modbus_Slave_ID_Dev, "248", 442},
        {1, &S::Modbus_Slave_ID_Dev, "0", 442},
        {1, &S::Modbus_Slave_ID_Dev, "248", 442},
        {1, &S::BACnet_Master_Ser_MAC_Address, "0", 0},
        {1, &S::BACnet_Master_Ser_MAC_Address, "128", 439},
        {1, &S::BACnet_Master_Ser_Max_Master, "0", 440},
        {1, &S::BACnet_Master_Ser_Max_Master, "1", 0},
        {1, &S::BACnet_Master_Ser_Max_Info_Frames, "101", 441},
        {1, &S::BACnet_Master_Ser_Max_Info_Frames, "1", 0},
        {1, &S::BACnet_Master_Ser_Dev_Instance, "4194304", 557},
        {1, &S::BACnet_Master_Ser_Device_Name, "Any Name!", 0},
    };
    for (const Case& c : cases) {
        // Each case starts again from the defaults, which pass for both types, so the one field
        // changed here decides the result.
        ParGen_Settings s = Default_ParGen();
        s.BACnet_Master_Type = c.Type;
        s.*c.Field = c.Text;
        Expect(s, c.Fails_With,
               std::string("type ") + std::to_string(c.Type) + " text \"" + c.Text + "\"");
    }
}

} // namespace
} // namespace kt
