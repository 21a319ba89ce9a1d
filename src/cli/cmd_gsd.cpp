// gsd PROJECT_DIR OUT: the PROFIBUS GSD file for the data sizes of a
// configuration's ParGen.xml, as the "PROFIBUS GSD" step writes it: ".gsd" is
// added to OUT unless it ends with it, and an existing file is replaced.

#include "command.h"
#include "description_files.h"

#include "family/profibus/gsd_writer.h"
#include "texts/text_table.h"

#include <ostream>

namespace kt::cli {

// Takes the data sizes from ParGen.xml and the maker's data, and passes the finished text on for
// writing. Each step that fails returns before OUT is touched.
void Define_gsd(Tool& tool) {
    struct Options {
        std::string project_dir, out, maker;
    };
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "gsd", "Write the PROFIBUS GSD file for the data sizes of a configuration",
        {{Exit_Ok, "the file was written (characters without a Windows-1252 code are written "
                   "as \"?\" and counted on stderr)"},
         {Exit_Failure, "no ParGen.xml in the configuration, it or the --maker file cannot be "
                        "read, or the file not written"}},
        [o](std::ostream& out, std::ostream& err) {
            // Has to come before the Txt call below, which looks up its message in the text table.
            Ensure_Texts();
            const std::filesystem::path par_gen =
                std::filesystem::path(o->project_dir) / "ParGen.xml";
            // With an error code, exists does not throw. A path that cannot be examined gives
            // false and gets the same message as a missing file.
            std::error_code ec;
            if (!std::filesystem::exists(par_gen, ec)) {
                err << "gsd: " << Txt(2404) << "\n";
                return int(Exit_Failure);
            }
            std::string error;
            const auto sizes = Read_Gsd_Sizes(par_gen, error);
            // The file exists at this point, so a failure here concerns its reading or content,
            // and error says which.
            if (!sizes) {
                err << "gsd: " << error << "\n";
                return int(Exit_Failure);
            }
            const auto maker = Maker_For_Run(o->maker, "gsd", err);
            if (!maker) {
                return int(Exit_Failure);
            }
            // OUT "plant" is written as "plant.gsd", while "plant.gsd" keeps its name. The whole
            // maker record goes into the file text, where the eds command uses only its Name.
            return Write_Description_File(Gsd_File_Name(o->out), Gsd_File(*sizes, *maker), "gsd",
                                          out, err);
        });
    command.add_option("PROJECT_DIR", o->project_dir, "the configuration folder")
        ->required()
        ->check(Existing_Folder())
        ->type_name(Dir_Type);
    command.add_option("OUT", o->out, "the GSD file to write (\".gsd\" is added when missing)")
        ->required()
        ->type_name(File_Type);
    Add_Maker_Option(command, o->maker);
}

} // namespace kt::cli
