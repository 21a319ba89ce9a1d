// texts [--lang FILE] [--index N]: prints the text table, one "index<TAB>"text""
// line per entry, after the built-in English texts and the optional language file.

#include "command.h"

#include "common/convert.h"
#include "texts/text_table.h"

#include <optional>
#include <ostream>

namespace kt::cli {

namespace {

// Prints entries of the shared text table, each as its index, a tab and the quoted text. Run_Texts
// first loads the built-in texts and then the optional language file over them, so the order of
// the two loads matters. Define_texts binds the options, and its callback turns the index text
// into a number.
void Print_Entry(std::ostream& out, int index) {
    out << index << "\t\"" << Txt(index) << "\"\n";
}

int Run_Texts(const std::optional<std::string>& lang_file, const std::optional<int>& index,
              std::ostream& out, std::ostream& err) {
    // Loaded even when the table is already filled, unlike in Ensure_Texts, so that texts from an
    // earlier language file in this process do not show through.
    Texts().Load_Default_Texts();
    if (lang_file) {
        std::string error;
        if (!Texts().Load_Lang_File(*lang_file, &error)) {
            err << "texts: " << error << "\n";
            return Exit_Failure;
        }
    }
    // This tests whether an index was given, not its value: index 0 prints the first entry alone.
    if (index) {
        Print_Entry(out, *index);
    } else {
        for (int i = 0; i < Texts().Size(); ++i) {
            Print_Entry(out, i);
        }
    }
    return Exit_Ok;
}

} // namespace

void Define_texts(Tool& tool) {
    struct Options {
        std::optional<std::string> lang_file;
        std::optional<std::string> index;
    };
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "texts",
        "Print the user-interface texts (built-in English, or after a language file), one "
        "'index<TAB>\"text\"' line each",
        {{Exit_Ok, "the texts were printed"}, {Exit_Failure, "the language file cannot be read"}},
        [o](std::ostream& out, std::ostream& err) {
            std::optional<int> index;
            if (o->index) {
                index = Number_Value(*o->index);
            }
            return Run_Texts(o->lang_file, index, out, err);
        });
    command.add_option("--lang", o->lang_file, "apply this language file over the built-in texts")
        ->type_name(File_Type);
    command.add_option("--index", o->index, "print only the text of this index")
        ->type_name("N")
        ->check(Number_In_Range(0, Text_Count - 1));
}

} // namespace kt::cli
