/*
 * Moves a file out of the way by renaming it to the first free name with the suffix, so that a new
 * file can take its place without destroying it.
 */
#include "common/keep_aside.h"

namespace kt {

namespace fs = std::filesystem;

namespace {

constexpr int Max_Aside_Names = 1000;

bool Exists_Any(const fs::path& p) {
    std::error_code ec;
    // Links are not followed, so a dangling link also counts as a name in use; the rename would
    // otherwise replace it.
    return fs::exists(fs::symlink_status(p, ec));
}

} // namespace

std::optional<fs::path> Aside_Name(const fs::path& file) {
    const std::string base = file.string() + Kept_Aside_Suffix;
    for (int n = 1; n <= Max_Aside_Names; ++n) {
        const fs::path target = n == 1 ? fs::path(base) : fs::path(base + "." + std::to_string(n));
        if (!Exists_Any(target)) {
            return target;
        }
    }
    return std::nullopt;
}

bool Keep_File_Aside(const fs::path& file, std::string* error, fs::path* kept) {
    if (!Exists_Any(file)) {
        return true;
    }
    std::error_code ec;
    const std::optional<fs::path> target = Aside_Name(file);
    if (target) {
        fs::rename(file, *target, ec);
        if (!ec) {
            if (kept) {
                *kept = *target;
            }
            return true;
        }
    }
    // An empty `ec` here means that no rename was tried, because all 1000 names were taken.
    if (error) {
        *error = "Cannot keep the file \"" + file.string() + "\" aside" +
                 (ec ? ": " + ec.message() : std::string(": no free name"));
    }
    return false;
}

} // namespace kt
