#pragma once
// Starting an external program and waiting for it (the updater).

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kt {

inline constexpr std::chrono::milliseconds Updater_Wait_Limit{150000};
inline constexpr std::chrono::milliseconds Updater_Poll_Pause{10};

struct Launch_Result {
    bool Started = false; // the program was started
    pid_t Pid = -1;       // its process id when started
    bool Ended = false;   // it ended before the limit
    int Exit_Code = -1;   // its exit status when it ended normally, else -1
    int Term_Signal = 0;  // the signal that ended it, else 0
    std::string Error;    // why it could not be started
    /// With Capture_Error_Output, the last lines of its standard error (at most
    /// Error_Output_Lines, each line ending in a line feed) once it has ended.
    std::string Error_Output;
};

inline constexpr int Error_Output_Lines = 8;

/// The last `lines` non-blank lines of `text`, each ending in a line feed.
std::string Last_Lines(std::string_view text, int lines);

struct Wait_Options {
    /// How long to wait for the program; after that it keeps running on its own.
    std::chrono::milliseconds Limit = Updater_Wait_Limit;
    /// Called after every pause of the wait. The windows use it to repaint and
    /// show that they are busy; it must not handle user input.
    std::function<void()> While_Waiting;
    /// Keep what the program writes to its standard error (instead of passing it
    /// on), so that its last lines can explain a failure.
    bool Capture_Error_Output = false;
};

/// Starts `program` with the arguments split from `parameters` by the Windows
/// command-line rules (argv[0] is the program path), without a shell, inheriting
/// the environment and the current folder; standard input is /dev/null, and with
/// `hide` its output goes to /dev/null as well. Then waits, in pauses of 10 ms,
/// until it ends (and one more pause) or the limit has passed. A program that
/// cannot be started returns at once with Started false and the reason in Error.
Launch_Result Start_Program(const std::filesystem::path& program, std::string_view parameters,
                            bool hide, const Wait_Options& options = {});

/// Runs the program with an explicit argument vector (argv[0] included) and the
/// same waiting rules.
Launch_Result Start_Program_Argv(const std::filesystem::path& program,
                                 const std::vector<std::string>& argv, bool hide,
                                 const Wait_Options& options = {});

} // namespace kt
