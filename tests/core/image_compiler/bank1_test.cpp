// Bank 1: the general parameters read from ParGen.xml, the image layout, the
// checksum, and the compile driver's treatment of the two files.

#include "image_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kt;
using namespace kt::test;

namespace {

// Reads four bytes with the lowest first, so 98 16 00 00 gives 0x1698, which is 5784. The top byte
// is cast before the shift because it would otherwise be promoted to a signed int, and a value of
// 128 or more would be shifted into the sign bit. off + 3 has to lie inside the vector.
std::uint32_t U32_At(const std::vector<std::uint8_t>& b, std::size_t off) {
    return b[off] | b[off + 1] << 8 | b[off + 2] << 16 |
           static_cast<std::uint32_t>(b[off + 3]) << 24;
}

// Uses EXPECT and not ASSERT, since a gtest ASSERT can only stand in a function that returns void.
// The Project ends with this function, so callers look only at what the compiler holds.
Bank_Compiler Build(const std::string& par_gen_elements) {
    Project p(Par_Gen_Xml(par_gen_elements), "");
    Bank_Compiler c;
    EXPECT_TRUE(c.Create_Banks(p.Sources())) << c.Error();
    return c;
}

// The sizes are compared first because the loop indexes both vectors by the expected length.
// ASSERT ends the loop at the first differing byte, so one shift does not print a message for each
// byte after it. It leaves this helper only; the calling test goes on.
void Expect_Image(const std::vector<std::uint8_t>& actual,
                  const std::vector<std::uint8_t>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "first difference at offset " << i;
    }
}

} // namespace

TEST(Bank1, EmptyConfigurationGivesBuiltInDefaultsAndEmptyBank2) {
    Project p("", "");
    Bank_Compiler c;
    // The result is empty on failure and holds the bank type otherwise. Type 0 is a valid value,
    // so success is tested on the result itself before it is dereferenced.
    const auto type = c.Create_Banks(p.Sources());
    ASSERT_TRUE(type) << c.Error();
    EXPECT_EQ(*type, 0);
    EXPECT_EQ(c.Record_Count(), 0u);
    Expect_Image(c.Bank1_Image(),
                 Read_Hex_Image(Fixture("image_compiler/empty/expected_bank1.hex"), Bank1_Size));
    EXPECT_TRUE(c.Bank2_Image().empty());

    // Saved as they are: 2048 bytes ending in 98 16 00 00, and an empty bank2.bin.
    ASSERT_TRUE(c.Save_Banks(p.dir.path()));
    const std::string b1 = Read_File(Bank1_Path(p.dir.path()));
    ASSERT_EQ(b1.size(), Bank1_Size);
    // The length 4 is passed because the literal contains zero bytes, at which a plain conversion
    // to a string would stop. The last four bytes of the image are the checksum, here 0x1698.
    EXPECT_EQ(b1.substr(2044), std::string("\x98\x16\x00\x00", 4));
    EXPECT_TRUE(std::filesystem::exists(Bank2_Path(p.dir.path())));
    EXPECT_EQ(std::filesystem::file_size(Bank2_Path(p.dir.path())), 0u);
}

TEST(Bank1, ParGenWithoutKeysGivesMissingKeyDefaults) {
    Project p(Read_File(Fixture("image_compiler/pargen_no_keys/ParGen.xml")), "");
    Bank_Compiler c;
    ASSERT_TRUE(c.Create_Banks(p.Sources())) << c.Error();
    Expect_Image(
        c.Bank1_Image(),
        Read_Hex_Image(Fixture("image_compiler/pargen_no_keys/expected_bank1.hex"), Bank1_Size));
    // These are the mode flags, the same four bytes that a type of "word" gives in the next test,
    // so a missing type and an unreadable one lead to the same flags.
    EXPECT_EQ(Hex(c.Bank1_Image().data() + 96, 4), "04 41 10 00");
}

