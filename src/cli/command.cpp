#include "command.h"

#include "command_list.h"
#include "common/convert.h"
#include "options/version_check.h"
#include "texts/text_table.h"

#include <algorithm>
#include <new>
#include <ostream>

namespace kt::cli {

#define KT_DECLARE_COMMAND(name) void Define_##name(Tool& tool);
KT_CLI_COMMANDS(KT_DECLARE_COMMAND)
#undef KT_DECLARE_COMMAND

namespace {

std::string Status_Footer(const std::vector<Exit_Doc>& statuses) {
    std::string text = "Exit status:\n";
    for (const Exit_Doc& s : statuses) {
        text += "  " + std::to_string(s.status) + "  " + s.meaning + "\n";
    }
    return text;
}

} // namespace

std::string Version_Text() {
    return std::string(Tool_Name) + " " + Program_Version;
}

Tool::Tool()
    : formatter_(std::make_shared<CLI::Formatter>()),
      app_(std::make_unique<CLI::App>(
          "Headless tool of the KT30418 configurator (BACnet master / Modbus slave).", Tool_Name)) {
    formatter_->column_width(34);
    formatter_->label("SUBCOMMAND", "COMMAND");
    formatter_->label("Subcommands", "Commands");
    app_->formatter(formatter_);
    app_->set_version_flag("--version", Version_Text(), "Print the version and exit");
    app_->footer("'kt30418-cli COMMAND --help' (or 'kt30418-cli help COMMAND') shows the options "
                 "and the exit statuses of a command.");
    app_->require_subcommand(1);

#define KT_DEFINE_COMMAND(name) Define_##name(*this);
    KT_CLI_COMMANDS(KT_DEFINE_COMMAND)
#undef KT_DEFINE_COMMAND
}

CLI::App& Tool::Add_Command(const std::string& name, const std::string& summary,
                            std::vector<Exit_Doc> statuses, Run_Fn run) {
    CLI::App* command = app_->add_subcommand(name, summary);
    command->set_version_flag("--version", Version_Text(), "Print the version and exit");
    const bool has_usage = std::any_of(statuses.begin(), statuses.end(),
                                       [](const Exit_Doc& s) { return s.status == Exit_Usage; });
    if (!has_usage) {
        statuses.push_back({Exit_Usage, "bad arguments (unknown option, missing argument)"});
        std::sort(statuses.begin(), statuses.end(),
                  [](const Exit_Doc& a, const Exit_Doc& b) { return a.status < b.status; });
    }
    command->footer(Status_Footer(statuses));
    commands_.push_back({command, std::move(statuses), std::move(run)});
    return *command;
}

std::string Tool::Usage(const CLI::App* command) const {
    const std::string name =
        command ? std::string(Tool_Name) + " " + command->get_name() : std::string(Tool_Name);
    std::string usage = formatter_->make_usage(command ? command : app_.get(), name);
    // The formatter ends the line with a blank line of its own.
    while (!usage.empty() && usage.back() == '\n') {
        usage.pop_back();
    }
    return usage + "\n";
}

int Tool::Run(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << app_->help();
        return Exit_Usage;
    }
    Args words = args;
    // "help" and "help COMMAND" are another way to ask for --help.
    if (words.front() == "help") {
        words.erase(words.begin());
        words.push_back("--help");
    }
    const std::string& first = words.front();

    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        app_->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app_->help();
        return Exit_Ok;
    } catch (const CLI::CallForAllHelp&) {
        out << app_->help("", CLI::AppFormatMode::All);
        return Exit_Ok;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << "\n";
        return Exit_Ok;
    } catch (const CLI::ParseError& e) {
        const auto selected = app_->get_subcommands();
        const CLI::App* command = selected.empty() ? nullptr : selected.front();
        std::string what = e.what();
        if (!command && !first.empty() && first.front() != '-') {
            what = "unknown command '" + first + "'";
        } else if (!command || dynamic_cast<const CLI::ExtrasError*>(&e)) {
            // Name the first word nobody took, as an option or as an argument.
            const std::vector<std::string> extras = app_->remaining(true);
            if (!extras.empty()) {
                const std::string& word = extras.front();
                what = word.size() > 1 && word.front() == '-'
                           ? "unknown option " + word
                           : "unexpected argument '" + word + "'";
            }
        }
        err << Tool_Name << (command ? " " + command->get_name() : std::string()) << ": " << what
            << "\n"
            << Usage(command);
        return Exit_Usage;
    }
    const auto selected = app_->get_subcommands();
    for (const Command& c : commands_) {
        if (!selected.empty() && c.app == selected.front()) {
            try {
                return c.run(out, err);
            } catch (const std::bad_alloc&) {
                err << Tool_Name << " " << c.app->get_name()
                    << ": not enough memory to complete the command\n";
                return Exit_Failure;
            }
        }
    }
    err << app_->help();
    return Exit_Usage;
}

int Run(const Args& args, std::ostream& out, std::ostream& err) {
    Tool tool;
    return tool.Run(args, out, err);
}

CLI::Validator Number_In_Range(int low, int high) {
    const std::string range = std::to_string(low) + ".." + std::to_string(high);
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            const auto value = Try_Str_To_Int(text);
            if (value && *value >= low && *value <= high) {
                return {};
            }
            return "must be a number from " + std::to_string(low) + " to " + std::to_string(high) +
                   ", not '" + text + "'";
        },
        range, "Number_In_Range");
}

int Number_Value(const std::string& text) {
    return Try_Str_To_Int(text).value_or(0);
}

void Ensure_Texts() {
    if (Texts().Size() == 0) {
        Texts().Load_Default_Texts();
    }
}

} // namespace kt::cli
