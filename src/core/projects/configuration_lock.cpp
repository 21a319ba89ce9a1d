/*
 * Holds an exclusive flock on a lock file in a folder, through a movable object that owns the open
 * descriptor. Take opens the file and polls until it has the lock or the time runs out; the
 * destructor gives it up through Release. A descriptor of -1 means that the object holds nothing.
 */
#include "projects/configuration_lock.h"

#include "common/text.h"
#include "texts/text_table.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kt {

Configuration_Lock::Configuration_Lock(Configuration_Lock&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

Configuration_Lock& Configuration_Lock::operator=(Configuration_Lock&& other) noexcept {
    if (this != &other) {
        // The lock held so far goes first; overwriting its descriptor would leave it locked and
        // open.
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Configuration_Lock::~Configuration_Lock() {
    Release();
}

void Configuration_Lock::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        // Makes a second Release harmless: the closed number may by then belong to another file.
        fd_ = -1;
    }
}

std::optional<Configuration_Lock> Configuration_Lock::Take(const std::filesystem::path& dir,
                                                           std::string& message,
                                                           std::chrono::milliseconds wait) {
    message.clear();
    const std::filesystem::path file = dir / Lock_File_Name;
    // O_CLOEXEC keeps the descriptor out of programs started by exec, which could otherwise hold
    // the lock on. O_NOFOLLOW refuses a symbolic link in the lock file's place.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        const int e = errno;
        if (e != EACCES && e != EROFS && e != EPERM) {
            message = Txt(Text_Cannot_Lock);
            Replace_Arg(message, "%1", dir.string());
            Replace_Arg(message, "%2", std::strerror(e));
            return std::nullopt;
        }
        // A folder nobody may write: an existing lock file still locks (a lock
        // works on a file opened for reading); without one there is nothing to
        // lock and no writer to wait for.
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            return Configuration_Lock(-1);
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // LOCK_NB returns at once when another holds the lock, so the deadline below can apply.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return Configuration_Lock(fd);
        }
        const int e = errno;
        if (e != EWOULDBLOCK && e != EINTR) {
            ::close(fd);
            message = Txt(Text_Cannot_Lock);
            Replace_Arg(message, "%1", dir.string());
            Replace_Arg(message, "%2", std::strerror(e));
            return std::nullopt;
        }
        // Tested after an attempt, so a wait of zero still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            message = Txt(Text_Configuration_In_Use);
            Replace_Arg(message, "%1", dir.string());
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace kt
