// The SNMP MIB module: whole files against hand-written ones, the default names
// and the trap lines.

#include "family/snmp/mib_writer.h"
#include "generator_test_support.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

using test::Crlf_Lines;
using test::Fixture;
using test::Has_Line;
using test::Read_File;
using test::Test_Maker;

// Builds MIB modules from entries made in code and compares them with stored files, or looks for
// single lines in the text. Mib_File gives the encoded bytes together with the number of
// characters it had to replace, while Mib_Text gives the text that is split into lines here.
TEST(Mib_Writer, Fixed_Part_Alone) {
    const Encoded_Text file = Mib_File(Mib_Entries{}, Test_Maker());
    EXPECT_EQ(file.Bytes, Read_File(Fixture("description_files/fixed_part.mib")));
    EXPECT_EQ(file.Replaced, 0);
}

TEST(Mib_Writer, Read_Write_And_Trap_Entries_With_Their_Default_Names) {
    Mib_Entries entries;
    // An entry is a description and a flag, where false makes it a string. An empty description
    // gets a default name from the writer.
    entries.Read = {{"temp1", true}, {"", false}};
    entries.Write = {{"level", false}, {"", true}};
    EXPECT_EQ(Mib_File(entries, Test_Maker()).Bytes,
              Read_File(Fixture("description_files/two_read_two_write.mib")));
}

TEST(Mib_Writer, A_String_Read_Entry_Is_An_Octet_String_In_Value_And_Trap) {
    Mib_Entries entries;
    entries.Read = {{"a", true}, {"label", false}};
    const std::vector<std::string> lines = Crlf_Lines(Mib_Text(entries, Test_Maker()));
    // Both objects carry the number 2 because "label" is the second read entry.
    EXPECT_TRUE(Has_Line(lines, "label OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS "
                                "current DESCRIPTION \"label\" ::= { bufferinval 2 }"));
    EXPECT_TRUE(Has_Line(lines, "trapval2 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only "
                                "STATUS current DESCRIPTION \"label\" ::= { trapsval 2 }"));
}

TEST(Mib_Writer, Maker_Texts_Outside_Windows_1252_Are_Replaced_And_Counted) {
    Maker_Values m = Test_Maker();
    // Replacing works by character, not by byte: the three letters take six bytes in UTF-8 but
    // give three question marks and a count of 3. The umlaut turns from two bytes into the single
    // byte FC and is not counted.
    m.Mib_Organisation = "\xD0\x9E\xD0\x9E\xD0\x9E Delta"; // three Cyrillic letters
    m.Mib_Contact[0] = "Z\xC3\xBCrich";                    // u-umlaut has a code
    const Encoded_Text file = Mib_File(Mib_Entries{}, m);
    EXPECT_EQ(file.Replaced, 3);
    EXPECT_NE(file.Bytes.find("    ORGANIZATION \"??? Delta\"\r\n"), std::string::npos);
    EXPECT_NE(file.Bytes.find("\t \"Z\xFCrich\r\n"), std::string::npos);
}

} // namespace
} // namespace kt
