// points PROJECT_DIR [--out FILE] [--json]: the points list for whoever programs
// the Modbus master: one line per row the compiler builds, with its direction,
// bytes, conversion and BACnet object, sorted by direction and byte.

#include "command.h"

#include "common/atomic_file.h"
#include "report/points_list.h"

#include <optional>
#include <ostream>

namespace kt::cli {

namespace {

// Loads the points of a configuration folder, renders them as CSV or JSON and sends the text to
// the output stream or to a file. Define_points binds the arguments to a shared struct, and its
// callback passes them to Run_Points, which returns the exit status. The whole text is built
// before any output starts, so a failed load leaves an existing output file as it was.
int Run_Points(const std::string& dir_arg, const std::optional<std::string>& out_file, bool json,
               std::ostream& out, std::ostream& err) {
    const std::filesystem::path dir = dir_arg;
    // With the error_code overload, a path that cannot be examined counts as no folder instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "points: not a configuration folder: \"" << dir.string() << "\"\n";
        return Exit_Failure;
    }
    std::string error;
    const auto points = Load_Points_List(dir, error);
    if (!points) {
        err << "points: " << error << "\n";
        return Exit_Usage;
    }
    const std::string text = json ? Points_Json(*points) : Points_Csv(*points);
    if (!out_file) {
        // Without --out the list is all that goes to stdout, so it can be piped; the "Written"
        // line appears only when the list went to a file.
        out << text;
        return Exit_Ok;
    }
    if (!Write_File_Atomic(*out_file, text, &error)) {
        err << "points: " << error << "\n";
        return Exit_Failure;
    }
    out << "Written: " << *out_file << " (" << points->size() << " points)\n";
    return Exit_Ok;
}

} // namespace

void Define_points(Tool& tool) {
    struct Options {
        std::string project_dir;
        std::optional<std::string> out_file;
        bool json = false;
    };
    // The option bindings refer into this struct and the callback runs after this function has
    // returned, so the callback's copy of the pointer keeps it alive.
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "points",
        "Write the points list for the Modbus master: one \";\"-separated line per BACnet row "
        "the device receives (direction, byte, bytes, start bit, swap, conversion, device, "
        "object, instance, property, priority, poll time, mnemonic, overlaps), sorted by "
        "direction and byte",
        {{Exit_Ok, "the list was written"},
         {Exit_Failure, "PROJECT_DIR is not a folder, or the output file cannot be written"},
         {Exit_Usage, "bad arguments, or a file of the configuration that cannot be read"}},
        [o](std::ostream& out, std::ostream& err) {
            return Run_Points(o->project_dir, o->out_file, o->json, out, err);
        });
    command.add_option("PROJECT_DIR", o->project_dir, "the configuration folder")
        ->required()
        ->type_name(Dir_Type);
    command
        .add_option("--out", o->out_file,
                    "write the list to this file (replaced atomically) "
                    "instead of printing it")
        ->type_name(File_Type);
    command.add_flag("--json", o->json, "write the list as JSON instead of CSV");
}

} // namespace kt::cli
