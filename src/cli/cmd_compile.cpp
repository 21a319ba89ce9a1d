// compile PROJECT_DIR: builds bank1.bin and bank2.bin of a configuration folder
// from its ParGen.xml and BACnet_Master_Access.xml and writes them into its bin
// folder, as "Update Device" does before the transfer.

#include "command.h"

#include "image_compiler/bank_compiler.h"
#include "projects/configuration_lock.h"
#include "texts/text_table.h"

#include <optional>
#include <ostream>

namespace kt::cli {

namespace {

/// Both images were written, but the device cannot take this bank type.
constexpr int Exit_Bank_Type = 3;

const char* Bank_Type_Name(std::int32_t type) {
    switch (type) {
    case 0:
        return "BACnet/IP";
    case 1:
        return "BACnet MS/TP";
    case 2:
        return "third type";
    default:
        return "not accepted";
    }
}

int Run_Compile(const std::filesystem::path& project_dir, std::ostream& out, std::ostream& err) {
    // The images are written from the files as one writer left them. A folder
    // that is none is left to the compiler to name.
    std::optional<Configuration_Lock> lock;
    std::error_code ec;
    if (std::filesystem::is_directory(project_dir, ec)) {
        std::string error;
        lock = Configuration_Lock::Take(project_dir, error);
        if (!lock) {
            err << "compile: " << error << "\n";
            return Exit_Failure;
        }
    }
    const Compile_Result r = Compile_Project(project_dir);
    if (!r.ok) {
        err << "compile: " << r.error << "\n";
        return Exit_Failure;
    }
    out << "Bank type: " << r.bank_type << " (" << Bank_Type_Name(r.bank_type) << ")\n"
        << "Records: " << r.record_count << "\n"
        << "Written: " << Bank1_Path(project_dir).string() << " (" << Bank1_Size << " bytes), "
        << Bank2_Path(project_dir).string() << " (" << r.record_count * Access_Record_Size
        << " bytes)\n";
    if (!Bank_Type_Accepted(r.bank_type)) {
        Ensure_Texts();
        err << "compile: " << Txt(Text_Banks_Error) << " (bank type " << r.bank_type
            << " is not 0, 1 or 2)\n";
        return Exit_Bank_Type;
    }
    return Exit_Ok;
}

} // namespace

void Define_compile(Tool& tool) {
    auto project_dir = std::make_shared<std::string>();
    CLI::App& command = tool.Add_Command(
        "compile", "Build bin/bank1.bin and bin/bank2.bin of a configuration",
        {{Exit_Ok, "both images written"},
         {Exit_Failure, "a file of the configuration cannot be read, the images cannot be "
                        "written, or another program is changing the configuration"},
         {Exit_Bank_Type, "both images written, but the bank type is outside 0..2"}},
        [project_dir](std::ostream& out, std::ostream& err) {
            return Run_Compile(*project_dir, out, err);
        });
    command.add_option("PROJECT_DIR", *project_dir, "the configuration folder")
        ->required()
        ->type_name(Dir_Type);
}

} // namespace kt::cli
