#pragma once
// A configuration folder is changed by one writer at a time. Every command and
// window that reads a configuration's file, changes it and writes it back holds
// this lock for the whole of that: an advisory lock (flock) on a lock file kept
// in the folder beside the configuration's files. A second writer waits a few
// seconds for the first, then gives up with a message and changes nothing.
//
// The lock file is never removed (removing it would let two writers lock two
// different files). The lock goes with the object, and with the process.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace kt {

inline constexpr const char* Lock_File_Name = ".kt30418.lock";

/// How long a writer waits for the one before it.
inline constexpr std::chrono::milliseconds Lock_Wait{5000};

/// Texts of the lock's messages.
inline constexpr int Text_Configuration_In_Use = 2630; // folder
inline constexpr int Text_Cannot_Lock = 2631;          // folder, reason

class Configuration_Lock {
public:
    Configuration_Lock(Configuration_Lock&& other) noexcept;
    Configuration_Lock& operator=(Configuration_Lock&& other) noexcept;
    Configuration_Lock(const Configuration_Lock&) = delete;
    Configuration_Lock& operator=(const Configuration_Lock&) = delete;
    ~Configuration_Lock();

    /// Takes the lock of the configuration folder `dir`, waiting up to `wait` while
    /// another writer holds it. Nothing, and the message to show, when the wait
    /// ends first (text 2630) or the lock file cannot be opened (text 2631). A
    /// folder where no lock file can be made because nobody may write there is
    /// not locked (a lock that holds nothing): no writer can change it either.
    static std::optional<Configuration_Lock> Take(const std::filesystem::path& dir,
                                                  std::string& message,
                                                  std::chrono::milliseconds wait = Lock_Wait);

    /// Gives the lock up before the object goes.
    void Release();

private:
    explicit Configuration_Lock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace kt
