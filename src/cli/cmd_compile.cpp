// compile PROJECT_DIR: builds bank1.bin and bank2.bin of a configuration folder
// from its ParGen.xml and BACnet_Master_Access.xml and writes them into its bin
// folder, as "Update Device" does before the transfer.

#include "command.h"

#include "image_compiler/bank_compiler.h"
#include "texts/text_table.h"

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

int Run_Compile(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1 || args[0].empty() || args[0].front() == '-') {
        err << "Usage: compile PROJECT_DIR\n";
        return Exit_Usage;
    }
    const std::filesystem::path project_dir = args[0];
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
        if (Texts().Size() == 0) {
            Texts().Load_Default_Texts();
        }
        err << "compile: " << Txt(Text_Banks_Error) << " (bank type " << r.bank_type
            << " is not 0, 1 or 2)\n";
        return Exit_Bank_Type;
    }
    return Exit_Ok;
}

const Registrar registrar({
    "compile",
    "compile PROJECT_DIR",
    "Build bin/bank1.bin and bin/bank2.bin of a configuration; status 3 when the bank type "
    "is outside 0..2",
    Run_Compile,
});

} // namespace

} // namespace kt::cli
