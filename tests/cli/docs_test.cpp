// The manual page and the bash completion written from the tool's definitions.

#include "docs.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

using kt::test::Temp_Dir;
using kt::test::Write_File;

namespace {

/// Output of a shell command (the tests below start groff and bash).
std::string Output_Of(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return out;
    }
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) {
        out.append(buf.data(), n);
    }
    return out;
}

bool Have(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

/// The tool plus a command with awkward texts and a folder option, as a later
/// command could have.
void Add_Odd_Command(kt::cli::Tool& tool, std::string& into) {
    CLI::App& odd = tool.Add_Command("odd", ".starts with a dot, has a \\ and 'quotes'",
                                     {{0, "done"}, {1, "-1 is not a status"}},
                                     [](std::ostream&, std::ostream&) { return 0; });
    odd.add_option("--into", into, "-the folder")->type_name(kt::cli::Dir_Type);
}

} // namespace

TEST(Cli_Docs, ManPageShowsEveryCommandOptionAndStatus) {
    if (!Have("groff")) {
        GTEST_SKIP() << "groff is not installed";
    }
    kt::cli::Tool tool;
    std::string into;
    Add_Odd_Command(tool, into);
    Temp_Dir dir;
    Write_File(dir / "kt30418-cli.1", kt::cli::Man_Page(tool));
    // Wide lines so that no text is broken; warnings of groff go to the output too.
    const std::string shown = Output_Of("groff -man -Tutf8 -P-cbou -rLL=1000n -ww " +
                                        (dir / "kt30418-cli.1").string() + " 2>&1");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.find("warning"), std::string::npos) << shown;

    for (const auto& c : tool.Commands()) {
        std::string usage = tool.Usage(c.app);
        usage = usage.substr(usage.find("kt30418-cli"));
        usage.pop_back();
        EXPECT_NE(shown.find(usage), std::string::npos) << usage << "\n" << shown;
        EXPECT_NE(shown.find(c.app->get_description()), std::string::npos)
            << c.app->get_description();
        for (const CLI::Option* o : c.app->get_options()) {
            const std::string name = o->get_name(true);
            if (o->check_lname("help") || o->check_lname("version")) {
                // Named once for all commands.
                EXPECT_NE(shown.find("Every command takes --help"), std::string::npos);
            } else {
                EXPECT_NE(shown.find(name), std::string::npos) << name;
                EXPECT_NE(shown.find(o->get_description()), std::string::npos) << name;
            }
        }
        for (const kt::cli::Exit_Doc& s : c.statuses) {
            EXPECT_NE(shown.find(std::to_string(s.status) + "   " + s.meaning), std::string::npos)
                << s.meaning;
        }
    }
    // Minus signs are written as such, so that searching the page for an option
    // finds it (a bare "-" may be shown as a hyphen).
    EXPECT_NE(kt::cli::Man_Page(tool).find("\\-\\-index"), std::string::npos);
}

TEST(Cli_Docs, BashCompletionFollowsTheDefinitions) {
    if (!Have("bash")) {
        GTEST_SKIP() << "bash is not installed";
    }
    kt::cli::Tool tool;
    std::string into;
    Add_Odd_Command(tool, into);
    Temp_Dir dir;
    Write_File(dir / "completion.bash", kt::cli::Bash_Completion(tool));
    Write_File(dir / "a.csv", "");
    std::filesystem::create_directory(dir / "adir");
    // Completes the words of $1 (a trailing blank starts a new, empty word).
    Write_File(dir / "complete.sh", "source ./completion.bash\n"
                                    "read -ra COMP_WORDS <<<\"$1\"\n"
                                    "[[ $1 == *' ' ]] && COMP_WORDS+=('')\n"
                                    "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                    "_kt30418_cli\n"
                                    "echo \"${COMPREPLY[*]}\"\n");
    struct Case {
        std::string line;
        std::string words;
    };
    const Case cases[] = {
        {"kt30418-cli ", "compile validate resave map points report inspect import-ede discover "
                         "read-objects check-devices mib eds gsd profinet-name texts odd help --help "
                         "-h --version"},
        {"kt30418-cli te", "texts"},
        {"kt30418-cli help im", "import-ede"},
        {"kt30418-cli texts --l", "--lang"},
        {"kt30418-cli texts --lang a", "a.csv adir"},
        {"kt30418-cli texts --index ", ""},
        {"kt30418-cli compile a", "adir"},
        {"kt30418-cli inspect a", "a.csv adir"},
        {"kt30418-cli inspect --j", "--json"},
        {"kt30418-cli import-ede a.csv adir --no", "--no-read --no-write"},
        {"kt30418-cli import-ede a.csv adir --device ", ""},
        {"kt30418-cli odd --into a", "adir"},
        {"kt30418-cli unknown --", ""},
    };
    for (const Case& c : cases) {
        const std::string got =
            Output_Of("cd '" + dir.path().string() + "' && bash complete.sh '" + c.line + "' 2>&1");
        EXPECT_EQ(got, c.words + "\n") << "[" << c.line << "]";
    }
}
