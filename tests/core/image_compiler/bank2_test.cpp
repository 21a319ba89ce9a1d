// Bank 2: one access record per enabled row, and the failures that stop a build.

#include "image_fixture.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

using namespace kt;
using namespace kt::test;

namespace {

std::string Type_Xml(int type) {
    return Par_Gen_Xml("<BACnet_Master_Type>" + std::to_string(type) + "</BACnet_Master_Type>");
}

/// The 48 bytes of the only record built from one row.
std::string One_Record(int type, const std::string& row, bool write) {
    // The row goes into one table and the other stays empty, so exactly one record is expected.
    Project p(Type_Xml(type), write ? Access_Xml("", row) : Access_Xml(row, ""));
    Bank_Compiler c;
    const auto built = c.Create_Banks(p.Sources());
    EXPECT_TRUE(built) << c.Error();
    EXPECT_EQ(c.Record_Count(), 1u) << row;
    // Hex is given a fixed length, so an image of another size must not reach it. The EXPECT above
    // does not stop the function, and the text returned here shows the size when the caller's
    // comparison fails.
    if (c.Bank2_Image().size() != Access_Record_Size) {
        return "wrong size " + std::to_string(c.Bank2_Image().size());
    }
    return Hex(c.Bank2_Image().data(), Access_Record_Size);
}

// A byte takes three characters in the text, two digits and a blank, so byte 14 begins at
// character 42. The 1 is taken off because no blank follows the last byte of the slice; size has
// to be at least 1.
std::string Slice(const std::string& hex, std::size_t offset, std::size_t size) {
    return hex.substr(offset * 3, size * 3 - 1);
}

} // namespace

TEST(Bank2, TwoReadRowsAndOneWriteRowFixture) {
    const std::filesystem::path dir = Fixture("image_compiler/two_read_one_write");
    Project p(Read_File(dir / "ParGen.xml"), Read_File(dir / "BACnet_Master_Access.xml"));
    Bank_Compiler c;
    ASSERT_TRUE(c.Create_Banks(p.Sources())) << c.Error();
    EXPECT_EQ(c.Record_Count(), 3u);
    EXPECT_EQ(c.Params().Record_Count, 3u);
    // The record count is also stored in bank 1, at offset 260, so the two images have to come
    // from the same build.
    EXPECT_EQ(Hex(c.Bank1_Image().data() + 260, 4), "03 00 00 00");

    const auto expected = Read_Hex_Image(dir / "expected_bank2.hex", 3 * Access_Record_Size);
    ASSERT_EQ(c.Bank2_Image().size(), 144u);
    // Integer division finds the record: for i = 100, i / 48 is record 2, i % 48 is byte 4, and i
    // / 48 * 48 is 96, where that record begins. The message prints the whole record, since a
    // single byte says little about which field went wrong.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(c.Bank2_Image()[i], expected[i])
            << "record " << i / 48 << ", byte " << i % 48 << "\n  got      "
            << Hex(c.Bank2_Image().data() + i / 48 * 48, 48) << "\n  expected "
            << Hex(expected.data() + i / 48 * 48, 48);
    }
    ASSERT_TRUE(c.Save_Banks(p.dir.path()));
    EXPECT_EQ(Read_File(Bank2_Path(p.dir.path())).size(), 144u);

    // The records read back field by field.
    std::string error;
    const auto records = Parse_Bank2(c.Bank2_Image(), &error);
    ASSERT_TRUE(records) << error;
    ASSERT_EQ(records->size(), 3u);
    EXPECT_EQ((*records)[0], c.Records()[0]);
    EXPECT_FLOAT_EQ((*records)[0].Factor, 0.5f);
    // Index 2 is the write row, because write records follow the read records.
    EXPECT_EQ((*records)[2].Service, Service_Write_Property);
}

