#pragma once
// Every file the program writes is replaced atomically: the data goes to a
// temporary file beside the target, is flushed to disk, and is renamed over it.
// A crash or a full disk therefore never leaves a torn file.
//
// The temporary files are named ".<file name>.<process id>.<stamp>.<count>.tmp".
// A process killed in the middle of a save leaves one behind; every save removes
// such leftovers from its folder once their process no longer runs.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kt {

/// Writes `data` to `path` atomically. On failure returns false, leaves any old
/// file untouched, and puts a readable message into `error` when given.
bool Write_File_Atomic(const std::filesystem::path& path, std::string_view data,
                       std::string* error = nullptr);

/// True when `path` is a regular file that holds exactly `data`.
bool File_Holds(const std::filesystem::path& path, std::string_view data);

/// Write_File_Atomic, except that a file already holding exactly `data` is left
/// as it is (no write, no flush to disk). Either way the save removes the
/// leftovers of interrupted saves from the folder, as every save does.
bool Write_File_Atomic_If_Changed(const std::filesystem::path& path, std::string_view data,
                                  std::string* error = nullptr);

/// One file of a group written together.
struct File_Content {
    std::filesystem::path path;
    std::string_view data;
};

/// Writes files that belong together, where the first one vouches for the others
/// (it describes them, as bank 1 describes bank 2). All are written aside and
/// flushed first; then the first file is removed, the others are renamed into
/// place, and the first one comes last. Whoever finds the first file therefore
/// finds the others complete and of the same save; a save interrupted half-way
/// leaves the first file missing, never beside files it does not describe. On a
/// failure before the first file is removed, every old file is left as it was.
bool Write_File_Group_Atomic(std::span<const File_Content> files, std::string* error = nullptr);

/// Removes the temporary files of interrupted saves from `dir`: regular files
/// named as above whose process no longer runs. Returns how many it removed.
int Remove_Stale_Temporaries(const std::filesystem::path& dir);

} // namespace kt
