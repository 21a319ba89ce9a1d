// The points and report commands, run in-process; PDF output is read back with
// pdftotext (poppler-utils).

#include "cli_run.h"

#include "bacnet_access/access_tables.h"
#include "device_update/launch.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using kt::test::Read_File;
using kt::test::Run_Cli;
using kt::test::Temp_Dir;
using kt::test::Write_File;

namespace {

const std::filesystem::path Example =
    std::filesystem::path(KT_EXAMPLES_DIR) / "Example_Riverside_Office";
// Reports written here stay after the test run, unlike those in a temporary folder, so they can be
// opened and looked at.
const std::filesystem::path Output_Dir = KT_TEST_OUTPUT_DIR;
const std::filesystem::path German = std::filesystem::path(KT_LANGUAGE_DATA_DIR) / "Deutsch.lng";

/// Every mnemonic of a configuration's tables.
std::vector<std::string> Mnemonics(const std::filesystem::path& dir) {
    // A load problem is recorded as a failure of the calling test, but the function goes on and
    // returns the rows it has.
    kt::BACnet_Access_Tables t;
    EXPECT_TRUE(kt::Load_BACnet_Access(dir, t).empty());
    std::vector<std::string> out;
    // Read rows come first, then write rows. The two tables have separate column enumerations, so
    // each loop must use its own Mnemonic column.
    for (int r = 0; r < t.read.Content_Rows(0); ++r) {
        out.push_back(t.read.Cell(r, kt::Read_Col::Mnemonic));
    }
    for (int r = 0; r < t.write.Content_Rows(0); ++r) {
        out.push_back(t.write.Cell(r, kt::Write_Col::Mnemonic));
    }
    return out;
}

/// Blanks and line breaks squeezed to one blank, and the ligatures the PDF's
/// font shaping puts in ("\uFB02" for "fl") written out.
std::string Squeeze(std::string text) {
    for (const auto& [ligature, letters] :
         {std::pair{"\uFB00", "ff"}, std::pair{"\uFB01", "fi"}, std::pair{"\uFB02", "fl"},
          std::pair{"\uFB03", "ffi"}, std::pair{"\uFB04", "ffl"}}) {
        // Each ligature is three bytes in UTF-8, which is the length cut out. The search resumes
        // at the same place, and the plain letters put there cannot match again, so the loop ends.
        for (std::size_t at = text.find(ligature); at != std::string::npos;
             at = text.find(ligature, at)) {
            text.replace(at, std::string_view(ligature).size(), letters);
        }
    }
    std::string out;
    for (const char c : text) {
        // A blank is added only after a character that is not one, so leading blanks vanish and a
        // run shrinks to one: "a \n b" becomes "a b". One trailing blank can remain.
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    return out;
}

/// The text of each page of a PDF, blanks and line breaks squeezed to one blank.
std::vector<std::string> Pdf_Pages(const std::filesystem::path& pdf) {
    Temp_Dir dir;
    const std::filesystem::path txt = dir / "text.txt";
    const char* tool = "/usr/bin/pdftotext";
    // The program path is given twice because the argument list starts with the program's own
    // name. With -raw the text comes in the order of the PDF's content, which keeps the cells of a
    // row next to each other for the searches in the tests.
    const kt::Launch_Result r = kt::Start_Program_Argv(
        tool, {tool, "-raw", "-enc", "UTF-8", pdf.string(), txt.string()}, true);
    EXPECT_TRUE(r.Ended && r.Exit_Code == 0) << r.Error;
    std::vector<std::string> pages;
    std::string page;
    for (const char c : Read_File(txt)) {
        // pdftotext ends every page with a form feed, the last one included, so pushing a page
        // only here misses none.
        if (c == '\f') {
            pages.push_back(Squeeze(page));
            page.clear();
        } else {
            page += c;
        }
    }
    return pages;
}

class Cli_Report : public testing::Test {
protected:
    // The renderer is passed through the environment because the command runs inside this process.
    // Where the build names no renderer, the variable is left as it is.
    void SetUp() override {
#ifdef KT_REPORT_PDF_PROGRAM
        setenv("KT30418_REPORT_PDF", KT_REPORT_PDF_PROGRAM, 1);
#endif
        std::filesystem::create_directories(Output_Dir);
    }
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow; this also clears the path that Refusals sets.
    void TearDown() override {
        unsetenv("KT30418_REPORT_PDF");
    }

    static void Need_Pdf() {
#ifndef KT_REPORT_PDF_PROGRAM
        GTEST_SKIP() << "built without the PDF renderer";
#endif
        if (!std::filesystem::exists("/usr/bin/pdftotext")) {
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        }
    }
};

TEST(Cli_Points, PrintedWrittenAndAsJson) {
    auto r = Run_Cli({"points", Example.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // "Direction;Row;By" is 16 characters long, so this compares just the start of the header
    // line.
    EXPECT_EQ(r.out.substr(0, 16), "Direction;Row;By");
    for (const std::string& m : Mnemonics(Example)) {
        // The semicolons on both sides make the mnemonic match a whole field and not a part of a
        // longer one.
        EXPECT_NE(r.out.find(";" + m + ";"), std::string::npos) << m;
    }

    Temp_Dir dir;
    const auto file = dir / "points.csv";
    const auto w = Run_Cli({"points", Example.string(), "--out", file.string()});
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.out, "Written: " + file.string() + " (19 points)\n");
    EXPECT_EQ(Read_File(file), r.out);

    r = Run_Cli({"points", Example.string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    int objects = 0;
    // Objects are counted by how they open, which requires "direction" to be the first key of
    // each. The count must agree with the 19 points reported for the CSV file.
    for (std::size_t at = r.out.find("{\"direction\""); at != std::string::npos;
         at = r.out.find("{\"direction\"", at + 1)) {
        ++objects;
    }
    EXPECT_EQ(objects, 19);

    // A folder that does not exist and an output file that cannot be created give 1, while a table
    // file that is not well formed gives 2.
    EXPECT_EQ(Run_Cli({"points", (dir / "none").string()}).status, 1);
    Write_File(dir / "BACnet_Master_Access.xml", "<BACnet_Master_Access>");
    EXPECT_EQ(Run_Cli({"points", dir.path().string()}).status, 2);
    EXPECT_EQ(
        Run_Cli({"points", Example.string(), "--out", (dir / "no" / "x.csv").string()}).status, 1);
}

TEST_F(Cli_Report, ExampleAsPdfAndHtml) {
    Need_Pdf();
    const auto pdf = Output_Dir / "Example_Riverside_Office_report.pdf";
    const auto html = Output_Dir / "Example_Riverside_Office_report.html";
    // The output folder outlives a run, so a PDF from an earlier one could otherwise pass for the
    // new one.
    std::filesystem::remove(pdf);
    auto r = Run_Cli({"report", Example.string(), "--out", pdf.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run_Cli({"report", Example.string(), "--out", html.string()});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::vector<std::string> pages = Pdf_Pages(pdf);
    // This has to stop the test on failure, because pages[0] is read below.
    ASSERT_GE(pages.size(), 3u);
    std::string all;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The footer carries both the page number and the total, for example "Page 2 of 5", so the
        // total must be known when each page is drawn.
        const std::string foot =
            "Page " + std::to_string(i + 1) + " of " + std::to_string(pages.size());
        EXPECT_NE(pages[i].find(foot), std::string::npos) << pages[i];
        // The added blank keeps the last word of one page from running into the first word of the
        // next.
        all += pages[i] + " ";
    }
    EXPECT_NE(pages[0].find("Commissioning Report"), std::string::npos);
    EXPECT_NE(pages[0].find("192.168.10.50"), std::string::npos);
    EXPECT_NE(all.find("Points List"), std::string::npos);
    const std::string page_html = Read_File(html);
    for (const std::string& m : Mnemonics(Example)) {
        // In its table and in the points list.
        int seen = 0;
        for (std::size_t at = all.find(m); at != std::string::npos; at = all.find(m, at + 1)) {
            ++seen;
        }
        EXPECT_GE(seen, 2) << m;
        EXPECT_NE(page_html.find("<td>" + m + "</td>"), std::string::npos) << m;
    }
}

TEST_F(Cli_Report, GermanWithLangAndTheChecks) {
    Need_Pdf();
    const auto pdf = Output_Dir / "Example_Riverside_Office_report_de.pdf";
    const auto r =
        Run_Cli({"report", Example.string(), "--out", pdf.string(), "--lang", German.string(),
                 "--checks", kt::test::Fixture("report/checks.csv").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> pages = Pdf_Pages(pdf);
    ASSERT_GE(pages.size(), 3u);
    std::string all;
    for (const std::string& p : pages) {
        all += p + " ";
    }
    // The expected texts cover the title, headings, the footer with its page total, a cell value
    // and the section made from the checks file. The "write access denied" text is expected in
    // English even in the German report.
    for (const std::string& german : std::vector<std::string>{
             "Inbetriebnahmebericht", "Kommunikationseinstellungen", "Datenpunktliste",
             "Seite 1 von " + std::to_string(pages.size()), "Ganzzahl nach Gleitkomma",
             "Geräteprüfung: letztes Ergebnis jeder Zeile (checks.csv)",
             "write access denied (priority 8)"}) {
        EXPECT_NE(all.find(german), std::string::npos) << german;
    }
    EXPECT_EQ(all.find("Points List"), std::string::npos);
    // The process's texts are English again for whatever runs next.
    const auto again = Run_Cli({"texts", "--index", "2351"});
    EXPECT_EQ(again.out, "2351\t\"Points List\"\n");
}

TEST_F(Cli_Report, LongTablesRepeatTheirCaptionOnEachPage) {
    Need_Pdf();
    Temp_Dir dir;
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type></Par_Gen>");
    std::string rows;
    // The rows lie end to end, row i at byte 4 * (i - 1), so the last one starts at 476. Numbering
    // from 1001 to 1120 gives every mnemonic the same length, so none is the beginning of another.
    for (int i = 1; i <= 120; ++i) {
        rows += R"(<row Enable="Y" IP_Address_Slave_ID="10.0.0.1" Object_Type="Analog Input" )"
                R"(Instance=")" +
                std::to_string(i) +
                R"x(" Property="Present Value (85)" )x"
                R"(NumByte="4" Position=")" +
                std::to_string(4 * (i - 1)) + R"(" Mnemonic="point )" + std::to_string(1000 + i) +
                R"("/>)";
    }
    Write_File(dir / "BACnet_Master_Access.xml",
               "<BACnet_Master_Access><BACnet_Read>" + rows +
                   "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>");
    const auto pdf = Output_Dir / "long_tables.pdf";
    const auto r = Run_Cli({"report", dir.path().string(), "--out", pdf.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> pages = Pdf_Pages(pdf);
    // Each comparison adds 1 for a page that holds the text, so these count pages and not
    // occurrences.
    int table_pages = 0;
    int list_pages = 0;
    std::string all;
    for (const std::string& p : pages) {
        // The caption, then the column headers (which may wrap inside their cells).
        table_pages += p.find("BACnet Read (120 rows) N ") != std::string::npos;
        list_pages += p.find("Points List Dir") != std::string::npos;
        all += p + " ";
    }
    // One page would mean that the caption was printed only at the start of the table; a repeated
    // caption must show up on at least two.
    EXPECT_GE(table_pages, 2);
    EXPECT_GE(list_pages, 2);
    for (int i = 1; i <= 120; ++i) {
        const std::string m = "point " + std::to_string(1000 + i);
        EXPECT_NE(all.find(m + " "), std::string::npos) << m;
    }
}

TEST_F(Cli_Report, RowsAreNotCutByAPageBreak) {
    Need_Pdf();
    Temp_Dir dir;
    Write_File(dir / "ParGen.xml", "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type></Par_Gen>");
    // Mnemonics of one to four lines, so that page breaks fall inside rows.
    std::vector<std::string> mnemonics;
    std::string rows;
    for (int i = 1; i <= 90; ++i) {
        std::string m = "point " + std::to_string(1000 + i);
        // The phrase is added i % 4 + 1 times: once for row 4, twice for row 1, four times for row
        // 3. The changing heights keep page breaks from always falling between rows.
        for (int k = 0; k <= i % 4; ++k) {
            m += " with a long description";
        }
        mnemonics.push_back(m);
        rows += R"(<row Enable="Y" IP_Address_Slave_ID="10.0.0.1" Object_Type="Analog Input" )"
                R"(Instance=")" +
                std::to_string(i) + R"x(" Property="Present Value (85)" NumByte="4" Position=")x" +
                std::to_string(4 * (i - 1)) + R"(" Mnemonic=")" + m + R"("/>)";
    }
    Write_File(dir / "BACnet_Master_Access.xml",
               "<BACnet_Master_Access><BACnet_Read>" + rows +
                   "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>");
    const auto pdf = dir / "rows.pdf";
    ASSERT_EQ(Run_Cli({"report", dir.path().string(), "--out", pdf.string()}).status, 0);
    const std::vector<std::string> pages = Pdf_Pages(pdf);
    // Several pages are needed for the test to mean anything, since a table that fits on one page
    // has no break that could cut a row.
    ASSERT_GE(pages.size(), 6u);
    // Each row whole on one page, in its table and in the points list: its
    // last cells and all of its mnemonic in a row. (The text of a cell cut by
    // a page break is in the PDF on both pages, clipped, so the mnemonic alone
    // would not show a cut.)
    for (std::size_t i = 0; i < mnemonics.size(); ++i) {
        // The index counts from 0 while the rows count from 1, so the byte position is 4 * i here.
        // For i = 2 this looks for row 3, at position 8, with "point 1003" and four phrases.
        const std::string in_table = " 4 N " + std::to_string(4 * i) + " N N " + mnemonics[i] + " ";
        const std::string in_list = " Present Value (85) 1000 " + mnemonics[i] + " ";
        int table_pages = 0;
        int list_pages = 0;
        for (const std::string& p : pages) {
            table_pages += p.find(in_table) != std::string::npos;
            list_pages += p.find(in_list) != std::string::npos;
        }
        // A count of 0 means that the row's text was broken up, and 2 that the row was printed on
        // two pages.
        EXPECT_EQ(table_pages, 1) << in_table;
        EXPECT_EQ(list_pages, 1) << in_list;
    }
}

/// Every word of the column headers of the report's tables (the header cells
/// that carry a width), as written in the HTML.
std::vector<std::string> Header_Words(const std::string& html) {
    std::vector<std::string> words;
    const std::string open = "<th width=\"";
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const std::size_t text = html.find('>', at) + 1;
        const std::size_t end = html.find("</th>", text);
        std::string word;
        // The blank added at the end makes the loop store the last word too, since a word is
        // stored only when a blank follows it.
        for (const char c : html.substr(text, end - text) + " ") {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                // Words with an HTML entity are left out because the PDF shows the character
                // itself, so the two spellings would not match.
                if (word.find('&') == std::string::npos) {
                    words.push_back(word);
                }
                word.clear();
            }
        }
    }
    return words;
}

TEST_F(Cli_Report, ColumnHeadersBreakBetweenWordsOnly) {
    Need_Pdf();
    Temp_Dir dir;
    // The first round uses the English texts and the second the German ones, whose words have
    // other lengths and strain the column widths differently.
    for (const std::vector<std::string>& lang :
         {std::vector<std::string>{}, std::vector<std::string>{"--lang", German.string()}}) {
        std::vector<std::string> args{"report", Example.string(), "--out"};
        // Both outputs are made with the same arguments apart from the file name, so the words
        // taken from the HTML are those the PDF must show.
        const auto with = [&](const std::filesystem::path& out) {
            std::vector<std::string> a = args;
            a.push_back(out.string());
            a.insert(a.end(), lang.begin(), lang.end());
            return a;
        };
        ASSERT_EQ(Run_Cli(with(dir / "r.html")).status, 0);
        ASSERT_EQ(Run_Cli(with(dir / "r.pdf")).status, 0);
        const std::vector<std::string> words = Header_Words(Read_File(dir / "r.html"));
        // With no header cells found, the loop over the words would pass without checking
        // anything; this stops the test instead.
        ASSERT_GT(words.size(), 40u);
        // A blank at the start and after each page gives every word a blank on both sides, as the
        // search below expects.
        std::string all = " ";
        for (const std::string& p : Pdf_Pages(dir / "r.pdf")) {
            all += p + " ";
        }
        // A header cut inside a word ("Prio" over "rity") leaves neither half
        // a word of its own in the text.
        for (const std::string& w : words) {
            EXPECT_NE(all.find(" " + w + " "), std::string::npos) << w;
        }
    }
}

// These cases need no pdftotext, since no PDF is read back. A wrong extension, a missing --out and
// an unreadable checks file give 2; a missing folder or renderer gives 1.
TEST_F(Cli_Report, Refusals) {
    Temp_Dir dir;
    auto r = Run_Cli({"report", Example.string(), "--out", (dir / "r.txt").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(".pdf or an .html"), std::string::npos);
    EXPECT_EQ(Run_Cli({"report", Example.string()}).status, 2);
    EXPECT_EQ(
        Run_Cli({"report", (dir / "none").string(), "--out", (dir / "r.html").string()}).status, 1);
    r = Run_Cli({"report", Example.string(), "--out", (dir / "r.html").string(), "--checks",
                 (dir / "missing.csv").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.csv"), std::string::npos);
    // The checks file must be read before any output is written, so a failure leaves no report
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "r.html"));

    // This replaces the renderer path from SetUp with one that does not exist. The command must
    // say so and leave no PDF.
    setenv("KT30418_REPORT_PDF", (dir / "no-renderer").c_str(), 1);
    r = Run_Cli({"report", Example.string(), "--out", (dir / "r.pdf").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("PDF renderer"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "r.pdf"));
}

} // namespace
