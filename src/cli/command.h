#pragma once
// The headless command-line tool: each command registers itself once, with a
// name, a usage line and a function that writes to the given streams.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kt::cli {

/// Exit statuses shared by every command.
enum Exit_Status : int {
    Exit_Ok = 0,
    Exit_Failure = 1,
    Exit_Usage = 2,
};

using Args = std::vector<std::string>;
using Command_Fn = int (*)(const Args& args, std::ostream& out, std::ostream& err);

struct Command {
    std::string_view name;
    std::string_view usage;   // e.g. "texts [--lang FILE]"
    std::string_view summary; // one line for --help
    Command_Fn run;
};

void Register_Command(const Command& command);
const std::vector<Command>& Commands();

/// Runs the tool with the given arguments (argv without the program name).
int Run(const Args& args, std::ostream& out, std::ostream& err);

/// Registers a command from a static object in the command's own source file.
struct Registrar {
    explicit Registrar(const Command& command) { Register_Command(command); }
};

} // namespace kt::cli
