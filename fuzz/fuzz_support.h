#pragma once
// Shared by the harnesses: a private folder for the files a harness hands to a
// reader that takes a path, and the split of one input into two files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>

namespace kt::fuzz {

/// A folder of this process under the temporary folder, removed at exit.
const std::filesystem::path& Work_Dir();

/// Replaces `path` with exactly `data` (plain write: speed matters here).
void Put_File(const std::filesystem::path& path, std::string_view data);

/// The input as text.
inline std::string_view As_Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Two files in one input, separated by the first "\n----8<----\n" (the second
/// is empty without it).
inline constexpr std::string_view File_Separator = "\n----8<----\n";
std::pair<std::string_view, std::string_view> Split_Two(std::string_view input);

/// Stops the run with a message when a property that must hold does not.
void Require(bool holds, const char* what);

} // namespace kt::fuzz