TEST(Bank1, KeysAreConvertedToTheirFields) {
    struct Case {
        const char* elements;
        // Counted from the start of the bank 1 image.
        std::size_t offset;
        std::size_t size;
        // Written as Hex prints them, with two capital digits for a byte and one blank between
        // bytes, because the comparison is by text.
        const char* bytes;
    };
    // Numbers are stored lowest byte first. A time-out of 1000 becomes 10000 units, or 0x2710,
    // stored as 10 27 00 00. Baud index 7 gives 0x1C200, which is 115200; 8, -1 and "a" fall back
    // to 0x2580, which is 9600. An address part of 300 is 0x12C and keeps 2C. The accented name
    // arrives as UTF-8 with two bytes for each é and is stored with the single byte E9.
    const Case cases[] = {
        // Gateway: kept for "1" and for any text but exactly "0"; 255s for "0" or missing.
        {"<BACnet_Master_GAT1>10</BACnet_Master_GAT1><BACnet_Master_EN_GAT>1</"
         "BACnet_Master_EN_GAT>",
         48, 4, "0A A8 00 01"},
        {"<BACnet_Master_GAT1>10</BACnet_Master_GAT1><BACnet_Master_EN_GAT>0</"
         "BACnet_Master_EN_GAT>",
         48, 4, "FF FF FF FF"},
        {"<BACnet_Master_GAT1>10</BACnet_Master_GAT1>", 48, 4, "FF FF FF FF"},
        {"<BACnet_Master_EN_GAT> 0</BACnet_Master_EN_GAT>", 48, 4, "C0 A8 00 01"},
        {"<BACnet_Master_EN_GAT></BACnet_Master_EN_GAT>", 48, 4, "C0 A8 00 01"},
        // Polling time-out in units of 0.1 ms.
        {"<BACnet_Master_TimeOut_Polling>1000</BACnet_Master_TimeOut_Polling>", 264, 4,
         "10 27 00 00"},
        // Baud table at 12 and its copy at 60.
        {"<Modbus_Slave_Baud>7</Modbus_Slave_Baud>", 12, 4, "00 C2 01 00"},
        {"<Modbus_Slave_Baud>7</Modbus_Slave_Baud>", 60, 4, "00 C2 01 00"},
        {"<Modbus_Slave_Baud>8</Modbus_Slave_Baud>", 12, 4, "80 25 00 00"},
        {"<Modbus_Slave_Baud>-1</Modbus_Slave_Baud>", 60, 4, "80 25 00 00"},
        {"<Modbus_Slave_Baud>a</Modbus_Slave_Baud>", 12, 4, "80 25 00 00"},
        {"<BACnet_Master_Ser_Baud>0</BACnet_Master_Ser_Baud>", 300, 4, "B0 04 00 00"},
        // Bytes take the low 8 bits; 16-bit fields the low 16.
        {"<BACnet_Master_IP1>300</BACnet_Master_IP1>", 40, 4, "2C A8 00 0A"},
        {"<BACnet_Master_SM4>-1</BACnet_Master_SM4>", 44, 4, "FF FF FF FF"},
        {"<BACnet_Master_Port>$10000</BACnet_Master_Port>", 312, 2, "00 00"},
        {"<Modbus_Slave_Par>2</Modbus_Slave_Par>", 18, 2, "02 00"},
        {"<Modbus_Slave_Par>2</Modbus_Slave_Par>", 66, 2, "02 00"},
        {"<Modbus_Slave_ID_Dev>247</Modbus_Slave_ID_Dev>", 24, 4, "F7 00 00 00"},
        {"<BACnet_Master_Ser_MAC_Address>127</BACnet_Master_Ser_MAC_Address>"
         "<BACnet_Master_Ser_Max_Master>100</BACnet_Master_Ser_Max_Master>"
         "<BACnet_Master_Ser_Max_Info_Frames>x</BACnet_Master_Ser_Max_Info_Frames>",
         256, 3, "7F 64 01"},
        // Device name: 15 characters at most, then zeros; an empty element is empty.
        {"<BACnet_Master_IP_Device_Name>abcdefghijklmnopqrst</BACnet_Master_IP_Device_Name>", 80,
         16, "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 00"},
        {"<BACnet_Master_IP_Device_Name></BACnet_Master_IP_Device_Name>", 80, 16,
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"<BACnet_Master_IP_Device_Name>\xC3\xA9t\xC3\xA9</BACnet_Master_IP_Device_Name>", 80, 4,
         "E9 74 E9 00"},
        // Device instance and name keys follow the bank type.
        {"<BACnet_Master_Dev_Instance>4194303</BACnet_Master_Dev_Instance>"
         "<BACnet_Master_Ser_Dev_Instance>7</BACnet_Master_Ser_Dev_Instance>",
         316, 4, "FF FF 3F 00"},
        {"<BACnet_Master_Type>1</BACnet_Master_Type>"
         "<BACnet_Master_Dev_Instance>4194303</BACnet_Master_Dev_Instance>"
         "<BACnet_Master_Ser_Dev_Instance>7</BACnet_Master_Ser_Dev_Instance>",
         316, 4, "07 00 00 00"},
        {"<BACnet_Master_Type>1</BACnet_Master_Type>"
         "<BACnet_Master_IP_Device_Name>ip</BACnet_Master_IP_Device_Name>"
         "<BACnet_Master_Ser_Device_Name>ser</BACnet_Master_Ser_Device_Name>",
         80, 4, "73 65 72 00"},
        // Mode flags: type bits and the RS232 bit.
        {"<BACnet_Master_Type>1</BACnet_Master_Type><Modbus_Slave_Serial>1</Modbus_Slave_Serial>",
         96, 4, "00 60 10 00"},
        {"<BACnet_Master_Type>2</BACnet_Master_Type>", 96, 4, "00 43 10 00"},
        {"<BACnet_Master_Type>3</BACnet_Master_Type>", 96, 4, "00 41 10 00"},
        {"<BACnet_Master_Type>word</BACnet_Master_Type>", 96, 4, "04 41 10 00"},
    };
    for (const Case& k : cases) {
        // Each case starts with a new compiler, so keys it does not name have their defaults and
        // not values from the case before.
        const Bank_Compiler c = Build(k.elements);
        ASSERT_EQ(c.Bank1_Image().size(), Bank1_Size);
        EXPECT_EQ(Hex(c.Bank1_Image().data() + k.offset, k.size), k.bytes)
            << k.elements << " at offset " << k.offset;
        // The stored checksum has to match the changed field too, so it is compared with one
        // computed from this image.
        EXPECT_EQ(U32_At(c.Bank1_Image(), 2044), Bank1_Checksum(c.Bank1_Image()));
    }
}

