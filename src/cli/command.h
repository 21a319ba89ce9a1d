#pragma once
// The headless command-line tool, on CLI11. Every command is one cmd_*.cpp file
// with a Define_<name>(Tool&) function that declares its subcommand (options,
// positional arguments, checks, help text, exit statuses) and the function that
// runs it; command_list.h names every command in one list. The help, the manual
// page and the shell completion are all read from these definitions.

#include <CLI/CLI.hpp>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kt::cli {

/// Exit statuses shared by every command.
enum Exit_Status : int {
    Exit_Ok = 0,
    Exit_Failure = 1,
    Exit_Usage = 2,
};

inline constexpr const char* Tool_Name = "kt30418-cli";

using Args = std::vector<std::string>;

/// Runs a parsed command; its options and positionals are already in the
/// variables the definition bound them to.
using Run_Fn = std::function<int(std::ostream& out, std::ostream& err)>;

/// One exit status of a command and what it means, shown in its help.
struct Exit_Doc {
    int status;
    std::string meaning;
};

/// The tool: the top-level CLI11 app with one subcommand per command. It is built
/// afresh for each run, so that nothing parsed stays behind.
class Tool {
public:
    struct Command {
        CLI::App* app;
        std::vector<Exit_Doc> statuses;
        Run_Fn run;
    };

    /// The tool with every command of the list.
    Tool();
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    /// Adds a command: `summary` is its line in the tool's help (and the start of
    /// its own). The statuses go into its help; status 2 (bad arguments) is added
    /// when the command does not document it itself. Bind options and positionals
    /// to the returned subcommand, into variables the run function shares (e.g.
    /// through a std::shared_ptr it captures).
    CLI::App& Add_Command(const std::string& name, const std::string& summary,
                          std::vector<Exit_Doc> statuses, Run_Fn run);

    /// Parses the arguments (argv without the program name) and runs the command.
    int Run(const Args& args, std::ostream& out, std::ostream& err);

    const CLI::App& App() const { return *app_; }
    const std::vector<Command>& Commands() const { return commands_; }

    /// The usage line of a command (or of the tool for nullptr), as help shows it.
    std::string Usage(const CLI::App* command) const;

private:
    /// Runs a command with the built-in texts loaded and its output escaped
    /// (control characters written out); an exception it lets escape ends it
    /// with a message and status 1.
    int Run_Command(const Command& c, std::ostream& out, std::ostream& err);

    std::shared_ptr<CLI::Formatter> formatter_;
    std::unique_ptr<CLI::App> app_;
    std::vector<Command> commands_;
};

/// Runs the tool with the given arguments (argv without the program name).
int Run(const Args& args, std::ostream& out, std::ostream& err);

/// Version text that every `--version` prints.
std::string Version_Text();

// Checks that commands attach to their options, beside CLI11's own
// (CLI::ExistingFile, CLI::ExistingDirectory, CLI::IsMember, ...).

/// A whole number, read as every number of the program is (decimal, or hex behind
/// "$", "x", "X", "0x", "0X"; leading blanks allowed), from `low` to `high`.
CLI::Validator Number_In_Range(int low, int high);

/// The value of an option that passed Number_In_Range.
int Number_Value(const std::string& text);

// Type names that the manual page and the shell completion read: an option or
// positional of type File_Type completes file names, of type Dir_Type folders.
inline constexpr const char* File_Type = "FILE";
inline constexpr const char* Dir_Type = "DIR";

/// Fills the text table with the built-in texts when it is still empty, so that
/// messages read as the windows show them.
void Ensure_Texts();

} // namespace kt::cli
