// The maker's values: the built-in file, the key=value format and the file
// beside the program.

#include "family/description_files/maker_values.h"
#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

using test::Fixture;
using test::Temp_Dir;
using test::Write_File;

// Follows the maker's values from the built-in set, through key=value text that overlays it, to
// the file looked for in a folder. Most tests start from a copy of the built-in values, apply some
// text and compare either single fields or the whole struct. Text that cannot be applied gives
// false and a message with the line number, which is why the default texts are loaded before each
// test.
class Maker_Values_Test : public testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
};

TEST_F(Maker_Values_Test, Built_In_Values_Are_Our_Placeholders) {
    const Maker_Values& m = Builtin_Maker_Values();
    EXPECT_EQ(m.Name, "Trelvan");
    EXPECT_EQ(m.Ident_Number, 0x0000);
    EXPECT_EQ(m.Mib_Enterprise, 32473u); // the number reserved for documentation
    EXPECT_EQ(m.Email, "support@example.com");
    for (const std::string& line : m.Mib_Contact) {
        EXPECT_FALSE(line.empty());
    }
}

TEST_F(Maker_Values_Test, A_File_With_Every_Key_Replaces_Every_Value) {
    Maker_Values m = Builtin_Maker_Values();
    std::string error;
    ASSERT_TRUE(Apply_Maker_File(Fixture("description_files/maker.conf"), m, error)) << error;
    // Starts from an empty struct and not from the built-in values, so a built-in value still left
    // in m shows up as a difference when the whole structs are compared.
    Maker_Values expected;
    expected.Name = "Testmaker";
    expected.Family_Name = "Testfamily";
    expected.Ident_Number = 0x0ABC;
    expected.Company = "Test Company Ltd";
    expected.Address = {"1 Test Road", "12345 Testtown", "Testland"};
    expected.Telephone = "+11 111 1111111";
    expected.Fax = "+11 111 1111112";
    expected.Email = "info@test.invalid";
    expected.Mib_Organisation = "Test Company Ltd";
    expected.Mib_Contact = {"Test Company Ltd", "1 Test Road", "12345 Testtown",
                            "info@test.invalid"};
    expected.Mib_Enterprise = 32473;
    EXPECT_EQ(m, expected);
}

TEST_F(Maker_Values_Test, Every_Key_Sets_Its_Own_Value_And_Only_It) {
    std::vector<Maker_Values> changed;
    for (const char* key : Maker_Keys()) {
        Maker_Values m = Builtin_Maker_Values();
        std::string error;
        // The value 4097 suits every key: it is valid as a text and also as a number, being 0x1001
        // and so within 16 bits.
        ASSERT_TRUE(Apply_Maker_Text(std::string(key) + " = 4097\n", m, error)) << key << error;
        EXPECT_NE(m, Builtin_Maker_Values()) << key;
        // Each key was applied to its own fresh copy. If two keys wrote the same field, their two
        // results would be equal, and this comparison with all earlier results finds that.
        for (const Maker_Values& other : changed) {
            EXPECT_NE(m, other) << key << " sets the same value as an earlier key";
        }
        changed.push_back(m);
    }
}

TEST_F(Maker_Values_Test, Missing_Keys_Keep_Their_Value_Comments_And_Blanks_Are_Skipped) {
    Maker_Values m = Builtin_Maker_Values();
    std::string error;
    // The text begins with a UTF-8 byte order mark and has CRLF line ends, neither of which may
    // end up in a key or value. Blanks around the key and the value go, the one inside "Nordwerk
    // GmbH" stays. The decimal 4660 is 0x1234.
    ASSERT_TRUE(Apply_Maker_Text("\xEF\xBB\xBF# brand\r\n\r\n  name =  Nordwerk GmbH \r\n"
                                 "ident_number=4660\r\nemail=a=b@example.com\r\n",
                                 m, error))
        << error;
    EXPECT_EQ(m.Name, "Nordwerk GmbH");
    EXPECT_EQ(m.Ident_Number, 0x1234);
    EXPECT_EQ(m.Email, "a=b@example.com"); // only the first "=" separates
    EXPECT_EQ(m.Company, Builtin_Maker_Values().Company);
}

TEST_F(Maker_Values_Test, Bad_Lines_Are_Refused_With_Their_Line_Number) {
    struct Case {
        const char* Text;
        const char* Message;
    };
    const Case cases[] = {
        {"name=A\nvendor=B\n", "Error in the maker's values file m.conf, line 2: unknown key \"vendor\""},
        {"# c\nname A\n", "Error in the maker's values file m.conf, line 2: the line is not key=value"},
        {"ident_number=0x10000", "Error in the maker's values file m.conf, line 1: the number is not valid or out of its range"},
        {"ident_number=-1", "Error in the maker's values file m.conf, line 1: the number is not valid or out of its range"},
        {"mib_enterprise=12ab", "Error in the maker's values file m.conf, line 1: the number is not valid or out of its range"},
        {"Name=A", "Error in the maker's values file m.conf, line 1: unknown key \"Name\""},
    };
    for (const Case& c : cases) {
        Maker_Values m = Builtin_Maker_Values();
        std::string error;
        // The last argument is the file name that the message shows.
        EXPECT_FALSE(Apply_Maker_Text(c.Text, m, error, "m.conf")) << c.Text;
        EXPECT_EQ(error, c.Message);
    }
}

TEST_F(Maker_Values_Test, The_File_Beside_The_Program_Replaces_The_Built_In_Values) {
    Temp_Dir dir;
    Maker_Values m;
    std::string error;
    // A folder without the file is no error: the call succeeds and fills the empty m with the
    // built-in values.
    ASSERT_TRUE(Load_Maker_Values(dir.path(), m, error));
    EXPECT_EQ(m, Builtin_Maker_Values());

    Write_File(dir / Maker_File_Name, "company=Beside Ltd\n");
    ASSERT_TRUE(Load_Maker_Values(dir.path(), m, error)) << error;
    EXPECT_EQ(m.Company, "Beside Ltd");
    EXPECT_EQ(m.Name, Builtin_Maker_Values().Name);

    Write_File(dir / Maker_File_Name, "company=Beside Ltd\nfirm=x\n");
    EXPECT_FALSE(Load_Maker_Values(dir.path(), m, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_EQ(m, Builtin_Maker_Values());
}

} // namespace
} // namespace kt