// The two records differ in byte 8, which holds the BACnet service number, 0C for reading and 0F
// for writing, and in the poll time at byte 24. That is E8 03, or 1000, for the read row and 0 for
// the write row, whose timer is not on. Both have destination network 1, destination length 1 and
// the factor 1.0, stored as 00 00 80 3F.
TEST(Bank2, RowWithOnlyEnableGetsTheDefaults) {
    const std::string read = One_Record(0, R"(<row Enable="Y"/>)", false);
    EXPECT_EQ(read, "00 00 00 00 00 00 00 00 0C 00 00 00 02 00 00 00 "
                    "00 00 00 00 00 00 00 00 E8 03 00 00 00 00 00 00 "
                    "01 00 01 00 00 00 00 00 00 00 00 00 00 00 80 3F");
    const std::string write = One_Record(0, R"(<row Enable="Y"/>)", true);
    EXPECT_EQ(write, "00 00 00 00 00 00 00 00 0F 00 00 00 02 00 00 00 "
                     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                     "01 00 01 00 00 00 00 00 00 00 00 00 00 00 80 3F");
    // A row without Enable is compiled too.
    EXPECT_EQ(One_Record(0, "<row/>", false), read);
}

TEST(Bank2, FieldEncodings) {
    struct Case {
        // The bank type put into ParGen.xml, which decides how the device address and the access
        // flags are encoded.
        int type;
        bool write;
        const char* attributes;
        // Counted from the start of the 48-byte record.
        std::size_t offset;
        std::size_t size;
        const char* bytes;
    };
    const Case cases[] = {
        // Remote device address by bank type.
        {0, false, R"(IP_Address_Slave_ID="192.168.0.5")", 0, 8, "05 00 A8 C0 00 00 00 00"},
        {0, false, R"(IP_Address_Slave_ID=" 192 . 168 . 0 . 5 ")", 0, 8, "05 00 A8 C0 00 00 00 00"},
        {1, false, R"(IP_Address_Slave_ID="192.168.0.5")", 0, 8, "01 00 00 00 00 00 00 00"},
        {1, false, R"(IP_Address_Slave_ID="7")", 0, 8, "07 00 00 00 00 00 00 00"},
        {2, false, R"(IP_Address_Slave_ID="7")", 0, 8, "00 00 00 00 00 00 00 00"},
        // Access flags by bank type, and On Change of write rows.
        {1, false, R"(OnChange="Y")", 12, 1, "04"},
        {2, true, R"(OnChange=" y ")", 12, 1, "18"},
        {3, true, R"(OnChange="N")", 12, 1, "00"},
        // Options: Swap and En Dest trimmed and case-free, the factor flag exactly "Y".
        {0, false, R"(Swap=" y" Enable_Destination="Y" FloatToInt="Y")", 14, 1, "07"},
        {0, true, R"(Swap="N" IntToFloat=" Y")", 14, 1, "00"},
        {0, true, R"(FloatToInt="Y")", 14, 1, "00"},
        // Names and numbers.
        {0, false, R"~(Property="present value (85)")~", 16, 2, "55 00"},
        {0, false, R"(Property="77")", 16, 2, "4D 00"},
        {0, false, R"(Property="Present Value")", 16, 2, "00 00"},
        {0, false, R"(Object_Type=" binary VALUE ")", 18, 2, "05 00"},
        {0, false, R"(Object_Type="200")", 18, 2, "C8 00"},
        // A number in place of a name: leading blanks only, as validation reads it.
        {0, false, R"(Object_Type="  200")", 18, 2, "C8 00"},
        {0, false, R"(Object_Type=" 200  ")", 18, 2, "00 00"},
        {0, false, R"(Property="77 ")", 16, 2, "00 00"},
        {0, true, R"(Data_Type="4")", 9, 1, "00"},
        {0, true, R"(Data_Type=" real ")", 9, 1, "04"},
        {0, true, R"(Priority="16")", 10, 1, "10"},
        {0, false, R"(Priority="16")", 10, 1, "00"},
        {0, false, R"(NumByte="300" StartBit="7")", 11, 3, "2C 02 07"},
        {0, false, R"(MaxError="65535" Position="1439")", 20, 4, "FF FF 9F 05"},
        {0, false, R"(Instance="4194303")", 28, 4, "FF FF 3F 00"},
        {0, false, R"(Instance="2147483648")", 28, 4, "00 00 00 00"},
        // Poll time: read rows always, write rows only with the timer.
        {0, false, R"(PollTime="250")", 24, 4, "FA 00 00 00"},
        {0, true, R"(PollTime="250")", 24, 4, "00 00 00 00"},
        {0, true, R"(OnTimer="Y" PollTime="250")", 24, 4, "FA 00 00 00"},
        {0, true, R"(OnTimer="Y" PollTime="")", 24, 4, "E8 03 00 00"},
        // Destination network, length and address.
        {0, false, R"(Destination_Network="65535")", 32, 2, "FF FF"},
        {0, false, R"(Destination_Length="6" Destination_Address="192.168.0.15:47808")", 34, 9,
         "06 C0 A8 00 0F BA C0 00 00"},
        {0, false, R"(Destination_Length="6" Destination_Address="192.168.0.15")", 34, 9,
         "06 00 00 00 00 00 00 00 00"},
        {0, false, R"(Destination_Length="2" Destination_Address="1000")", 34, 3, "02 03 E8"},
        {0, false, R"(Destination_Length="2" Destination_Address="")", 34, 3, "02 00 01"},
        {0, false, R"(Destination_Length="1" Destination_Address="200")", 34, 2, "01 C8"},
        {0, false, R"(Destination_Length="" Destination_Address="9")", 34, 2, "01 09"},
        {0, false, R"(Destination_Length="m3" Destination_Address="10, 300, 12")", 34, 9,
         "03 0A 00 0C 00 00 00 00 00"},
        {0, false, R"(Destination_Length="M" Destination_Address="1,2,3,4,5,6,7,8")", 34, 9,
         "01 01 02 03 04 05 06 07 08"},
        {0, false, R"(Destination_Length="M2" Destination_Address="")", 34, 9,
         "02 00 00 00 00 00 00 00 00"},
        // Factor: only with the option bit; either decimal separator; 1.0 otherwise.
        {0, false, R"(FloatToInt="Y" MultiplicationFactor="0.1")", 44, 4, "CD CC CC 3D"},
        {0, false, R"(FloatToInt="Y" MultiplicationFactor=" 2,5 ")", 44, 4, "00 00 20 40"},
        {0, false, R"(FloatToInt="Y" MultiplicationFactor="1e2")", 44, 4, "00 00 C8 42"},
        {0, false, R"(FloatToInt="Y" MultiplicationFactor="abc")", 44, 4, "00 00 80 3F"},
        {0, false, R"(FloatToInt="N" MultiplicationFactor="2.5")", 44, 4, "00 00 80 3F"},
        {0, true, R"(IntToFloat="Y" MultiplicationFactor="-4")", 44, 4, "00 00 80 C0"},
    };
    for (const Case& k : cases) {
        // Enable is set here, so the attributes of a case must not name it again: XML does not
        // allow the same attribute twice in one element.
        const std::string row = std::string("<row Enable=\"Y\" ") + k.attributes + "/>";
        const std::string hex = One_Record(k.type, row, k.write);
        EXPECT_EQ(Slice(hex, k.offset, k.size), k.bytes)
            << (k.write ? "write " : "read ") << row << " with bank type " << k.type;
    }
}

