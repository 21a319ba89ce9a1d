// report PROJECT_DIR --out FILE.pdf|FILE.html [--lang FILE] [--checks FILE]: the
// commissioning report of a configuration in the language of the text table
// (built-in English, or after a language file). HTML is written here; PDF is
// rendered from the same HTML by the renderer program, so that this tool needs
// no Qt.

#include "command.h"

#include "common/atomic_file.h"
#include "common/text.h"
#include "report/pdf_program.h"
#include "report/report.h"
#include "report/report_texts.h"
#include "texts/text_table.h"

#include <optional>
#include <ostream>

namespace kt::cli {

namespace {

int Run_Report(const std::string& dir_arg, const std::string& out_file,
               const std::optional<std::string>& lang_file,
               const std::optional<std::string>& checks_file, std::ostream& out,
               std::ostream& err) {
    const std::filesystem::path dir = dir_arg;
    const std::string ext = Upper_Ascii(std::filesystem::path(out_file).extension().string());
    if (ext != ".PDF" && ext != ".HTML" && ext != ".HTM") {
        err << "report: --out must name a .pdf or an .html file: \"" << out_file << "\"\n";
        return Exit_Usage;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "report: not a configuration folder: \"" << dir.string() << "\"\n";
        return Exit_Failure;
    }
    // The texts of the chosen language for this report only: the built-in texts
    // come back afterwards for whatever runs next in this process.
    struct Restore_Texts {
        ~Restore_Texts() { Texts().Load_Default_Texts(); }
    } restore;
    Texts().Load_Default_Texts();
    std::string error;
    if (lang_file && !Texts().Load_Lang_File(*lang_file, &error)) {
        err << "report: " << error << "\n";
        return Exit_Usage;
    }
    const auto input =
        Load_Report_Input(dir, checks_file.value_or(std::string()), Local_Time_Text(), error);
    if (!input) {
        err << "report: " << error << "\n";
        return Exit_Usage;
    }
    const std::string html = Report_Html(*input);
    const bool ok = ext == ".PDF"
                        ? Render_Pdf_With_Program(html, out_file, Txt(Text_Report_Page), error)
                        : Write_File_Atomic(out_file, html, &error);
    if (!ok) {
        err << "report: " << error << "\n";
        return Exit_Failure;
    }
    out << "Written: " << out_file << "\n";
    return Exit_Ok;
}

} // namespace

void Define_report(Tool& tool) {
    struct Options {
        std::string project_dir;
        std::string out_file;
        std::optional<std::string> lang_file;
        std::optional<std::string> checks_file;
    };
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "report",
        "Write the commissioning report of a configuration (settings, tables, data area, "
        "points list, image checksums, device check results) as PDF or HTML",
        {{Exit_Ok, "the report was written"},
         {Exit_Failure, "PROJECT_DIR is not a folder, or the report cannot be written or rendered"},
         {Exit_Usage, "bad arguments, or a file (configuration, language, check results) that "
                      "cannot be read"}},
        [o](std::ostream& out, std::ostream& err) {
            return Run_Report(o->project_dir, o->out_file, o->lang_file, o->checks_file, out, err);
        });
    command.add_option("PROJECT_DIR", o->project_dir, "the configuration folder")
        ->required()
        ->type_name(Dir_Type);
    command
        .add_option("--out", o->out_file,
                    "the report file; its extension (.pdf or .html) "
                    "chooses the format")
        ->required()
        ->type_name(File_Type);
    command.add_option("--lang", o->lang_file, "write the report in this language file's texts")
        ->type_name(File_Type);
    command
        .add_option("--checks", o->checks_file,
                    "the result file of a device check (its CSV): each row's last result "
                    "is shown")
        ->type_name(File_Type);
}

} // namespace kt::cli
