#pragma once
// The one way the program opens a file for reading. Every reader goes through it:
//
//   - only regular files are opened (a FIFO, a device such as /dev/zero or a folder
//     is refused at once, without blocking and without reading);
//   - the size is checked against the limit of the file's kind before anything is
//     read, and no more than the limit is ever read (a file that grows while it is
//     read is refused too);
//   - running out of memory while reading gives a message, not an exception.
//
// Refusals name the file and the limit. A reader that wants the bytes calls
// Read_File_Bytes; one that reads the descriptor itself (mapping it, reading it in
// pieces) calls Open_File_For_Reading and keeps to Size().

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kt {

/// The kinds of file the program reads, each with its own size limit.
enum class Read_Kind {
    Xml,      // Trelvan.xml and the XML files of a configuration
    Language, // .lng language files
    Text,     // other small text files of the program (the maker's values)
    EDE,      // EDE object lists
    Image,    // bank1.bin and bank2.bin
    Data,     // anything else a tool passes along (firmware images)
};

/// The largest file of the kind that is read, in bytes.
std::uint64_t Size_Limit(Read_Kind kind);

/// The limit as a person reads it ("4 MiB", "2048 bytes").
std::string Size_Text(std::uint64_t bytes);

/// An open regular file, closed when the object goes.
class Read_Only_File {
public:
    Read_Only_File() = default;
    Read_Only_File(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    Read_Only_File(Read_Only_File&& other) noexcept;
    Read_Only_File& operator=(Read_Only_File&& other) noexcept;
    Read_Only_File(const Read_Only_File&) = delete;
    Read_Only_File& operator=(const Read_Only_File&) = delete;
    ~Read_Only_File();

    bool Is_Open() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    /// The size found when the file was opened (at most the kind's limit).
    std::uint64_t Size() const { return size_; }
    /// Gives up the descriptor without closing it.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

/// Opens a regular file of `kind` for reading. Refuses (closed file and a message
/// naming the file) what cannot be opened, what is not a regular file and what is
/// larger than the kind's limit. `missing` (when given) is set when nothing exists
/// at the path.
Read_Only_File Open_File_For_Reading(const std::filesystem::path& path, Read_Kind kind,
                                     std::string* error = nullptr, bool* missing = nullptr);

/// Reads at most `limit` bytes from an open file into `buffer` (which must hold
/// `limit` bytes). Returns the count read, or nullopt with errno set on a read error.
/// Reading stops at the end of the file or at `limit`.
std::optional<std::size_t> Read_Up_To(int fd, char* buffer, std::size_t limit);

/// Reads a whole file of `kind` as bytes, with the checks above. Empty optional and
/// a message when it cannot.
std::optional<std::string> Read_File_Bytes(const std::filesystem::path& path, Read_Kind kind,
                                           std::string* error = nullptr, bool* missing = nullptr);

/// The message for running out of memory while reading `path`.
std::string Out_Of_Memory_Message(const std::filesystem::path& path);

} // namespace kt