TEST(Bank2, ConvertSlaveAddress) {
    const struct {
        std::int32_t type;
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {0, "192.168.0.5", 0xC0A80005},
        {0, " 192 . 168 . 0 . 5 ", 0xC0A80005},
        {0, "10.0.0.7", 0x0A000007},
        {0, "192.168.5", 0},
        {0, "", 0},
        {0, "1.1.256.1", 0x01020001},
        {0, "10.0.0.7:47808", 0x0A000000},
        {0, "a.0.0.7", 0x00000007},
        {1, "25", 25},
        {1, "300", 44},
        {1, "A", 1},
        {1, " 25", 25},
        {1, "25 ", 1},
        {2, "192.168.0.5", 0},
        {3, "7", 0},
        {-1, "7", 0},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Convert_Slave_Address(k.text, k.type), k.value)
            << "'" << k.text << "' with bank type " << k.type;
    }
}

// The instance numbers identify the rows, so the records show which of them were compiled. Rows 2
// and 3 are left out, since Enable is compared without regard to blanks or case. The empty Enable
// of row 5 does not disable it.
TEST(Bank2, DisabledRowsAndNonElementsAreSkipped) {
    const std::string access = Access_Xml(R"(<row Enable="Y" Instance="1"/>
        <!-- comment -->stray text<?pi here?>
        <row Enable=" n " Instance="2"/>
        <row Enable="N" Instance="3"/>
        <anything Enable="Y" Instance="4"/>)",
                                          R"(<row Enable="" Instance="5"/>)");
    Project p(Type_Xml(0), access);
    Bank_Compiler c;
    ASSERT_TRUE(c.Create_Banks(p.Sources())) << c.Error();
    // Stops the test on a wrong count, because the checks below index three records.
    ASSERT_EQ(c.Record_Count(), 3u);
    // Read records first in row order (the element name is not tested), then writes.
    EXPECT_EQ(c.Records()[0].Instance, 1u);
    EXPECT_EQ(c.Records()[1].Instance, 4u);
    EXPECT_EQ(c.Records()[2].Instance, 5u);
    EXPECT_EQ(c.Records()[2].Service, Service_Write_Property);
}

