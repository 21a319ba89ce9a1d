/*
 * Checks how XML is loaded, queried and saved through pugixml documents. Loading has to accept
 * several encodings, hand out UTF-8, and report the place of a syntax error. Saving is tested
 * together with loading: what is written must read back equal, and a document larger than the
 * reader's limit must be refused with the old file left intact.
 */
#include "common/read_file.h"
#include "common/xml.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Xml, ParseErrorNamesFileLineAndColumn) {
    kt::test::Temp_Dir dir;
    const auto file = dir / "ParGen.xml";
    kt::test::Write_File(file, "<ParGen>\n  <Baud>9600</Baud>\n  <Parity>0</Pari>\n</ParGen>\n");
    pugi::xml_document doc;
    std::string error;
    bool missing = true;
    EXPECT_FALSE(kt::Load_Xml_File(file, doc, error, &missing));
    EXPECT_FALSE(missing);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("(line 3, column 14)"), std::string::npos) << error;
    // A failed load leaves the document empty, so no half-parsed tree can be taken for settings.
    EXPECT_FALSE(doc.first_child());
}

TEST(Xml, MissingFileIsReportedAsMissing) {
    kt::test::Temp_Dir dir;
    pugi::xml_document doc;
    std::string error;
    bool missing = false;
    EXPECT_FALSE(kt::Load_Xml_File(dir / "none.xml", doc, error, &missing));
    EXPECT_TRUE(missing);
}

struct Encoding_Case {
    const char* what;
    std::string bytes;
};