// Create_Banks succeeds for types 3 and -1 as well and reports them unchanged; refusing them is
// left to Bank_Type_Accepted. Text that is no number counts as 0, so "word" is accepted.
TEST(Bank1, BankTypeIsTheIntegerOfTheKey) {
    const struct {
        const char* text;
        std::int32_t type;
        bool accepted;
    } cases[] = {{"0", 0, true},  {"1", 1, true},    {"2", 2, true},
                 {"3", 3, false}, {"-1", -1, false}, {"word", 0, true}};
    for (const auto& k : cases) {
        Project p(
            Par_Gen_Xml(std::string("<BACnet_Master_Type>") + k.text + "</BACnet_Master_Type>"),
            "");
        Bank_Compiler c;
        const auto type = c.Create_Banks(p.Sources());
        ASSERT_TRUE(type) << c.Error();
        EXPECT_EQ(*type, k.type) << k.text;
        EXPECT_EQ(Bank_Type_Accepted(*type), k.accepted) << k.text;
    }
}

// The block is stored in two pieces: its first 344 bytes at the start of the image and its last
// 132 at offset 1912. They end at 2044, where the four checksum bytes complete the 2048, and the
// 1568 bytes from 344 to 1911 are the padding.
TEST(Bank1, BlockIsThe476BytesOfTheImageWithoutPaddingAndChecksum) {
    const Bank_Compiler c =
        Build("<BACnet_Master_Type>1</BACnet_Master_Type>"
              "<BACnet_Master_Ser_Device_Name>abc</BACnet_Master_Ser_Device_Name>");
    const auto block = Serialise_Block(c.Params());
    const auto& image = c.Bank1_Image();
    EXPECT_EQ(std::memcmp(block.data(), image.data(), 344), 0);
    EXPECT_EQ(std::memcmp(block.data() + 344, image.data() + 1912, 132), 0);

    // Reading the image back gives the same block and a matching checksum.
    std::string error;
    const auto parsed = Parse_Bank1(image, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->block, c.Params());
    EXPECT_EQ(parsed->stored_checksum, parsed->computed_checksum);
    EXPECT_TRUE(parsed->nonzero_reserved.empty());
}

// One compiler is used for all three builds, so records or parameters left over from an earlier
// build would show up here.
TEST(Bank1, BuildingTwiceGivesIdenticalImages) {
    Project p(Read_File(Fixture("image_compiler/two_read_one_write/ParGen.xml")),
              Read_File(Fixture("image_compiler/two_read_one_write/BACnet_Master_Access.xml")));
    Bank_Compiler c;
    ASSERT_TRUE(c.Create_Banks(p.Sources()));
    // auto without a reference makes copies, which the next build cannot change.
    const auto b1 = c.Bank1_Image();
    const auto b2 = c.Bank2_Image();
    ASSERT_TRUE(c.Create_Banks(p.Sources()));
    EXPECT_EQ(c.Bank1_Image(), b1);
    EXPECT_EQ(c.Bank2_Image(), b2);

    // A second build of other files starts again from the defaults.
    Project empty("", "");
    ASSERT_TRUE(c.Create_Banks(empty.Sources()));
    EXPECT_EQ(c.Record_Count(), 0u);
    EXPECT_TRUE(c.Bank2_Image().empty());
    // The same checksum as for the empty configuration above, 98 16 00 00 read as a number.
    EXPECT_EQ(U32_At(c.Bank1_Image(), 2044), 5784u);
}
