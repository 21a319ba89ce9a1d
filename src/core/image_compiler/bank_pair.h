#pragma once
// The two images of a configuration belong together: bank 1 carries the number of
// records of bank 2. Before they are sent to a device (and when a folder is
// inspected) the pair is checked, so that images of two different builds are
// never taken for one configuration.

#include <filesystem>
#include <string>

namespace kt {

inline constexpr int Text_Pair_Unusable = 2340;  // the images cannot be used
inline constexpr int Text_Pair_Bad_Bank1 = 2341; // bank1.bin is not a good bank 1 image
inline constexpr int Text_Pair_Mismatch = 2342;  // record count and bank2.bin size differ
inline constexpr int Text_Pair_Compile = 2343;   // compile again

/// Checks bin/bank1.bin and bin/bank2.bin of an images folder: both readable,
/// bank 1 a 2048-byte image whose checksum is right, and bank 1's record count
/// times 48 the size of bank 2. Empty when the pair is good, else the message.
std::string Check_Bank_Pair(const std::filesystem::path& images_folder);

} // namespace kt