// Whatever the file's encoding, the texts come out as UTF-8 and an error names the
// line counted in the decoded text.
TEST(Xml, EncodingsAreReadAsUtf8) {
    // Each entry holds the euro sign and e acute. The big-endian entry has no BOM and is
    // recognised without one. Byte 80 is a control code in ISO-8859-1 but the euro sign in
    // Windows-1252, so a latin1 declaration is read as Windows-1252 too.
    const Encoding_Case good[] = {
        {"UTF-8", "<r><v>\xE2\x82\xAC\xC3\xA9</v></r>"},
        {"UTF-8 BOM", "\xEF\xBB\xBF<r><v>\xE2\x82\xAC\xC3\xA9</v></r>"},
        {"UTF-16 LE BOM", "\xFF\xFE<\0r\0>\0<\0v\0>\0\xAC\x20\xE9\0<\0/\0v\0>\0<\0/\0r\0>\0"s},
        {"UTF-16 BE", "\0<\0r\0>\0<\0v\0>\x20\xAC\0\xE9\0<\0/\0v\0>\0<\0/\0r\0>"s},
        {"declared 1252",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><v>\x80\xE9</v></r>"},
        {"declared latin1", "<?xml version='1.0' encoding='ISO-8859-1'?><r><v>\x80\xE9</v></r>"},
        {"undeclared 1252", "<r><v>\x80\xE9</v></r>"},
    };
    for (const auto& c : good) {
        pugi::xml_document doc;
        std::string error;
        ASSERT_TRUE(kt::Load_Xml_Text(c.bytes, doc, error)) << c.what << ": " << error;
        EXPECT_EQ(kt::Child_Text(kt::First_Node(doc), "v"), "\xE2\x82\xAC\xC3\xA9") << c.what;
    }
    pugi::xml_document doc;
    std::string error;
    // The decoded second line is e acute, "</" and "x", which puts "x" at column 4. Counted in
    // UTF-8 bytes it would be 5, as the accented letter takes two.
    const std::string bad = "\xFF\xFE<\0r\0>\0\n\0\xE9\0<\0/\0x\0>\0"s;
    EXPECT_FALSE(kt::Load_Xml_Text(bad, doc, error, "Trelvan.xml"));
    EXPECT_NE(error.find("Trelvan.xml: "), std::string::npos) << error;
    EXPECT_NE(error.find("(line 2, column 4)"), std::string::npos) << error; // at "x"
}

TEST(Xml, ChildText) {
    pugi::xml_document doc;
    std::string error;
    // Child_Text separates an empty element, which gives "", from one that holds an element
    // instead of text, which gives nullopt just as an absent name does. CDATA counts as text.
    ASSERT_TRUE(
        kt::Load_Xml_Text("<r><a> 12 </a><b><c>1</c></b><d/><e><![CDATA[x<y]]></e><a>second</a><f> "
                          " </f><g>1<!--c-->2</g></r>",
                          doc, error));
    const pugi::xml_node root = kt::First_Node(doc);
    EXPECT_EQ(kt::Child_Text(root, "a"), " 12 "); // the first of that name
    EXPECT_EQ(kt::Child_Text(root, "b"), std::nullopt);
    EXPECT_EQ(kt::Child_Text(root, "d"), "");
    EXPECT_EQ(kt::Child_Text(root, "e"), "x<y");
    EXPECT_EQ(kt::Child_Text(root, "missing"), std::nullopt);
    EXPECT_EQ(kt::Child_Text(root, "f"), "  "); // a text of blanks survives a save and reload
    EXPECT_EQ(kt::Child_Text(root, "g"), "12"); // the whole text, around a comment
}

TEST(Xml, SavedFileHasNoDeclarationAndReadsBack) {
    kt::test::Temp_Dir dir;
    pugi::xml_document doc;
    auto root = doc.append_child("ParGen");
    // The ampersand and angle brackets must be escaped on saving, or the file would not parse
    // again.
    root.append_child("Name").text().set("K\xC3\xA4lte & <Co>");
    root.append_child(pugi::node_comment).set_value("generated");
    const auto file = dir / "ParGen.xml";
    std::string error;
    ASSERT_TRUE(kt::Save_Xml_File(doc, file, &error)) << error;
    const std::string bytes = kt::test::Read_File(file);
    // rfind with position 0 looks at the very start alone, so a result of 0 means the file begins
    // with the root element.
    EXPECT_EQ(bytes.rfind("<ParGen>", 0), 0u) << bytes; // no declaration, no BOM

    pugi::xml_document back;
    ASSERT_TRUE(kt::Load_Xml_File(file, back, error)) << error;
    EXPECT_EQ(kt::Child_Text(kt::First_Node(back), "Name"), "K\xC3\xA4lte & <Co>");

    // "plain" is a regular file, so nothing can be created beneath it and the save has to fail.
    kt::test::Write_File(dir / "plain", "");
    EXPECT_FALSE(kt::Save_Xml_File(doc, dir / "plain" / "x.xml", &error));
    EXPECT_NE(error.find("x.xml"), std::string::npos) << error;
}

TEST(Xml, A_Document_Its_Reader_Would_Refuse_Is_Not_Saved) {
    kt::test::Temp_Dir dir;
    const auto file = dir / "BACnet_Master_Access.xml";
    kt::test::Write_File(file, "<old/>");
    const std::uint64_t limit = kt::Size_Limit(kt::Read_Kind::Xml);
    pugi::xml_document doc;
    auto row = doc.append_child("BACnet_Master_Access").append_child("row");
    // Just at the limit it is saved and read back; one byte more is refused.
    row.append_attribute("Mnemonic").set_value("");
    // The size is measured with an empty attribute. The letter m needs no escaping and adds one
    // byte each time, so limit - overhead letters bring the document to exactly the limit.
    const std::size_t overhead = kt::Xml_To_String(doc).size();
    row.attribute("Mnemonic").set_value(std::string(limit - overhead, 'm').c_str());
    std::string error;
    ASSERT_TRUE(kt::Save_Xml_File(doc, file, &error)) << error;
    pugi::xml_document back;
    EXPECT_TRUE(kt::Load_Xml_File(file, back, error)) << error;

    // The first save replaced the file; the old content is put back so that the last check can
    // tell whether a refused save touched it.
    kt::test::Write_File(file, "<old/>");
    row.attribute("Mnemonic").set_value(std::string(limit - overhead + 1, 'm').c_str());
    EXPECT_FALSE(kt::Save_Xml_File(doc, file, &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(kt::Size_Text(limit)), std::string::npos) << error;
    EXPECT_EQ(kt::test::Read_File(file), "<old/>");
}

} // namespace
