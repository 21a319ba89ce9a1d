/*
 * Generates two texts from the command definitions: a troff manual page and a bash completion
 * script. Both walk the tool's commands and sort their options into positionals and named options
 * with the same helpers, so a new option appears in both without a change here. Text for the page
 * goes through the troff escaping, and word lists for the script through shell quoting. Nothing is
 * written to disk here; the callers receive strings.
 */
#include "docs.h"

#include "options/version_check.h"

#include <algorithm>

namespace kt::cli {

namespace {

/// --help and --version, which every command has; the page names them once.
bool Is_Common(const CLI::Option* o) {
    // CLI11 keeps long names without their leading dashes, hence "help" and not "--help".
    const auto& names = o->get_lnames();
    return std::find(names.begin(), names.end(), "help") != names.end() ||
           std::find(names.begin(), names.end(), "version") != names.end();
}

// An option that can take no value at all is a flag; it shows no type in the page and needs no
// value completion in the script.
bool Is_Flag(const CLI::Option* o) {
    return o->get_items_expected_max() == 0;
}

/// The type name without the description of its checks ("N:0..9" -> "N").
std::string Base_Type(const CLI::Option* o) {
    const std::string type = o->get_type_name();
    // Without a colon, find gives npos and substr keeps the whole name.
    return type.substr(0, type.find(':'));
}

// Lists either the positionals or the named options, without --help and --version. An option that
// has both a dashed name and a positional name counts as named.
std::vector<const CLI::Option*> Own_Options(const CLI::App& app, bool positional) {
    return app.get_options([positional](const CLI::Option* o) {
        return !Is_Common(o) && o->nonpositional() != positional;
    });
}

// ---- troff ----

/// Text as troff reads it literally: backslashes and minus signs escaped, and no
/// line starting with a control character.
std::string Roff(std::string_view text) {
    std::string out;
    bool line_start = true;
    for (char c : text) {
        if (line_start && (c == '.' || c == '\'')) {
            // The zero-width \& keeps a leading dot or quote from being read as a troff request,
            // so "a\n.b" becomes "a\n\&.b".
            out += "\\&";
        }
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
        // Set after each character, so the guard applies again behind every newline within the
        // text.
        line_start = c == '\n';
    }
    return out;
}

// Escapes the text before adding the font codes; passing the result through Roff again would turn
// those codes into visible backslashes.
std::string Bold(std::string_view text) {
    return "\\fB" + Roff(text) + "\\fR";
}

std::string Italic(std::string_view text) {
    return "\\fI" + Roff(text) + "\\fR";
}

// Builds a heading such as "-o, --out FILE", short names first. The type name is kept whole here,
// including the description of its checks, which the completion cuts off.
std::string Option_Term(const CLI::Option* o) {
    std::string term;
    for (const std::string& s : o->get_snames()) {
        term += (term.empty() ? "" : ", ") + Bold("-" + s);
    }
    for (const std::string& l : o->get_lnames()) {
        term += (term.empty() ? "" : ", ") + Bold("--" + l);
    }
    if (!Is_Flag(o)) {
        term += " " + Italic(o->get_type_name());
    }
    return term;
}

std::string Usage_Text(const Tool& tool, const CLI::App* command) {
    std::string usage = tool.Usage(command);
    const std::string prefix = "Usage: ";
    if (usage.starts_with(prefix)) {
        usage.erase(0, prefix.size());
    }
    // The result is placed inside a quoted heading argument, which a trailing newline would break
    // apart.
    while (!usage.empty() && usage.back() == '\n') {
        usage.pop_back();
    }
    return usage;
}

// ---- bash ----

std::string Single_Quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        out += (out.empty() ? "" : " ") + w;
    }
    return out;
}

/// What completes a value of this type: paths, folders, or nothing we know.
std::string Value_Completion(const std::string& type) {
    if (type == File_Type) {
        return "_kt30418_cli_paths -f";
    }
    if (type == Dir_Type) {
        return "_kt30418_cli_paths -d";
    }
    // An empty reply offers nothing, rather than option names where a value is expected.
    return "COMPREPLY=()";
}

// Unlike Own_Options, this keeps --help and --version, since they can be typed after a command
// too.
std::vector<std::string> Option_Words(const CLI::App& app) {
    std::vector<std::string> words;
    for (const CLI::Option* o :
         app.get_options([](const CLI::Option* o) { return o->nonpositional(); })) {
        for (const std::string& l : o->get_lnames()) {
            words.push_back("--" + l);
        }
        for (const std::string& s : o->get_snames()) {
            words.push_back("-" + s);
        }
    }
    return words;
}

} // namespace

