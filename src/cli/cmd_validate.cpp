// validate PROJECT_DIR [FILE...]: runs the checks the windows run on OK over the
// files of a configuration folder. Without file names: first the communication
// settings of ParGen.xml, then the BACnet read and write tables of
// BACnet_Master_Access.xml; prints the first message and fails, or prints nothing
// and succeeds. With file names (any project file the program knows): one line
// per file, "FILE: OK" or "FILE: <the first message>".
//
// validate --all PROJECT_DIR [FILE...]: every fault instead of the first, one per
// line, "FILE: TABLE row N, COLUMN: message" (files whose checks stop at their first
// fault give that one), of the named files or of ParGen.xml and
// BACnet_Master_Access.xml where they exist.

#include "command.h"
#include "project_files.h"

#include "bacnet_access/access_tables.h"
#include "bacnet_access/validation.h"
#include "comm_settings/par_gen.h"
#include "texts/text_table.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace kt::cli {

namespace {

int Run_Validate(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
    if (!Open_Configuration_Folder("validate", dir, err)) {
        return Exit_Failure;
    }

    const std::filesystem::path par_gen_file = dir / "ParGen.xml";
    std::string error;
    const auto settings = Read_ParGen(par_gen_file, error);
    if (!settings) {
        err << "validate: " << error << "\n";
        return Exit_Failure;
    }
    if (Controllo_Dati_Text(*settings) != 0) {
        out << Controllo_Dati(*settings) << "\n";
        return Exit_Failure;
    }

    BACnet_Access_Tables tables;
    // The type as the access window loads it; its hint about a missing type (shown
    // when the window opens) is not a validation message.
    std::string hint;
    tables.App_BACnet_Type = Read_App_BACnet_Type(par_gen_file, hint);
    if (!Load_Access_File(dir / "BACnet_Master_Access.xml", tables.read, tables.write, error)) {
        err << "validate: " << error << "\n";
        return Exit_Failure;
    }
    const Access_Check check = Controllo_dati(tables.read, tables.write, tables.App_BACnet_Type);
    if (!check.Passed()) {
        out << check.message << "\n";
        return Exit_Failure;
    }
    return Exit_Ok;
}

/// A message on one line.
std::string One_Line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

/// One report per named file (with `all` and no name: ParGen.xml and
/// BACnet_Master_Access.xml where they exist). Without `all`: "FILE: OK" or the
/// first message; with `all`: every fault, nothing for a file that passes.
int Run_Validate_Files(const std::filesystem::path& dir, std::vector<std::string> files, bool all,
                       std::ostream& out, std::ostream& err) {
    if (!Open_Configuration_Folder("validate", dir, err)) {
        return Exit_Usage;
    }
    if (all && files.empty()) {
        // The model's own files; one that does not exist has nothing to report.
        std::error_code ec;
        for (const char* name : {ParGen_File_Name, Access_File_Name}) {
            if (std::filesystem::exists(dir / name, ec)) {
                files.emplace_back(name);
            }
        }
    }
    int status = Exit_Ok;
    for (const std::string& name : files) {
        const Project_File_Kind* kind = Find_Project_File_Kind(name);
        std::string reason;
        const std::optional<Loaded_File> file = kind->load(dir, reason);
        if (!file) {
            out << name << ": " << One_Line(reason) << "\n";
            status = Exit_Usage;
            continue;
        }
        std::vector<std::string> faults;
        if (all && file->check_all) {
            faults = file->check_all();
        } else if (std::string first = file->check(); !first.empty()) {
            faults.push_back(std::move(first));
        }
        for (const std::string& f : faults) {
            out << name << ": " << One_Line(f) << "\n";
        }
        if (!faults.empty()) {
            status = std::max<int>(status, Exit_Failure);
        } else if (!all) {
            out << name << ": OK\n";
        }
    }
    return status;
}

} // namespace

void Define_validate(Tool& tool) {
    auto project_dir = std::make_shared<std::string>();
    auto files = std::make_shared<std::vector<std::string>>();
    auto all = std::make_shared<bool>(false);
    CLI::App& command = tool.Add_Command(
        "validate",
        "Check project files as their windows do on OK (without FILE: ParGen.xml and "
        "BACnet_Master_Access.xml, printing the first message; with FILEs: one line each, "
        "\"FILE: OK\" or \"FILE: <the first message>\"; with --all: every fault, one line "
        "each)",
        {{Exit_Ok, "every check passed (without FILE nothing is printed)"},
         {Exit_Failure, "a check failed (its message on stdout); without FILE also: a file "
                        "cannot be read"},
         {Exit_Usage, "with FILEs: a file is missing or cannot be loaded completely (its line "
                      "says why); bad arguments"}},
        [project_dir, files, all](std::ostream& out, std::ostream& err) {
            if (!*all && files->empty()) {
                return Run_Validate(*project_dir, out, err);
            }
            return Run_Validate_Files(*project_dir, *files, *all, out, err);
        });
    command.add_flag("--all", *all,
                     "print every fault, one per line (\"FILE: TABLE row N, COLUMN: message\"), "
                     "not only the first");
    command.add_option("PROJECT_DIR", *project_dir, "the configuration folder")
        ->required()
        ->type_name(Dir_Type);
    command
        .add_option("FILE", *files,
                    "project files to check, by name (" + Project_File_Names() + ")")
        ->check(Project_File_Name())
        ->type_name(File_Type);
}

} // namespace kt::cli
