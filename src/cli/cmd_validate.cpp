// validate PROJECT_DIR: runs the checks the windows run on OK over the files of a
// configuration folder: first the communication settings of ParGen.xml, then the
// BACnet read and write tables of BACnet_Master_Access.xml. Prints the first
// message and fails, or prints nothing and succeeds.

#include "command.h"

#include "bacnet_access/access_tables.h"
#include "bacnet_access/validation.h"
#include "comm_settings/par_gen.h"
#include "texts/text_table.h"

#include <ostream>

namespace kt::cli {

namespace {

int Run_Validate(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "validate: not a configuration folder: \"" << dir.string() << "\"\n";
        return Exit_Failure;
    }
    if (Texts().Size() == 0) {
        Texts().Load_Default_Texts();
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

} // namespace

void Define_validate(Tool& tool) {
    auto project_dir = std::make_shared<std::string>();
    CLI::App& command = tool.Add_Command(
        "validate",
        "Check ParGen.xml and BACnet_Master_Access.xml as the windows do on OK; print the first "
        "message",
        {{Exit_Ok, "every check passed (nothing printed)"},
         {Exit_Failure, "a check failed (its message on stdout) or a file cannot be read"}},
        [project_dir](std::ostream& out, std::ostream& err) {
            return Run_Validate(*project_dir, out, err);
        });
    command.add_option("PROJECT_DIR", *project_dir, "the configuration folder")
        ->required()
        ->type_name(Dir_Type);
}

} // namespace kt::cli
