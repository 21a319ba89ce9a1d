// resave PROJECT_DIR FILE [--out PATH]: loads a project file as its window shows
// it and writes what the window's OK would write, without checking: to PATH, or
// in place of the file (atomically). For scripts that normalise files.

#include "command.h"
#include "project_files.h"

#include "projects/configuration_lock.h"
#include "texts/text_table.h"

#include <ostream>

namespace kt::cli {

namespace {

struct Resave_Args {
    std::string project_dir;
    std::string file;
    std::string out;
};

int Run_Resave(const Resave_Args& a, std::ostream& out, std::ostream& err) {
    const std::filesystem::path dir = a.project_dir;
    if (!Open_Configuration_Folder("resave", dir, err)) {
        return Exit_Usage;
    }
    // One writer at a time, from loading the file to writing it.
    std::string reason;
    const std::optional<Configuration_Lock> lock = Configuration_Lock::Take(dir, reason);
    if (!lock) {
        err << "resave: " << reason << "\n";
        return Exit_Failure;
    }
    const std::optional<Loaded_File> file = Find_Project_File_Kind(a.file)->load(dir, reason);
    if (!file) {
        // A file its window could not load whole is never written over here.
        err << "resave: " << a.file << ": " << reason << "\n";
        return Exit_Usage;
    }
    const std::filesystem::path target =
        a.out.empty() ? dir / a.file : std::filesystem::path(a.out);
    std::string error;
    if (!file->save(target, error)) {
        err << "resave: " << error << "\n";
        return Exit_Failure;
    }
    out << "Written: " << target.string() << "\n";
    return Exit_Ok;
}

} // namespace

void Define_resave(Tool& tool) {
    auto args = std::make_shared<Resave_Args>();
    CLI::App& command = tool.Add_Command(
        "resave",
        "Load a project file as its window shows it and write what OK would write (no checks)",
        {{Exit_Ok, "the file was written"},
         {Exit_Failure, "the output cannot be written, or another program is changing the "
                        "configuration"},
         {Exit_Usage, "the file is missing or cannot be loaded completely (nothing is written); "
                      "bad arguments"}},
        [args](std::ostream& out, std::ostream& err) { return Run_Resave(*args, out, err); });
    command.add_option("PROJECT_DIR", args->project_dir, "the configuration folder")
        ->required()
        ->type_name(Dir_Type);
    command
        .add_option("FILE", args->file, "the project file, by name (" + Project_File_Names() + ")")
        ->required()
        ->check(Project_File_Name())
        ->type_name(File_Type);
    command.add_option("--out", args->out, "write here instead of replacing FILE")
        ->type_name(File_Type);
}

} // namespace kt::cli
