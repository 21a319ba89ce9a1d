/*
 * Runs the texts command and checks its outcomes: the full listing, a single entry picked with
 * --index, a language file given with --lang, and refusal. Run_Cli returns the status together
 * with the text of stdout and stderr, so a test can tell which stream a message went to. An entry
 * prints as its index, a tab and the quoted text.
 */
#include "cli_run.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using kt::test::Fixture;

using kt::test::Run_Cli;
using Result = kt::test::Cli_Result;

namespace {

TEST(Cli_Texts, PrintsEveryEntryWithVisibleBlanks) {
    const Result r = Run_Cli({"texts"});
    ASSERT_EQ(r.status, kt::cli::Exit_Ok) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // The part before the tab must equal the running count, so indexes start at 0 without
        // gaps. An entry holding a raw line feed would spill into a second line and fail here.
        EXPECT_EQ(line.substr(0, line.find('\t')), std::to_string(count));
        ++count;
    }
    EXPECT_EQ(count, 2700);
    // The leading line feed ties each match to the start of a line; without it, 18 would also
    // match inside 2618.
    for (const char* expected : {
             "\n18\t\"Error! Project not Valid\"\n",
             "\n306\t\" / \"\n",
             "\n46\t\" \"\n",
             "\n2401\t\"Error in the Copy values!!! Copy a valid row before Paste it\"\n",
             "\n1619\t\"Error in ByteOUT! The same byte of BACnet Master is used in two bytes "
             "DeviceNet\"\n",
         }) {
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected;
    }
}

TEST(Cli_Texts, OneEntryAndLanguageFile) {
    struct Case {
        kt::cli::Args args;
        std::string out;
    };
    // The order counts: the last case proves something because --lang runs come before it. C3 A9
    // is é in UTF-8.
    const Case cases[] = {
        {{"texts", "--index", "306"}, "306\t\" / \"\n"},
        {{"texts", "--index", "0"}, "0\t\"Begin\"\n"},
        {{"texts", "--lang", Fixture("texts/cp1252.lng").string(), "--index", "18"},
         "18\t\"Erreur! Projet non valid\xC3\xA9\"\n"},
        {{"texts", "--index", "306", "--lang", Fixture("texts/utf16le.lng").string()},
         "306\t\" - \"\n"},
        // a language file of an earlier run does not stay applied
        {{"texts", "--index", "18"}, "18\t\"Error! Project not Valid\"\n"},
    };
    for (const Case& c : cases) {
        const Result r = Run_Cli(c.args);
        EXPECT_EQ(r.status, kt::cli::Exit_Ok) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(Cli_Texts, RefusesBadArgumentsAndUnreadableFiles) {
    const Result missing = Run_Cli({"texts", "--lang", "/nonexistent/Klingon.lng"});
    EXPECT_EQ(missing.status, kt::cli::Exit_Failure);
    EXPECT_NE(missing.err.find("Klingon.lng"), std::string::npos);
    EXPECT_TRUE(missing.out.empty());
    // 2700 is one past the last index.
    for (const kt::cli::Args& args :
         {kt::cli::Args{"texts", "--index", "2700"}, kt::cli::Args{"texts", "--index", "x"},
          kt::cli::Args{"texts", "--index"}, kt::cli::Args{"texts", "extra"}}) {
        const Result r = Run_Cli(args);
        EXPECT_EQ(r.status, kt::cli::Exit_Usage) << args.back();
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
}

} // namespace
