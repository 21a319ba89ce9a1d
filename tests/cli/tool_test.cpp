// What every command of the tool shares: argument errors, help, version and the
// reading of numbers.

#include "cli_run.h"

#include "options/version_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <string>

using kt::test::Run_Cli;
using Result = kt::test::Cli_Result;

namespace {

// Splits text at line feeds. A final line feed adds no empty element, so "a\nb\n" gives two lines,
// while "a\n\n" gives "a" and an empty one; empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // On a last line without a line feed, end is npos and the count becomes huge; substr cuts
        // it to what is left. The break below is then needed, because npos + 1 wraps to 0 and the
        // split would start again from the top.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

} // namespace

TEST(Cli_Tool, BadArgumentsGiveOneLineTheUsageAndStatus2) {
    struct Case {
        kt::cli::Args args;
        std::string line;  // the whole first line of stderr
        // Compared as a prefix, so a case can give the whole usage line or just enough to show
        // which command's usage was printed.
        std::string usage; // the start of the second
    };
    const Case cases[] = {
        {{"compile"},
         "kt30418-cli compile: PROJECT_DIR is required",
         "Usage: kt30418-cli compile [OPTIONS] PROJECT_DIR"},
        {{"compile", "a", "b"},
         "kt30418-cli compile: unexpected argument 'b'",
         "Usage: kt30418-cli compile"},
        {{"inspect", "--bogus", "f.bin"},
         "kt30418-cli inspect: unknown option --bogus",
         "Usage: kt30418-cli inspect"},
        {{"validate", "--json", "dir"},
         "kt30418-cli validate: unknown option --json",
         "Usage: kt30418-cli validate"},
        {{"texts", "--index"},
         "kt30418-cli texts: --index: 1 required N:0..2699 missing",
         "Usage: kt30418-cli texts"},
        {{"texts", "--index", "2700"},
         "kt30418-cli texts: --index: must be a number from 0 to 2699, not '2700'",
         "Usage: kt30418-cli texts"},
        {{"import-ede", "objects.csv", "dir"},
         "kt30418-cli import-ede: --device is required",
         "Usage: kt30418-cli import-ede [OPTIONS] EDE_FILE [PROJECT_DIR]"},
        {{"import-ede", "objects.csv", "--device", "5"},
         "kt30418-cli import-ede: PROJECT_DIR is required",
         "Usage: kt30418-cli import-ede"},
        {{"frobnicate", "x"},
         "kt30418-cli: unknown command 'frobnicate'",
         "Usage: kt30418-cli [OPTIONS] COMMAND"},
        {{"--bogus"}, "kt30418-cli: unknown option --bogus", "Usage: kt30418-cli [OPTIONS]"},
    };
    for (const Case& c : cases) {
        const Result r = Run_Cli(c.args);
        EXPECT_EQ(r.status, kt::cli::Exit_Usage) << c.line;
        EXPECT_EQ(r.out, "") << c.line;
        const auto lines = Lines(r.err);
        // An ASSERT, because both lines are indexed next. It also keeps the error output to
        // exactly two lines, so a full help text after the message would fail.
        ASSERT_EQ(lines.size(), 2u) << r.err;
        EXPECT_EQ(lines[0], c.line);
        EXPECT_TRUE(lines[1].starts_with(c.usage)) << lines[1];
    }
}

TEST(Cli_Tool, EveryCommandHasHelpWithItsStatusesAndVersion) {
    // The command list is taken from the tool itself, so a newly added command is checked by this
    // loop without a change here.
    const kt::cli::Tool tool;
    const std::string version = "kt30418-cli " + std::string(kt::Program_Version) + "\n";
    const Result top = Run_Cli({"--help"});
    EXPECT_EQ(top.status, kt::cli::Exit_Ok);
    EXPECT_EQ(Run_Cli({"help"}).out, top.out);
    EXPECT_EQ(Run_Cli({"--version"}).out, version);
    // No arguments at all is a usage error, unlike an explicit request for help.
    EXPECT_EQ(Run_Cli({}).status, kt::cli::Exit_Usage);

    // With an empty list the loop would check nothing and the test would still pass.
    ASSERT_FALSE(tool.Commands().empty());
    for (const auto& c : tool.Commands()) {
        const std::string name = c.app->get_name();
        // The line feed, indent and trailing blank make this match a command's own entry in the
        // list, not its name inside a description or as the start of a longer name.
        EXPECT_NE(top.out.find("\n  " + name + " "), std::string::npos) << name;

        const Result help = Run_Cli({name, "--help"});
        EXPECT_EQ(help.status, kt::cli::Exit_Ok) << name;
        EXPECT_EQ(help.err, "") << name;
        EXPECT_NE(help.out.find("Usage: kt30418-cli " + name), std::string::npos) << help.out;
        // Every command documents success, failure and bad arguments at least.
        for (int status : {0, 1, 2}) {
            EXPECT_TRUE(std::any_of(c.statuses.begin(), c.statuses.end(),
                                    [&](const kt::cli::Exit_Doc& s) { return s.status == status; }))
                << name << " " << status;
        }
        for (const kt::cli::Exit_Doc& s : c.statuses) {
            // Each documented status needs its own help line, such as two blanks, 0, two blanks
            // and the meaning. A meaning wrapped over two lines would not be found.
            const std::string line = "\n  " + std::to_string(s.status) + "  " + s.meaning + "\n";
            EXPECT_NE(help.out.find(line), std::string::npos) << name << line;
        }
        EXPECT_EQ(Run_Cli({"help", name}).out, help.out) << name;
        // --help wins over arguments that are missing or wrong.
        EXPECT_EQ(Run_Cli({name, "--no-such-option", "--help"}).status, kt::cli::Exit_Ok) << name;

        const Result v = Run_Cli({name, "--version"});
        EXPECT_EQ(v.status, kt::cli::Exit_Ok) << name;
        EXPECT_EQ(v.out, version) << name;
    }
}

TEST(Cli_Tool, NumbersAreReadAsEverywhereInTheProgram) {
    // A CLI11 validator returns an empty string when it accepts the text and an error message when
    // it refuses it, which is why error.empty() below stands for success.
    const CLI::Validator check = kt::cli::Number_In_Range(0, 2699);
    struct Case {
        std::string text;
        std::optional<int> value; // empty: refused
    };
    // The prefixes $, 0x and X mark hexadecimal: 132 is 1*256 + 3*16 + 2 = 306. Leading blanks are
    // skipped but a trailing blank is refused, and both ends of the range, 0 and 2699, are
    // accepted.
    const Case cases[] = {
        {"306", 306},   {"$132", 306}, {"0x132", 306}, {"X132", 306}, {"  7", 7}, {"0", 0},
        {"2699", 2699}, {"2700", {}},  {"-1", {}},     {"x", {}},     {"", {}},   {"7 ", {}},
    };
    for (const Case& c : cases) {
        // A validator may rewrite the string it is given, so it works on a copy and c.text stays
        // as written for Number_Value and the messages.
        std::string text = c.text;
        const std::string error = check(text);
        EXPECT_EQ(error.empty(), c.value.has_value()) << "'" << c.text << "': " << error;
        if (c.value) {
            EXPECT_EQ(kt::cli::Number_Value(c.text), *c.value) << c.text;
        }
    }
    // The same notation must pass through the whole command line: $132 picks entry 306.
    EXPECT_EQ(Run_Cli({"texts", "--index", "$132"}).out, "306\t\" / \"\n");
}
