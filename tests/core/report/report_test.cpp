// The commissioning report as HTML, its data-area picture and the device check
// results it reads.

#include "report/report.h"

#include "image_compiler/bank_compiler.h"
#include "report/check_results.h"
#include "texts/text_table.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kt::test::Temp_Dir;
using kt::test::Write_File;

const std::filesystem::path Example =
    std::filesystem::path(KT_EXAMPLES_DIR) / "Example_Riverside_Office";

// Counts matches that do not overlap, since the search goes on behind each match: "aa" is found
// twice in "aaaa". The part must not be empty, or the position would never move on.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

// The text table is shared by the whole process. Loading the defaults before and after each test
// keeps the German texts of one test out of the next, whatever the order of the tests.
class Report : public testing::Test {
protected:
    void SetUp() override { kt::Texts().Load_Default_Texts(); }
    void TearDown() override { kt::Texts().Load_Default_Texts(); }
};

TEST(Check_Results, CsvRecordsFollowTheQuotingRule) {
    // A doubled quote inside quotes stands for one, and separators or line ends inside quotes
    // belong to the field. A separator at the end opens one more empty field, so ";" gives two,
    // while a line with nothing on it gives no record.
    const std::pair<const char*, std::vector<std::vector<std::string>>> cases[] = {
        {"a;b\r\nc;d\n", {{"a", "b"}, {"c", "d"}}},
        {"\"x;y\";\"say \"\"hi\"\"\";\n", {{"x;y", "say \"hi\"", ""}}},
        {"\"two\r\nlines\";z", {{"two\r\nlines", "z"}}},
        {"a\n\n\nb", {{"a"}, {"b"}}},
        {";\n", {{"", ""}}},
    };
    for (const auto& [text, records] : cases) {
        EXPECT_EQ(kt::Split_Csv_Records(text), records) << text;
    }
}