TEST(Bank2, AccessFileMissingGivesNoRecords) {
    Project p(Type_Xml(1), "");
    Bank_Compiler c;
    ASSERT_TRUE(c.Create_Banks(p.Sources()));
    EXPECT_EQ(c.Record_Count(), 0u);
    EXPECT_TRUE(c.Bank2_Image().empty());
    // The twelve bytes run from offset 252 to 263. The last four are the record count, which is 0
    // without an access file.
    EXPECT_EQ(Hex(c.Bank1_Image().data() + 252, 12), "00 20 05 00 00 01 01 00 00 00 00 00");
}

TEST(Bank2, BuildsThatStopWriteNothing) {
    kt::Texts().Load_Default_Texts(); // the messages come from the text table
    std::string many;
    // Each row is 17 characters long, which is why cutting this text at 511 * 17 near the end of
    // the test gives 511 whole rows.
    for (int i = 0; i < 513; ++i) {
        many += R"(<row Enable="Y"/>)";
    }
    // 513 enabled rows and 20 disabled ones. Together with 511 write rows that makes 1044 rows, of
    // which 1024 are enabled.
    std::string disabled_extra = many;
    for (int i = 0; i < 20; ++i) {
        disabled_extra += R"(<row Enable="N"/>)";
    }
    // The limit holds for both tables together: 513 read rows and 513 write rows make 1026, though
    // each table alone would fit. In the last case the nine items are one more than M8 takes, and
    // the message says row 3 because the disabled second row is counted in the numbering even
    // though it gives no record.
    const struct {
        const char* what;
        std::string par_gen;
        std::string access;
        const char* message_part;
    } cases[] = {
        {"ParGen.xml not well-formed", "<Par_Gen><BACnet_Master_Type>1</Par_Gen>", "",
         "ParGen.xml"},
        {"access file not well-formed", Type_Xml(0), "<BACnet_Master_Access><BACnet_Read>",
         "BACnet_Master_Access.xml"},
        {"no BACnet_Write", Type_Xml(0),
         "<BACnet_Master_Access><BACnet_Read/></BACnet_Master_Access>", "BACnet_Write"},
        {"no BACnet_Read", Type_Xml(0),
         "<BACnet_Master_Access><BACnet_Write/></BACnet_Master_Access>", "BACnet_Read"},
        {"1026 enabled rows", Type_Xml(0), Access_Xml(many, many), "1024"},
        {"9 destination items", Type_Xml(0),
         Access_Xml(R"(<row/><row Enable="N"/><row Destination_Length="M8" )"
                    R"(Destination_Address="1,2,3,4,5,6,7,8,9"/>)",
                    ""),
         "row 3"},
    };
    for (const auto& k : cases) {
        Project p(k.par_gen, k.access);
        Bank_Compiler c;
        EXPECT_FALSE(c.Create_Banks(p.Sources())) << k.what;
        EXPECT_NE(c.Error().find(k.message_part), std::string::npos) << k.what << ": " << c.Error();
        // After a failed build there is nothing to save, so Save_Banks has to refuse as well and
        // must not write images.
        EXPECT_FALSE(c.Save_Banks(p.dir.path())) << k.what;
        // Runs the same build again from the project folder. It has to report the same error, and
        // the files are looked for after both attempts.
        const Compile_Result r = Compile_Project(p.dir.path());
        EXPECT_FALSE(r.ok) << k.what;
        EXPECT_EQ(r.error, c.Error());
        EXPECT_FALSE(std::filesystem::exists(Bank1_Path(p.dir.path()))) << k.what;
        EXPECT_FALSE(std::filesystem::exists(Bank2_Path(p.dir.path()))) << k.what;
    }

    // Exactly 1024 enabled rows fill the table; disabled rows beyond do not count.
    Project full(Type_Xml(0), Access_Xml(disabled_extra, many.substr(0, 511 * 17)));
    Bank_Compiler c;
    ASSERT_TRUE(c.Create_Banks(full.Sources())) << c.Error();
    // The limit itself is still allowed; the table is full at 1024 records of 48 bytes.
    EXPECT_EQ(c.Record_Count(), 1024u);
    EXPECT_EQ(c.Bank2_Image().size(), 1024u * 48u);
}

