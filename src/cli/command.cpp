/*
 * Builds the command-line tool, parses its arguments and runs the chosen command. The Tool
 * constructor sets up the CLI11 app and calls the Define functions of the command list, which
 * register a callback through Add_Command. Tool::Run answers help, version and usage errors itself
 * and otherwise passes the selected entry to Run_Command. That method escapes control characters
 * in both streams and turns exceptions into one message and Exit_Failure.
 */
#include "command.h"

#include "command_list.h"
#include "common/convert.h"
#include "common/text.h"
#include "options/version_check.h"
#include "texts/text_table.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <new>
#include <ostream>
#include <streambuf>

namespace kt::cli {

// Declares one function per listed command: the name texts becomes void Define_texts(Tool& tool).
// The constructor expands the same list into calls, so a listed command without a definition fails
// to link.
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

/// Passes text on to another stream buffer with its control characters written
/// out (Escape_Control_Characters), so that names from files and devices never
/// reach the terminal as escape sequences. Tab, line feed and a carriage return
/// right before a line feed (a CR LF line end) pass unchanged.
class Escaping_Buffer : public std::streambuf {
public:
    // The target is not owned and must outlive this buffer, because even the destructor may write
    // to it.
    explicit Escaping_Buffer(std::streambuf* target) : target_(target) {}
    Escaping_Buffer(const Escaping_Buffer&) = delete;
    Escaping_Buffer& operator=(const Escaping_Buffer&) = delete;
    ~Escaping_Buffer() override { Finish(); }

    /// Writes a byte held back at the very end.
    void Finish() {
        // No byte will follow, so the held one is escaped by itself. Clearing it makes a second
        // call, such as the destructor's, do nothing.
        if (held_) {
            const std::string last = Escape_Control_Characters(std::string_view(&held_, 1));
            target_->sputn(last.data(), static_cast<std::streamsize>(last.size()));
            held_ = 0;
        }
    }

protected:
    // No put area is ever set, so single characters arrive here and take the same path as longer
    // writes, including the handling of a held byte.
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) {
            return traits_type::not_eof(ch);
        }
        const char c = traits_type::to_char_type(ch);
        xsputn(&c, 1);
        return ch;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::string_view text(s, static_cast<std::size_t>(n));
        // Declared outside the block because text may point into it until the end of the method.
        std::string joined;
        // For "a\r" followed by "\nb", the first call writes "a" and holds the carriage return;
        // the second joins them to "\r\nb", so the line end is seen whole.
        if (held_) {
            joined.reserve(text.size() + 1);
            joined += held_;
            joined.append(text);
            text = joined;
            held_ = 0;
        }
        // A lead byte of U+0080..U+009F, or a carriage return, at the end waits for
        // the byte after it.
        if (!text.empty() && (static_cast<unsigned char>(text.back()) == 0xC2 || text.back() == '\r')) {
            // One byte of storage is enough, since both sequences that can be split here are two
            // bytes long.
            held_ = text.back();
            text.remove_suffix(1);
        }
        // Plain text goes straight through without a second string. The byte 0xC2 also begins
        // ordinary characters, such as the degree sign (C2 B0), so it only sends the text to the
        // escaping function, which sees the byte after it.
        const bool plain = std::none_of(text.begin(), text.end(), [](char ch) {
            const auto u = static_cast<unsigned char>(ch);
            return (Is_Control_Byte(u) && u != '\t' && u != '\n') || u == 0xC2;
        });
        if (plain) {
            target_->sputn(text.data(), static_cast<std::streamsize>(text.size()));
        } else {
            const std::string escaped = Escape_Control_Characters(text);
            target_->sputn(escaped.data(), static_cast<std::streamsize>(escaped.size()));
        }
        // Reports the caller's count, not the bytes passed on: escaping and holding back change
        // that number, and a different result would make the stream set its badbit.
        return n;
    }

    // A held byte stays held during a flush, since its successor may still come; the next write or
    // Finish releases it.
    int sync() override { return target_->pubsync(); }

private:
    std::streambuf* target_;
    // Zero can serve as the marker because only 0xC2 and a carriage return are ever held.
    char held_ = 0; // 0 when nothing is held back
};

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
    // Parsing fails unless exactly one command is given.
    app_->require_subcommand(1);

#define KT_DEFINE_COMMAND(name) Define_##name(*this);
    // Must follow the setup above: a CLI11 subcommand takes over its parent's formatter when it is
    // created.
    KT_CLI_COMMANDS(KT_DEFINE_COMMAND)
#undef KT_DEFINE_COMMAND
}