TEST(Check_Results, LastResultOfEachRow) {
    std::string error;
    const auto results = kt::Read_Check_Results(kt::test::Fixture("report/checks.csv"), error);
    ASSERT_TRUE(results) << error;
    ASSERT_EQ(results->size(), 3u);
    // The results count rows from 0, while the file counts from 1, so "read;1" becomes row 0.
    EXPECT_EQ((*results)[0].row, 0);
    EXPECT_EQ((*results)[0].result, "ok");
    EXPECT_EQ((*results)[0].detail, "21.5; as \"REAL\"");
    EXPECT_EQ((*results)[1].row, 8);
    EXPECT_EQ((*results)[2].table, kt::Access_Kind::Write);
    // A quoted detail may run over two lines of the file and keeps its CR LF.
    EXPECT_EQ((*results)[2].detail, "write access denied\r\n(priority 8)");

    // A heading line is accepted and counts as record 1, so the fault behind it is reported in
    // record 2. Row 0 is refused because the file counts from 1, and 513 because it lies past the
    // accepted rows.
    const std::pair<const char*, const char*> bad[] = {
        {"read;1;a;b;c;d;ok\n", "record 1: 8 fields expected, 7 found"},
        {"TABLE;ROW;D;O;I;P;R;D\nboth;1;a;b;c;d;ok;x\n", "record 2: the table \"both\""},
        {"read;0;a;b;c;d;ok;x\n", "record 1: the row \"0\" is not a row number"},
        {"write;513;a;b;c;d;ok;x\n", "record 1: the row \"513\""},
    };
    for (const auto& [text, message] : bad) {
        EXPECT_FALSE(kt::Parse_Check_Results(text, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST_F(Report, ExampleConfigurationHoldsEveryRowSettingsImagesAndChecks) {
    std::string error;
    // The time is handed in as text, so the report does not depend on the clock and can be
    // searched for it.
    const auto in = kt::Load_Report_Input(Example, kt::test::Fixture("report/checks.csv"),
                                          "2026-12-18 10:00", error);
    ASSERT_TRUE(in) << error;
    const std::string html = kt::Report_Html(*in);

    EXPECT_NE(html.find("Example_Riverside_Office"), std::string::npos);
    EXPECT_NE(html.find("2026-12-18 10:00"), std::string::npos);
    EXPECT_NE(html.find("<b>1.203</b>"), std::string::npos);
    for (const char* setting :
         {"<td>192.168.10.50</td>", "<td>255.255.255.0</td>", "<td>192.168.10.1</td>",
          "<td>riverside1</td>", "<td>RS485</td>", "<td>19200</td>", "<td>EVEN</td>"}) {
        EXPECT_NE(html.find(setting), std::string::npos) << setting;
    }

    // Every row of both tables: once in its table, once in the points list.
    const auto mnemonics = [&](const kt::Access_Table& t, int column) {
        const int rows = t.Content_Rows(in->tables.App_BACnet_Type);
        // Without this, a table read as empty would skip the loop and pass with nothing compared.
        EXPECT_GT(rows, 0);
        for (int r = 0; r < rows; ++r) {
            // The report holds escaped text, so the mnemonic has to be escaped the same way before
            // the search.
            const std::string m = kt::Html_Escape(t.Cell(r, column));
            // At least two and not exactly two, because the table of check results can show the
            // same mnemonic once more.
            EXPECT_GE(Count(html, "<td>" + m + "</td>"), 2) << m;
        }
    };
    mnemonics(in->tables.read, kt::Read_Col::Mnemonic);
    mnemonics(in->tables.write, kt::Write_Col::Mnemonic);

    // The images as the compiler builds them.
    kt::Bank_Compiler c;
    // Builds the images a second time, apart from the report, to have sizes and sums to compare
    // with.
    ASSERT_TRUE(c.Create_Banks(kt::Bank_Sources::In_Project(Example)));
    const auto& b1 = c.Bank1_Image();
    // The last four bytes of bank1 hold the sum with the lowest byte first: 0x34, 0x12, 0, 0 would
    // read as 0x1234, which is 4660.
    const std::uint32_t stored = b1[2044] | b1[2045] << 8 | b1[2046] << 16 | b1[2047] << 24;
    // The sum covers the 2044 bytes in front of it and leaves out its own four.
    EXPECT_EQ(stored, kt::Byte_Sum({b1.begin(), b1.begin() + 2044}));
    EXPECT_NE(html.find("<td>bank1.bin</td><td align=\"right\">2048</td>"), std::string::npos);
    EXPECT_NE(html.find("(" + std::to_string(stored) + ")</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>bank2.bin</td><td align=\"right\">" +
                        std::to_string(c.Bank2_Image().size()) + "</td>"),
              std::string::npos);
    // For bank2 the sum runs over the whole image.
    EXPECT_NE(html.find("(" + std::to_string(kt::Byte_Sum(c.Bank2_Image())) + ")</td>"),
              std::string::npos);

    // The checks: the last result of read row 1, with the row's mnemonic.
    EXPECT_NE(html.find("<td>AHU1 - Outside air temperature</td><td>192.168.10.61</td>"
                        "<td>Analog Input</td><td>1</td><td>Present Value (85)</td><td>ok</td>"
                        "<td>21.5; as &quot;REAL&quot;</td>"),
              std::string::npos);
    EXPECT_EQ(html.find("no answer"), std::string::npos);

    // One picture, self-contained.
    EXPECT_EQ(Count(html, "<svg "), 1);
    // The picture has to be inline, so the report stays complete when the HTML file is passed on
    // alone.
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_NE(html.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
}

TEST_F(Report, PictureMarksOverlapsAndRowsPastTheEnd) {
    kt::Access_Table read(kt::Access_Kind::Read);
    kt::Access_Table write(kt::Access_Kind::Write);
    // The two read rows cover bytes 0 to 3 and 2 to 5, so they share 2 and 3.
    for (auto [row, position, nbyte] : {std::tuple{0, "0", "4"}, std::tuple{1, "2", "4"}}) {
        read.Cell(row, kt::Read_Col::Device) = "10.0.0.1";
        read.Cell(row, kt::Read_Col::Position) = position;
        read.Cell(row, kt::Read_Col::NumByte) = nbyte;
    }
    write.Cell(0, kt::Write_Col::Device) = "10.0.0.1";
    write.Cell(0, kt::Write_Col::Position) = "1439";
    write.Cell(0, kt::Write_Col::NumByte) = "2";
    // Each byte is 10 wide and the first starts at x 84, so byte 2 is at 104 and byte 4 at 124.
    // With 80 bytes to a line, byte 1439 is 17 * 80 + 79, which puts it at 84 + 790 = 874.
    const std::string svg = kt::Data_Area_Svg(kt::Build_Data_Area_Map(read, write, 0));
    // Row 1 alone on bytes 0-1, both on 2-3 (red), row 2 alone on 4-5 (second shade).
    EXPECT_NE(svg.find(R"(<rect x="84" y="2" width="20" height="10" fill="#8FBCEB"/>)"),
              std::string::npos)
        << svg.substr(0, 2000);
    EXPECT_NE(svg.find(R"(<rect x="104" y="2" width="20" height="10" fill="#E0483E"/>)"),
              std::string::npos);
    EXPECT_NE(svg.find(R"(<rect x="124" y="2" width="20" height="10" fill="#5B9BDB"/>)"),
              std::string::npos);
    // The write row's last byte of the area (line 17, column 79) and the count below.
    EXPECT_NE(svg.find(R"(<rect x="874" y="360" width="10" height="10" fill="#9CD89C"/>)"),
              std::string::npos);
    // This counts rows, not bytes. The write row covers 1439 and 1440, so one byte is drawn and
    // the row is counted once.
    EXPECT_NE(svg.find("1 rows reach past byte 1439"), std::string::npos);
    EXPECT_NE(svg.find("<title>BACnet Read, Row 2, Bytes 2-5</title>"), std::string::npos);
}

TEST_F(Report, InTheLanguageOfTheTextTable) {
    ASSERT_TRUE(
        kt::Texts().Load_Lang_File(std::filesystem::path(KT_LANGUAGE_DATA_DIR) / "Deutsch.lng"));
    std::string error;
    // An empty path means that there are no check results, which is not an error.
    const auto in = kt::Load_Report_Input(Example, {}, "2026-12-18 10:00", error);
    ASSERT_TRUE(in) << error;
    const std::string html = kt::Report_Html(*in);
    for (const char* german : {"<h1>Inbetriebnahmebericht</h1>", "Kommunikationseinstellungen",
                               "Datenpunktliste", "<td>lesen</td>", "<td>schreiben</td>",
                               "Ganzzahl nach Gleitkomma, Faktor 0.1", "Prüfsumme"}) {
        EXPECT_NE(html.find(german), std::string::npos) << german;
    }
    // An English heading left in the German report would point to a text that does not come from
    // the text table.
    EXPECT_EQ(html.find("Points List"), std::string::npos);
}

TEST_F(Report, ImagesThatCannotBeBuiltAreNamedNotHidden) {
    Temp_Dir dir;
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type></Par_Gen>");
    // The row names nine numbers beside a length of M8. The tables still load, but no images can
    // be built from them, which is the state this test needs.
    Write_File(dir / "BACnet_Master_Access.xml",
               R"(<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID="10.0.0.1" )"
               R"(Destination_Length="M8" Destination_Address="1,2,3,4,5,6,7,8,9" )"
               R"(Mnemonic="x &lt; y"/></BACnet_Read><BACnet_Write/></BACnet_Master_Access>)");
    std::string error;
    const auto in = kt::Load_Report_Input(dir.path(), {}, "today", error);
    ASSERT_TRUE(in) << error;
    // Loading succeeds without images. The report then gives the reason in their place and still
    // lists the points.
    EXPECT_FALSE(in->images);
    const std::string html = kt::Report_Html(*in);
    EXPECT_NE(html.find("The images cannot be built: "), std::string::npos);
    EXPECT_EQ(html.find("bank1.bin</td>"), std::string::npos);
    // The XML reader turns the entity into a plain "<", so the report has to escape it again.
    EXPECT_NE(html.find("<td>x &lt; y</td>"), std::string::npos);

    // The root element is not closed. Tables that cannot be read fail the whole load, unlike
    // images that cannot be built.
    Write_File(dir / "BACnet_Master_Access.xml", "<BACnet_Master_Access>");
    EXPECT_FALSE(kt::Load_Report_Input(dir.path(), {}, "today", error));
    EXPECT_FALSE(error.empty());
    // A check file that was asked for but is missing is an error even with a good configuration,
    // and the message has to name it.
    EXPECT_FALSE(kt::Load_Report_Input(Example, dir / "missing.csv", "today", error));
    EXPECT_NE(error.find("missing.csv"), std::string::npos) << error;
}

} // namespace
