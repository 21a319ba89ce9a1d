// texts [--lang FILE] [--index N]: prints the text table, one "index<TAB>"text""
// line per entry, after the built-in English texts and the optional language file.

#include "command.h"

#include "common/convert.h"
#include "texts/text_table.h"

#include <optional>
#include <ostream>

namespace kt::cli {

namespace {

void Print_Entry(std::ostream& out, int index) {
    out << index << "\t\"" << Txt(index) << "\"\n";
}

int Run_Texts(const Args& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> lang_file;
    std::optional<int> index;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--lang" || a == "--index") && i + 1 < args.size()) {
            const std::string& value = args[++i];
            if (a == "--lang") {
                lang_file = value;
                continue;
            }
            index = Try_Str_To_Int(value);
            if (!index || *index < 0 || *index >= Text_Count) {
                err << "texts: index must be a number from 0 to " << Text_Count - 1 << ", not '"
                    << value << "'\n";
                return Exit_Usage;
            }
            continue;
        }
        err << "texts: unexpected argument '" << a << "'\nUsage: texts [--lang FILE] [--index N]\n";
        return Exit_Usage;
    }

    Texts().Load_Default_Texts();
    if (lang_file) {
        std::string error;
        if (!Texts().Load_Lang_File(*lang_file, &error)) {
            err << "texts: " << error << "\n";
            return Exit_Failure;
        }
    }
    if (index) {
        Print_Entry(out, *index);
    } else {
        for (int i = 0; i < Texts().Size(); ++i) {
            Print_Entry(out, i);
        }
    }
    return Exit_Ok;
}

const Registrar registrar({"texts", "texts [--lang FILE] [--index N]",
                           "print the user-interface texts (built-in English, or after a "
                           "language file), one 'index<TAB>\"text\"' line each",
                           Run_Texts});

} // namespace

} // namespace kt::cli
