#pragma once
// A file the program could not read is never replaced silently: before a new
// file is written over it, the old one is renamed aside to NAME.bad, or
// NAME.bad.2, NAME.bad.3, ... when that name is taken, so the user keeps it.

#include <filesystem>
#include <optional>
#include <string>

namespace kt {

inline constexpr const char* Kept_Aside_Suffix = ".bad";

/// The name the file would be kept aside under now: the first of NAME.bad,
/// NAME.bad.2, NAME.bad.3, ... that does not exist; empty when none is free.
std::optional<std::filesystem::path> Aside_Name(const std::filesystem::path& file);

/// Renames `file` to its Aside_Name. True when nothing is left in the way (also
/// when the file does not exist); `kept` gets the new name when one was used.
/// False, with a message naming the file, when the rename fails.
bool Keep_File_Aside(const std::filesystem::path& file, std::string* error = nullptr,
                     std::filesystem::path* kept = nullptr);

} // namespace kt
