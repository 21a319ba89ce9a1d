// The compiler over arbitrary project files: ParGen.xml and
// BACnet_Master_Access.xml, separated by fuzz::File_Separator in the input.

#include "fuzz_support.h"
#include "image_compiler/bank_compiler.h"
#include "image_compiler/bank_layout.h"

#include <system_error>

using namespace kt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = fuzz::Work_Dir() / "project";
    // The static initialiser runs once per process, so later inputs skip the directory call. Its
    // error code is dropped here because a folder that could not be made shows up at once, when
    // Put_File fails to open a file in it.
    static const bool made = [&] {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        return true;
    }();
    (void)made;
    const auto [par_gen, access] = fuzz::Split_Two(fuzz::As_Text(data, size));
    const Bank_Sources sources = Bank_Sources::In_Project(dir);
    // Both files are rewritten for each input, so nothing of the previous one is left to compile.
    // An input without the separator gives an empty access file.
    fuzz::Put_File(sources.file_par_gen, par_gen);
    fuzz::Put_File(sources.file_bacnet_master_access, access);

    Bank_Compiler c;
    const auto type = c.Create_Banks(sources);
    if (!type) {
        fuzz::Require(!c.Error().empty(), "a stopped build says why");
        return 0;
    }
    const auto& bank1 = c.Bank1_Image();
    const auto& bank2 = c.Bank2_Image();
    fuzz::Require(bank1.size() == Bank1_Size, "bank 1 has 2048 bytes");
    const auto parsed = Parse_Bank1(bank1, nullptr);
    fuzz::Require(parsed && parsed->stored_checksum == parsed->computed_checksum,
                  "bank 1 carries its checksum");
    // Widened to 64 bits before the multiplication, so a large record count cannot wrap round to a
    // size that happens to match. Reading parsed is fine here: the check above aborts when it is
    // empty.
    fuzz::Require(std::uint64_t{parsed->block.Record_Count} * Access_Record_Size == bank2.size(),
                  "bank 1 counts the records of bank 2");
    fuzz::Require(c.Record_Count() <= Max_Access_Records, "at most 1024 records");
    return 0;
}