// Creates the subcommand and the entry that Run later looks up. The app owns the subcommand, so
// the caller can add its options through the returned reference.
CLI::App& Tool::Add_Command(const std::string& name, const std::string& summary,
                            std::vector<Exit_Doc> statuses, Run_Fn run) {
    CLI::App* command = app_->add_subcommand(name, summary);
    command->set_version_flag("--version", Version_Text(), "Print the version and exit");
    // Wrong arguments are possible for every command, so a command that does not describe
    // Exit_Usage gets a standard line, sorted into place by status number. A command's own wording
    // is kept.
    const bool has_usage = std::any_of(statuses.begin(), statuses.end(),
                                       [](const Exit_Doc& s) { return s.status == Exit_Usage; });
    if (!has_usage) {
        statuses.push_back({Exit_Usage, "bad arguments (unknown option, missing argument)"});
        std::sort(statuses.begin(), statuses.end(),
                  [](const Exit_Doc& a, const Exit_Doc& b) { return a.status < b.status; });
    }
    // Must come before the next line, which moves statuses away.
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
        // "help texts" becomes "texts --help", and "help" alone becomes "--help", so words is
        // never empty afterwards.
        words.erase(words.begin());
        words.push_back("--help");
    }
    // Taken only after the rewriting, which would invalidate a reference into words.
    const std::string& first = words.front();

    // The vector form of CLI11's parse takes its words from the back, so they must be in reverse
    // order.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        app_->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CLI11 passes this on to a selected subcommand, so "texts --help" shows the help of that
        // command.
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
        // With no command selected, a first word that is not an option must be a wrong command
        // name. When neither this nor a leftover word explains the error, CLI11's own message
        // stays.
        if (!command && !first.empty() && first.front() != '-') {
            what = "unknown command '" + first + "'";
        } else if (!command || dynamic_cast<const CLI::ExtrasError*>(&e)) {
            // Name the first word nobody took, as an option or as an argument.
            const std::vector<std::string> extras = app_->remaining(true);
            if (!extras.empty()) {
                const std::string& word = extras.front();
                // A lone "-" counts as an argument, hence the length test.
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
        // Entries are matched by the address of the subcommand, not by name.
        if (!selected.empty() && c.app == selected.front()) {
            return Run_Command(c, out, err);
        }
    }
    err << app_->help();
    return Exit_Usage;
}

int Tool::Run_Command(const Command& c, std::ostream& out, std::ostream& err) {
    // Messages name what failed in the words of the text table.
    Ensure_Texts();
    Escaping_Buffer out_buffer(out.rdbuf());
    Escaping_Buffer err_buffer(err.rdbuf());
    // Declared after the buffers, so the streams are destroyed before the buffers they use.
    std::ostream escaped_out(&out_buffer);
    std::ostream escaped_err(&err_buffer);
    const std::string name = std::string(Tool_Name) + " " + c.app->get_name();
    int status = Exit_Failure;
    // No command ends the program on an exception: whatever escapes a command
    // becomes its one message.
    try {
        status = c.run(escaped_out, escaped_err);
    } catch (const std::bad_alloc&) {
        escaped_err << name << ": not enough memory to complete the command\n";
        status = Exit_Failure;
    } catch (const std::filesystem::filesystem_error& e) {
        // This handler and the one for bad_alloc must stand before std::exception, their base
        // class, which would otherwise catch both.
        std::string what = e.code().message();
        if (!e.path1().empty()) {
            what += ": \"" + e.path1().string() + "\"";
        }
        escaped_err << name << ": " << what << "\n";
        status = Exit_Failure;
    } catch (const std::exception& e) {
        escaped_err << name << ": " << e.what() << "\n";
        status = Exit_Failure;
    } catch (...) {
        escaped_err << name << ": the command failed for a reason it could not name\n";
        status = Exit_Failure;
    }
    escaped_out.flush();
    escaped_err.flush();
    out_buffer.Finish();
    err_buffer.Finish();
    return status;
}

// Each call builds a new Tool, so no parsed options carry over, while the text table is shared by
// the process.
int Run(const Args& args, std::ostream& out, std::ostream& err) {
    Tool tool;
    return tool.Run(args, out, err);
}

// Both bounds are inclusive. CLI11 reads an empty result as success and any other as the error
// message, so with 0..10 the text "10" passes and "11" is refused.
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

// Text that does not convert gives 0, which cannot be told from a real "0"; attach Number_In_Range
// to the option first.
int Number_Value(const std::string& text) {
    return Try_Str_To_Int(text).value_or(0);
}

// A filled table is left alone, so texts from a language file loaded earlier stay in place.
void Ensure_Texts() {
    if (Texts().Size() == 0) {
        Texts().Load_Default_Texts();
    }
}

} // namespace kt::cli
