#pragma once
// Every file the program writes is replaced atomically: the data goes to a
// temporary file beside the target, is flushed to disk, and is renamed over it.
// A crash or a full disk therefore never leaves a torn file.

#include <filesystem>
#include <string>
#include <string_view>

namespace kt {

/// Writes `data` to `path` atomically. On failure returns false, leaves any old
/// file untouched, and puts a readable message into `error` when given.
bool Write_File_Atomic(const std::filesystem::path& path, std::string_view data,
                       std::string* error = nullptr);

} // namespace kt
