#pragma once
// The default value (0..255) of each DMX channel and its mnemonic, in
// DMX_Default_Values.xml: root DMX_Default_Values with one `Row` (Default_Value,
// Mnemonic) per channel in channel order, every channel written, and the comment
// "SW_VERSION = 1.001" after the root. The number of channels comes from
// DMX_Num_Channels of ParGen.xml.

#include <filesystem>
#include <string>

#include <pugixml.hpp>

#include "family/common/table_file.h"

namespace kt::family {

/// The channels of one DMX512 universe: the count without ParGen.xml or its
/// element, and the most a table shows.
inline constexpr int DMX_Max_Channels = 512;

struct DMX_Col {
    enum : int { Default_Value, Mnemonic, Count };
};

/// The declaration with 512 channels; DMX_File_For gives it with another count.
const File& DMX_File();
File DMX_File_For(int channels);

/// The channel count: DMX_Num_Channels below the first node of ParGen.xml by the
/// lenient integer conversion, 512 when the file or the element is missing or the
/// text is not an integer. A count outside 0..512 is brought into that range and
/// `message` says so (otherwise it is emptied).
int DMX_Channels(const std::filesystem::path& par_gen_file, std::string& message);

/// Loads the file into the channels of `file` (each first "0" and empty): channel
/// i takes the i-th row element; rows beyond the channels are ignored.
Load_Result Load_DMX(const File& file, const std::filesystem::path& path, File_Data& data);

/// The window's whole load: the channel count from the ParGen.xml beside `path`,
/// then Load_DMX. A count brought into range is said in the result's message
/// (the load stays complete).
Load_Result Load_DMX_Default_Values(const std::filesystem::path& path, File_Data& data);

/// The document OK writes: every channel row, none skipped.
void Build_DMX_Document(const File_Data& data, pugi::xml_document& doc);
std::string DMX_File_Text(const File_Data& data);
bool Save_DMX(const File_Data& data, const std::filesystem::path& path, std::string* error = nullptr);

/// Controllo_dati: every channel's default value 0..255 (an empty cell fails).
std::string DMX_Check(const File_Data& data);

} // namespace kt::family
