#pragma once
// The PROFIBUS device description (GSD, revision 5) of the family member that is
// a PROFIBUS slave: a fixed template with the data lengths, the module list and
// the slot list computed from the data sizes of the communication settings.

#include "common/cp1252.h"
#include "family/description_files/maker_values.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kt {

/// The data sizes of ParGen.xml: NB_In are the bytes the gateway receives from
/// the PROFIBUS master (its output modules), NB_Out those it sends (its input
/// modules).
struct Gsd_Sizes {
    std::int32_t NB_In = 0;
    std::int32_t NB_Out = 0;
};

/// The most bytes PROFIBUS DP carries in one direction (input or output).
inline constexpr std::int32_t Gsd_Max_Bytes = 244;

/// Text of the refusal of a size beyond it (element, value, limit, modules).
inline constexpr int Text_Gsd_Size = 2639;

/// Empty when both sizes lie in 0..Gsd_Max_Bytes (at most 4 modules of 64 bytes
/// each way), else the message naming the size and the limit: a master accepts
/// no file that describes more.
std::string Check_Gsd_Sizes(const Gsd_Sizes& sizes);

/// Reads PROFIBUS_Slave_NB_IN and PROFIBUS_Slave_NB_OUT below the first node of
/// the file, each with the lenient integer conversion and 0 when missing or not a
/// number. Empty optional and a message when the file cannot be loaded or a size
/// fails Check_Gsd_Sizes.
std::optional<Gsd_Sizes> Read_Gsd_Sizes(const std::filesystem::path& file_par_gen,
                                        std::string& error);

/// Modules of up to 64 bytes for `bytes` bytes (0 when not positive).
std::int64_t Gsd_Module_Count(std::int32_t bytes);

/// The file's text (UTF-8, lines ending in CR LF).
std::string Gsd_Text(const Gsd_Sizes& sizes, const Maker_Values& maker);

/// The file's bytes (Windows-1252).
inline Encoded_Text Gsd_File(const Gsd_Sizes& sizes, const Maker_Values& maker) {
    return Utf8_To_Cp1252(Gsd_Text(sizes, maker));
}

/// The chosen path with ".gsd" appended unless it already ends with ".gsd" in
/// any letter case.
std::filesystem::path Gsd_File_Name(const std::filesystem::path& chosen);

} // namespace kt
