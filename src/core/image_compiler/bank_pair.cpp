/*
 * Checks that the two image files in a folder form one configuration, stopping at the first
 * problem. Bank 1 is read and parsed before bank 2 is opened, because its record count gives the
 * size bank 2 must have. Failures leave through Unusable, which puts the same two texts around the
 * reason.
 */
#include "image_compiler/bank_pair.h"

#include "common/read_file.h"
#include "image_compiler/bank_layout.h"
#include "texts/text_table.h"

namespace kt {

namespace {

std::string Unusable(const std::string& reason) {
    return Txt(Text_Pair_Unusable) + reason + "\n" + Txt(Text_Pair_Compile);
}

// The span borrows the string's storage, so the string must outlive it.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

} // namespace

std::string Check_Bank_Pair(const std::filesystem::path& images_folder) {
    const std::filesystem::path bank1_path = images_folder / "bank1.bin";
    const std::filesystem::path bank2_path = images_folder / "bank2.bin";
    std::string error;
    const auto bank1 = Read_File_Bytes(bank1_path, Read_Kind::Image, &error);
    if (!bank1) {
        return Unusable(error);
    }
    const auto contents = Parse_Bank1(Bytes(*bank1), nullptr);
    if (!contents || contents->stored_checksum != contents->computed_checksum) {
        return Unusable(Txt(Text_Pair_Bad_Bank1) + "\"" + bank1_path.string() + "\"");
    }
    const auto bank2 = Read_File_Bytes(bank2_path, Read_Kind::Image, &error);
    if (!bank2) {
        return Unusable(error);
    }
    // Widened before multiplying, so the product is computed in 64 bits.
    const std::uint64_t expected = std::uint64_t{contents->block.Record_Count} * Access_Record_Size;
    if (expected != bank2->size()) {
        return Unusable(Txt(Text_Pair_Mismatch) + "\"" + images_folder.string() + "\"");
    }
    return {};
}

} // namespace kt