std::string Man_Page(const Tool& tool) {
    const CLI::App& app = tool.App();
    std::string page;
    // The date argument is left empty, so the page does not change with the day it is generated.
    page += ".TH KT30418\\-CLI 1 \"\" \"" + Roff(Version_Text()) + "\" \"User Commands\"\n";
    page += ".SH NAME\n" + Roff(Tool_Name) + " \\- " + Roff(app.get_description()) + "\n";

    page += ".SH SYNOPSIS\n";
    page += Bold(Tool_Name) + " " + Italic("COMMAND") + " [" + Italic("OPTIONS") + "] [" +
            Italic("ARGUMENTS") + "]\n.br\n";
    page += Bold(Tool_Name) + " " + Italic("COMMAND") + " " + Bold("--help") + "\n.br\n";
    page += Bold(Tool_Name) + " " + Bold("help") + " [" + Italic("COMMAND") + "]\n.br\n";
    page += Bold(Tool_Name) + " " + Bold("--version") + "\n";

    page += ".SH DESCRIPTION\n";
    page += Roff("Each command works on the files of a configuration folder or on a file "
                 "given to it, without the desktop program. Results go to standard output, "
                 "problems to standard error.") +
            "\n.PP\n";
    page += Roff("Every command takes ") + Bold("--help") +
            Roff(" (its options and exit statuses) and ") + Bold("--version") +
            Roff(". An unknown option or a missing argument is reported on one line, followed "
                 "by the command's usage, with exit status 2.") +
            "\n";

    page += ".SH COMMANDS\n";
    for (const Tool::Command& c : tool.Commands()) {
        // The quotes keep a usage line with blanks together as one heading argument.
        page += ".SS \"" + Roff(Usage_Text(tool, c.app)) + "\"\n";
        page += Roff(c.app->get_description()) + "\n";
        // Positionals come first, then the named options.
        for (const bool positional : {true, false}) {
            for (const CLI::Option* o : Own_Options(*c.app, positional)) {
                page += ".TP\n";
                page += positional ? Italic(o->get_name(true)) : Option_Term(o);
                page += "\n" + Roff(o->get_description());
                if (positional && !o->get_required()) {
                    page += Roff(" (optional)");
                }
                page += "\n";
            }
        }
        // .RS indents the status list and .PD 0 removes the gaps between its entries; both must be
        // undone after each command, or the next one would inherit them.
        page += ".PP\nExit status:\n.RS\n.PD 0\n";
        for (const Exit_Doc& s : c.statuses) {
            page += ".TP 4\n" + Bold(std::to_string(s.status)) + "\n" + Roff(s.meaning) + "\n";
        }
        page += ".PD\n.RE\n";
    }

    page += ".SH \"EXIT STATUS\"\n";
    page += Roff("0 when the command did its work, 1 when the input it was given is refused "
                 "(with a message), 2 for bad arguments; a command may add its own statuses, "
                 "listed with it above.") +
            "\n";
    return page;
}

// Builds the script as one case branch per command. Within a branch the order matters: first the
// value of the option before the cursor, then paths for positionals, and last the command's option
// names.
std::string Bash_Completion(const Tool& tool) {
    const CLI::App& app = tool.App();
    std::vector<std::string> command_names;
    for (const Tool::Command& c : tool.Commands()) {
        command_names.push_back(c.app->get_name());
    }

    std::string s;
    s += "# bash completion for " + std::string(Tool_Name) + " (generated by its build)\n\n";
    // The helper reads `cur` from its caller, which works because bash locals are visible in
    // called functions. mapfile takes one candidate per line, so path names with blanks stay
    // whole.
    s += "_kt30418_cli_paths()\n{\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    mapfile -t COMPREPLY < <(compgen \"$1\" -- \"$cur\")\n"
         "}\n\n";
    // The loop takes the first word before the cursor that does not start with a dash as the
    // command; the word still being typed is not counted.
    s += "_kt30418_cli()\n{\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "    local command= i\n"
         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "        case ${COMP_WORDS[i]} in\n"
         "            -*) ;;\n"
         "            *) command=${COMP_WORDS[i]}; break ;;\n"
         "        esac\n"
         "    done\n"
         "    local words=\n"
         "    case $command in\n";
    // With no command typed yet, the choices are the command names, "help" and the tool's own
    // options.
    s += "        '')\n            words=" +
         Single_Quoted(Join(command_names) + " help " + Join(Option_Words(app))) + " ;;\n";
    s += "        help)\n            words=" + Single_Quoted(Join(command_names)) + " ;;\n";
    for (const Tool::Command& c : tool.Commands()) {
        s += "        " + c.app->get_name() + ")\n";
        std::string value_cases;
        for (const CLI::Option* o : Own_Options(*c.app, false)) {
            // A flag takes no value, so the word after it must be completed like any other
            // argument.
            if (Is_Flag(o)) {
                continue;
            }
            std::vector<std::string> names;
            for (const std::string& l : o->get_lnames()) {
                names.push_back("--" + l);
            }
            for (const std::string& n : o->get_snames()) {
                names.push_back("-" + n);
            }
            std::string pattern;
            for (const std::string& n : names) {
                // Joins an option's names into one case pattern, such as --out|-o.
                pattern += (pattern.empty() ? "" : "|") + n;
            }
            // Returning here keeps the path and option completion below from replacing the value's
            // candidates.
            value_cases += "                " + pattern + ") " + Value_Completion(Base_Type(o)) +
                           "; return 0 ;;\n";
        }
        if (!value_cases.empty()) {
            s += "            case $prev in\n" + value_cases + "            esac\n";
        }
        // Arguments: paths when any positional names a file, folders when all
        // name folders.
        const auto positionals = Own_Options(*c.app, true);
        std::string paths;
        for (const CLI::Option* o : positionals) {
            const std::string type = Base_Type(o);
            if (type == File_Type) {
                // A file positional wins whatever the order, because compgen -f lists folders as
                // well; -d is set only while nothing has been chosen.
                paths = "-f";
            } else if (type == Dir_Type && paths.empty()) {
                paths = "-d";
            }
        }
        if (!paths.empty()) {
            // A word that starts with a dash skips the paths and reaches the option names below.
            s += "            if [[ $cur != -* ]]; then _kt30418_cli_paths " + paths +
                 "; return 0; fi\n";
        }
        s += "            words=" + Single_Quoted(Join(Option_Words(*c.app))) + " ;;\n";
    }
    // An unknown command returns before the word list is matched. compgen -W splits the list at
    // blanks, which is why Join separates with spaces.
    s += "        *) return 0 ;;\n"
         "    esac\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\")\n"
         "}\n\n";
    s += "complete -F _kt30418_cli " + std::string(Tool_Name) + "\n";
    return s;
}

} // namespace kt::cli
