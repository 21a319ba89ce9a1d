#pragma once
// Helpers of the image compiler tests: expected images written as readable hex
// files, and small configurations written into a temporary folder.

#include "image_compiler/bank_compiler.h"
#include "test_support.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kt::test {

/// Reads an expected image: lines "decimal offset: hex bytes", "#" starts a comment,
/// every byte no line names is 0. `size` is the image length.
std::vector<std::uint8_t> Read_Hex_Image(const std::filesystem::path& path, std::size_t size);

/// Hex dump for failure messages ("05 00 A8 C0").
std::string Hex(const std::uint8_t* bytes, std::size_t n);

/// A configuration folder with the given files (an empty text writes no file).
struct Project {
    Temp_Dir dir;
    Project(const std::string& par_gen, const std::string& access);
    Bank_Sources Sources() const { return Bank_Sources::In_Project(dir.path()); }
};

/// A ParGen.xml holding the given elements.
std::string Par_Gen_Xml(const std::string& elements);
/// A BACnet_Master_Access.xml with the given read and write rows.
std::string Access_Xml(const std::string& read_rows, const std::string& write_rows);

} // namespace kt::test