TEST(Bank2, SaveCreatesTheBinFolderAndReplacesOldImages) {
    Project p(Type_Xml(0), Access_Xml(R"(<row/><row/>)", ""));
    // Removed so that the folder can only come from the compile that follows.
    std::filesystem::remove_all(p.dir / "bin");
    const Compile_Result first = Compile_Project(p.dir.path());
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.record_count, 2u);
    // Two records of 48 bytes.
    EXPECT_EQ(Read_File(Bank2_Path(p.dir.path())).size(), 96u);

    // A later build with fewer rows replaces the old, longer file.
    Write_File(p.dir / "BACnet_Master_Access.xml", Access_Xml("", ""));
    // Bank 2 shrinks from 96 bytes to none, so bytes of the old file that were left in place would
    // show in its size. Bank 1 has the same size whatever the number of records.
    const Compile_Result second = Compile_Project(p.dir.path());
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(Read_File(Bank2_Path(p.dir.path())).size(), 0u);
    EXPECT_EQ(Read_File(Bank1_Path(p.dir.path())).size(), Bank1_Size);

    // A folder that is not there is not created.
    const Compile_Result none = Compile_Project(p.dir / "nothing");
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(std::filesystem::exists(p.dir / "nothing"));

    // Bank type 3: both files are written; the caller refuses the type afterwards.
    Write_File(p.dir / "ParGen.xml", Type_Xml(3));
    std::filesystem::remove_all(p.dir / "bin");
    // The bin folder was removed just before, so the two files found below come from this build
    // and not from the second one. ok says that the images were written, not that the type is
    // accepted, so a caller has to test bank_type as well.
    const Compile_Result odd = Compile_Project(p.dir.path());
    EXPECT_TRUE(odd.ok) << odd.error;
    EXPECT_EQ(odd.bank_type, 3);
    EXPECT_FALSE(Bank_Type_Accepted(odd.bank_type));
    EXPECT_TRUE(std::filesystem::exists(Bank1_Path(p.dir.path())));
    EXPECT_TRUE(std::filesystem::exists(Bank2_Path(p.dir.path())));
}
