#include "common/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kt {

namespace {

bool Fail(std::string* error, const std::string& what, const std::filesystem::path& path, int err) {
    if (error) {
        *error = what + " \"" + path.string() + "\": " + std::strerror(err);
    }
    return false;
}

/// Creates a new, empty temporary file beside `path`. The mode 0666 is reduced by
/// the umask as for any new file. Returns the descriptor, or -1 with errno set.
int Create_Temporary(const std::filesystem::path& dir, const std::string& base, std::string& name) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = (dir / ("." + base + "." + std::to_string(::getpid()) + "." +
                       std::to_string(stamp % 1000000007ULL) + "." +
                       std::to_string(counter.fetch_add(1)) + ".tmp"))
                   .string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

/// Flushes the folder so that the rename itself survives a crash. Best effort:
/// some file systems cannot sync a folder, and the data is already safe.
void Sync_Folder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool Write_File_Atomic(const std::filesystem::path& path, std::string_view data,
                       std::string* error) {
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    std::string tmp;
    const int fd = Create_Temporary(dir, path.filename().string(), tmp);
    if (fd < 0) {
        return Fail(error, "Cannot write", path, errno);
    }
    // A file being replaced keeps its permissions.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::fchmod(fd, st.st_mode & 07777);
    }

    const auto abandon = [&](int err, const char* what) {
        ::unlink(tmp.c_str());
        return Fail(error, what, path, err);
    };
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            ::close(fd);
            return abandon(err, "Cannot write");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return abandon(err, "Cannot write");
    }
    if (::close(fd) != 0) {
        return abandon(errno, "Cannot write");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        return abandon(errno, "Cannot replace");
    }
    Sync_Folder(dir);
    return true;
}

} // namespace kt
