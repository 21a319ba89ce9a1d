#pragma once
// Writing a generated description file and telling the user what its 8-bit
// encoding could not hold.

#include "common/cp1252.h"

#include <filesystem>
#include <string>

namespace kt {

/// "1 character ..." / "N characters ..." of the file that were written as "?";
/// empty when none was.
std::string Replaced_Message(int replaced);

/// Replaces the file atomically with the bytes; false and a message naming the
/// file when it cannot.
bool Write_Generated_File(const std::filesystem::path& path, const Encoded_Text& file,
                          std::string& error);

} // namespace kt
