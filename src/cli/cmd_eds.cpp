// eds PROJECT_DIR OUT: the CANopen EDS of a configuration's PDO and SDO server
// tables, as the "EDS File" step writes it (an existing OUT is replaced).

#include "command.h"
#include "description_files.h"

#include "family/canopen/eds_project.h"

#include <ostream>

namespace kt::cli {

void Define_eds(Tool& tool) {
    struct Options {
        std::string project_dir, out, maker, date, time;
    };
    // Shared with the lambda, because the parser fills the fields and the command reads them after
    // this function has returned.
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "eds", "Write the CANopen EDS file of a configuration's PDO and SDO server tables",
        {{Exit_Ok, "the file was written (characters without a Windows-1252 code are written "
                   "as \"?\" and counted on stderr)"},
         {Exit_Failure, "a table file or the --maker file cannot be read, or OUT not written"}},
        [o](std::ostream& out, std::ostream& err) {
            Ensure_Texts();
            const std::filesystem::path dir(o->project_dir);
            std::string error;
            // Both tables must be collected before anything else happens; an empty result ends the
            // command with the reason in error and OUT not yet touched.
            const auto input = Collect_Eds_Input(dir / "CANopen_PDO_Access.xml",
                                                 dir / "CANopen_SDO_Server.xml", error);
            if (!input) {
                err << "eds: " << error << "\n";
                // The lambda declares no return type, so all its returns must have the same type;
                // the cast makes this one an int.
                return int(Exit_Failure);
            }
            const auto maker = Maker_For_Run(o->maker, "eds", err);
            // Maker_For_Run is given err, so no message is added here.
            if (!maker) {
                return int(Exit_Failure);
            }
            // Date and time fall back separately: with only --date, the stamp joins that date with
            // the current time. Giving both makes the stamp repeatable.
            const Date_Parts d = Date_Or_Today(o->date);
            const auto [hour, minute] = Time_Or_Now(o->time);
            const Eds_Stamp stamp{d.year, d.month, d.day, hour, minute};
            return Write_Description_File(o->out, Eds_File(*input, maker->Name, stamp), "eds", out,
                                          err);
        });
    // The folder is checked while the arguments are parsed; problems with the table files in it
    // show up only when the command runs.
    command.add_option("PROJECT_DIR", o->project_dir, "the configuration folder")
        ->required()
        ->check(Existing_Folder())
        ->type_name(Dir_Type);
    command.add_option("OUT", o->out, "the EDS file to write")->required()->type_name(File_Type);
    Add_Maker_Option(command, o->maker);
    command.add_option("--date", o->date, "the creation date written (default: today)")
        ->check(Date_Check())
        ->type_name("YYYY-MM-DD");
    command.add_option("--time", o->time, "the creation time written (default: now)")
        ->check(Time_Check())
        ->type_name("HH:MM");
}

} // namespace kt::cli
