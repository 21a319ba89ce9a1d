// mib PROJECT_DIR OUT: the SNMP MIB module of a configuration's SNMP_Trap.xml,
// as the "SNMP MIB" step writes it (an existing OUT is replaced).

#include "command.h"
#include "description_files.h"

#include "family/snmp/mib_project.h"

#include <ostream>

namespace kt::cli {

// Registers a command whose callback collects the entries of SNMP_Trap.xml, resolves the maker and
// hands the generated MIB text to Write_Description_File, whose result becomes the exit status.
// The options are parsed into a shared struct first and read only when the callback runs. If the
// entries or the maker are absent, the run ends with Exit_Failure before the writer is called.
void Define_mib(Tool& tool) {
    struct Options {
        std::string project_dir, out, maker;
    };
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "mib", "Write the SNMP MIB module of a configuration's SNMP trap tables",
        {{Exit_Ok, "the file was written (characters without a Windows-1252 code are written "
                   "as \"?\" and counted on stderr)"},
         {Exit_Failure, "SNMP_Trap.xml or the --maker file cannot be read, or OUT not written"}},
        [o](std::ostream& out, std::ostream& err) {
            // Does nothing when the text table is already filled, as it is when Tool::Run_Command
            // starts this callback.
            Ensure_Texts();
            std::string error;
            const auto entries =
                Collect_Mib_Entries(std::filesystem::path(o->project_dir) / "SNMP_Trap.xml", error);
            if (!entries) {
                err << "mib: " << error << "\n";
                return int(Exit_Failure);
            }
            const auto maker = Maker_For_Run(o->maker, "mib", err);
            if (!maker) {
                return int(Exit_Failure);
            }
            return Write_Description_File(o->out, Mib_File(*entries, *maker), "mib", out, err);
        });
    // The folder check runs during parsing, so a failed one ends in Exit_Usage and the callback
    // never starts.
    command.add_option("PROJECT_DIR", o->project_dir, "the configuration folder")
        ->required()
        ->check(Existing_Folder())
        ->type_name(Dir_Type);
    command.add_option("OUT", o->out, "the MIB file to write")->required()->type_name(File_Type);
    Add_Maker_Option(command, o->maker);
}

} // namespace kt::cli
