/*
 * Builds a complete temporary copy beside each target, renames it over the target, and clears away
 * temporaries whose process has ended. A single file is handled as a group of one, so every write
 * goes through Write_File_Group_Atomic: sweep the folders, let Write_Temporary write and flush
 * each file, then rename. Create_Temporary builds the temporary name and Temporary_Owner takes it
 * apart again, so the two must change together. Failures are worded by Fail from an errno value,
 * which has to be saved before any clean-up call that could overwrite it.
 */
#include "common/atomic_file.h"

#include "common/read_file.h"
#include "common/text.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kt {

namespace {

// "Cannot write "%1": %2" and "Cannot replace "%1": %2" of the text table.
constexpr int Text_Cannot_Write = 730;
constexpr int Text_Cannot_Replace = 737;

bool Fail(std::string* error, int text, const std::filesystem::path& path, int err) {
    if (error) {
        const char* english =
            text == Text_Cannot_Write ? "Cannot write \"%1\": %2" : "Cannot replace \"%1\": %2";
        std::string message = Common_Text(text, english);
        Replace_Arg(message, "%1", path.string());
        Replace_Arg(message, "%2", std::strerror(err));
        *error = std::move(message);
    }
    return false;
}

std::filesystem::path Folder_Of(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

/// Creates a new, empty temporary file beside `path`. The mode 0666 is reduced by
/// the umask as for any new file. Returns the descriptor, or -1 with errno set.
int Create_Temporary(const std::filesystem::path& dir, const std::string& base, std::string& name) {
    // The counter is shared by all threads of the process, so two saves of the same file at the
    // same moment still get different names.
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = (dir / ("." + base + "." + std::to_string(::getpid()) + "." +
                       std::to_string(stamp % 1000000007ULL) + "." +
                       std::to_string(counter.fetch_add(1)) + ".tmp"))
                   .string();
        // O_EXCL makes open fail with EEXIST rather than reuse an existing file or follow a link.
        // Only that error is worth trying another name; any other, such as a missing folder, goes
        // back to the caller at once.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

/// Flushes the folder so that the renames themselves survive a crash. Best effort:
/// some file systems cannot sync a folder, and the data is already safe.
void Sync_Folder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool All_Digits(std::string_view s) {
    // At most 19 digits keep the later stoull from throwing: the largest such number,
    // 9999999999999999999, is still below 2^64, about 1.8e19.
    if (s.empty() || s.size() > 19) {
        return false;
    }
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

/// The process id in a temporary file name of ours, or 0 when the name is not one.
pid_t Temporary_Owner(std::string_view name) {
    constexpr std::string_view suffix = ".tmp";
    if (name.size() < 2 + suffix.size() || name.front() != '.' ||
        name.substr(name.size() - suffix.size()) != suffix) {
        return 0;
    }
    std::string_view rest = name.substr(1, name.size() - 1 - suffix.size());
    // The last three dot-separated parts: process id, stamp, count.
    std::string_view parts[3];
    // Taken from the right, because the file name in front may hold dots itself:
    // ".a.b.12.34.5.tmp" gives 5, 34 and 12, with "a.b" left over.
    for (int i = 2; i >= 0; --i) {
        const std::size_t dot = rest.rfind('.');
        if (dot == std::string_view::npos || dot == 0) {
            return 0; // also: no file name in front
        }
        parts[i] = rest.substr(dot + 1);
        rest = rest.substr(0, dot);
        if (!All_Digits(parts[i])) {
            return 0;
        }
    }
    const unsigned long long pid = std::stoull(std::string(parts[0]));
    // For kill, 0 and negative ids mean process groups, so 0 is refused and the upper bound keeps
    // the cast to pid_t positive.
    if (pid == 0 || pid > 0x3FFFFFFF) {
        return 0;
    }
    return static_cast<pid_t>(pid);
}

bool Process_Runs(pid_t pid) {
    // Signal 0 sends nothing and only tests for the process. Just ESRCH means that it is gone;
    // EPERM, for instance, means that it runs under another user, and its file must stay.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

/// Writes `data` into a new temporary file beside `path` and flushes it.
bool Write_Temporary(const std::filesystem::path& path, std::string_view data, std::string& tmp,
                     std::string* error) {
    const std::filesystem::path dir = Folder_Of(path);
    const int fd = Create_Temporary(dir, path.filename().string(), tmp);
    if (fd < 0) {
        return Fail(error, Text_Cannot_Write, path, errno);
    }
    // A file being replaced keeps its permissions.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::fchmod(fd, st.st_mode & 07777);
    }
    const auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return Fail(error, Text_Cannot_Write, path, err);
    };
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return abandon(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The flush has to come before the rename, or a crash could leave the target name on data that
    // never reached the disk.
    if (::fsync(fd) != 0) {
        return abandon(errno);
    }
    // close can report a late write error. The descriptor must not be closed a second time after
    // that, which is why abandon is not used here.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return Fail(error, Text_Cannot_Write, path, err);
    }
    return true;
}

} // namespace

int Remove_Stale_Temporaries(const std::filesystem::path& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        return 0;
    }
    int removed = 0;
    const pid_t self = ::getpid();
    while (const dirent* e = ::readdir(d)) {
        const pid_t owner = Temporary_Owner(e->d_name);
        // Files of this very process are skipped because another thread may still be writing them.
        if (owner == 0 || owner == self || Process_Runs(owner)) {
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && ::unlinkat(::dirfd(d), e->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(d);
    return removed;
}

bool Write_File_Atomic(const std::filesystem::path& path, std::string_view data,
                       std::string* error) {
    const File_Content one{path, data};
    return Write_File_Group_Atomic(std::span<const File_Content>(&one, 1), error);
}

bool Write_File_Group_Atomic(std::span<const File_Content> files, std::string* error) {
    std::vector<std::string> tmps;
    tmps.reserve(files.size());
    const auto discard = [&] {
        for (const std::string& t : tmps) {
            ::unlink(t.c_str());
        }
    };
    for (const File_Content& f : files) {
        Remove_Stale_Temporaries(Folder_Of(f.path));
    }
    for (const File_Content& f : files) {
        std::string tmp;
        if (!Write_Temporary(f.path, f.data, tmp, error)) {
            discard();
            return false;
        }
        tmps.push_back(std::move(tmp));
    }
    // ENOENT is accepted because there may be no first file yet. The folder is synced before the
    // renames so that the removal reaches the disk ahead of them.
    if (files.size() > 1) {
        // The first file goes before the others change, and comes back last.
        if (::unlink(files[0].path.c_str()) != 0 && errno != ENOENT) {
            const int err = errno;
            discard();
            return Fail(error, Text_Cannot_Replace, files[0].path, err);
        }
        Sync_Folder(Folder_Of(files[0].path));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // For three files k runs 1, 2, 0; for a single file it is 0 at once. An empty group never
        // enters the loop, so there is no division by zero.
        const std::size_t k = (i + 1) % files.size(); // 1, 2, ..., then 0
        if (::rename(tmps[k].c_str(), files[k].path.c_str()) != 0) {
            const int err = errno;
            // Temporaries already renamed no longer exist under their old names, so unlinking
            // those does nothing. Targets already replaced stay replaced, and in a group of
            // several the first file stays missing.
            discard();
            return Fail(error, Text_Cannot_Replace, files[k].path, err);
        }
        Sync_Folder(Folder_Of(files[k].path));
    }
    return true;
}

bool File_Holds(const std::filesystem::path& path, std::string_view data) {
    const Read_Only_File file = Open_File_For_Reading(path, Read_Kind::Data);
    // A file that cannot be opened counts as different, which makes Write_File_Atomic_If_Changed
    // try the save. The size test spares reading a file that cannot match.
    if (!file.Is_Open() || file.Size() != data.size()) {
        return false;
    }
    // One byte more than expected: a file that grew meanwhile differs.
    std::string bytes(data.size() + 1, '\0');
    const auto got = Read_Up_To(file.Descriptor(), bytes.data(), bytes.size());
    return got && std::string_view(bytes.data(), *got) == data;
}

bool Write_File_Atomic_If_Changed(const std::filesystem::path& path, std::string_view data,
                                  std::string* error) {
    if (File_Holds(path, data)) {
        Remove_Stale_Temporaries(path.parent_path().empty() ? "." : path.parent_path());
        return true;
    }
    return Write_File_Atomic(path, data, error);
}

} // namespace kt
