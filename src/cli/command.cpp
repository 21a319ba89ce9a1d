#include "command.h"

#include <algorithm>
#include <ostream>

namespace kt::cli {

namespace {
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

void Print_Help(std::ostream& out) {
    out << "Usage: kt30418-cli COMMAND [ARGS...]\n\n"
           "Headless tool of the KT30418 configurator (BACnet master / Modbus slave).\n\n"
           "Commands:\n";
    std::vector<Command> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const Command& c : sorted) {
        out << "  " << c.usage << "\n      " << c.summary << "\n";
    }
    out << "\nRun 'kt30418-cli help' or '--help' to see this list.\n";
}
} // namespace

void Register_Command(const Command& command) {
    Registry().push_back(command);
}

const std::vector<Command>& Commands() {
    return Registry();
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        Print_Help(err);
        return Exit_Usage;
    }
    const std::string& name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        Print_Help(out);
        return Exit_Ok;
    }
    for (const Command& c : Registry()) {
        if (c.name == name) {
            return c.run(Args(args.begin() + 1, args.end()), out, err);
        }
    }
    err << "kt30418-cli: unknown command '" << name << "'\n";
    Print_Help(err);
    return Exit_Usage;
}

} // namespace kt::cli
