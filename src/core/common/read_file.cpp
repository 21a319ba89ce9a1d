#include "common/read_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace kt {

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

void Set(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
}

} // namespace

std::uint64_t Size_Limit(Read_Kind kind) {
    switch (kind) {
    case Read_Kind::Xml:
        // The largest configuration file (two tables of 512 rows of about twenty
        // attributes) is about 1 MiB.
        return 4 * MiB;
    case Read_Kind::Language:
        // 2700 texts.
        return 4 * MiB;
    case Read_Kind::Text:
        return 4 * MiB;
    case Read_Kind::EDE:
        // A million objects at 256 bytes a line.
        return 256 * MiB;
    case Read_Kind::Image:
        // Bank 1 is 2048 bytes; bank 2 at most 1024 records of 48 bytes.
        return 64 * 1024;
    case Read_Kind::Data:
        return 64 * MiB;
    }
    return 0;
}

std::string Size_Text(std::uint64_t bytes) {
    if (bytes >= MiB && bytes % MiB == 0) {
        return std::to_string(bytes / MiB) + " MiB";
    }
    if (bytes >= 1024 && bytes % 1024 == 0) {
        return std::to_string(bytes / 1024) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string Out_Of_Memory_Message(const std::filesystem::path& path) {
    return "Not enough memory to read " + Quoted(path);
}

Read_Only_File::Read_Only_File(Read_Only_File&& other) noexcept
    : fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
    other.size_ = 0;
}

Read_Only_File& Read_Only_File::operator=(Read_Only_File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        size_ = other.size_;
        other.fd_ = -1;
        other.size_ = 0;
    }
    return *this;
}

Read_Only_File::~Read_Only_File() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Read_Only_File Open_File_For_Reading(const std::filesystem::path& path, Read_Kind kind,
                                     std::string* error, bool* missing) {
    if (missing) {
        *missing = false;
    }
    // Non-blocking, so that opening a FIFO without a writer returns at once; the
    // type check below refuses it anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (missing && (err == ENOENT || err == ENOTDIR)) {
            *missing = true;
        }
        Set(error, "Cannot read " + Quoted(path) + ": " + std::strerror(err));
        return {};
    }
    Read_Only_File file(fd, 0); // closes the descriptor on every refusal below
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Set(error, "Cannot read " + Quoted(path) + ": " + std::strerror(errno));
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        Set(error, "Cannot read " + Quoted(path) + ": " +
                       (S_ISDIR(st.st_mode) ? std::string("it is a folder")
                                            : std::string("it is not a regular file")));
        return {};
    }
    const std::uint64_t limit = Size_Limit(kind);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > limit) {
        Set(error, "Cannot read " + Quoted(path) + ": the file has " + std::to_string(size) +
                       " bytes, more than the limit of " + Size_Text(limit) +
                       " for this kind of file");
        return {};
    }
    // Back to blocking reads (the flag means nothing for a regular file, but the
    // descriptor may be handed on).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    Read_Only_File sized(fd, size);
    file.Release();
    return sized;
}

std::optional<std::size_t> Read_Up_To(int fd, char* buffer, std::size_t limit) {
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, buffer + got, limit - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::optional<std::string> Read_File_Bytes(const std::filesystem::path& path, Read_Kind kind,
                                           std::string* error, bool* missing) {
    const Read_Only_File file = Open_File_For_Reading(path, kind, error, missing);
    if (!file.Is_Open()) {
        return std::nullopt;
    }
    const std::uint64_t limit = Size_Limit(kind);
    try {
        // The file may have grown since it was measured: read one byte more than
        // it had then (up to the limit and one), and refuse a file that passed the
        // limit meanwhile.
        const std::size_t room = static_cast<std::size_t>(std::min(file.Size() + 1, limit + 1));
        std::string data(room, '\0');
        std::size_t got = 0;
        for (;;) {
            const auto n = Read_Up_To(file.Descriptor(), data.data() + got, data.size() - got);
            if (!n) {
                Set(error, "Cannot read " + Quoted(path) + ": " + std::strerror(errno));
                return std::nullopt;
            }
            got += *n;
            if (got < data.size()) {
                break; // end of file
            }
            if (got > limit) {
                Set(error, "Cannot read " + Quoted(path) + ": the file grew beyond the limit of " +
                               Size_Text(limit) + " for this kind of file while it was read");
                return std::nullopt;
            }
            data.resize(static_cast<std::size_t>(std::min<std::uint64_t>(got * 2, limit + 1)));
        }
        data.resize(got);
        return data;
    } catch (const std::bad_alloc&) {
        Set(error, Out_Of_Memory_Message(path));
        return std::nullopt;
    }
}

} // namespace kt
