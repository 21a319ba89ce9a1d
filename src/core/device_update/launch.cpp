/*
 * Starts a child process without a shell, polls it until it ends or a limit passes, and reports
 * how it ended. Start_Program splits a command line and hands over to Start_Program_Argv, which
 * reaps earlier leftovers, prepares redirections and signals, spawns the child and then alternates
 * non-blocking waitpid calls with pauses and the caller's callback. A child that outlasts the
 * limit stays alive, and its pid goes into a process-wide list guarded by a mutex. Captured error
 * output goes to an anonymous file instead of a pipe, so the child cannot stall on a full pipe
 * while nobody reads.
 */
#include "device_update/launch.h"

#include "device_update/update_command.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kt {

namespace {

// Programs left running after the wait limit. They are reaped as soon as they end
// (checked at every launch) so that none stays behind as a zombie.
std::mutex g_left_mutex;
std::vector<pid_t> g_left_running;

void Reap_Left_Running() {
    std::lock_guard lock(g_left_mutex);
    // WNOHANG keeps the lock from being held while a child runs on; such a child returns 0 and
    // stays listed. ECHILD means it was already reaped elsewhere, so its entry goes too.
    std::erase_if(g_left_running, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void Leave_Running(pid_t pid) {
    std::lock_guard lock(g_left_mutex);
    g_left_running.push_back(pid);
}

// Owns the file actions and attributes for one posix_spawn call. Prepare must come before
// Error_To, because the child carries out the file actions in the order they were added.
class Spawn_Setup {
public:
    Spawn_Setup() {
        ok_ = posix_spawn_file_actions_init(&actions_) == 0;
        // The call stands left of ok_ so that it runs even if the first one failed; the destructor
        // destroys both objects.
        ok_ = posix_spawnattr_init(&attr_) == 0 && ok_;
    }
    ~Spawn_Setup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    Spawn_Setup(const Spawn_Setup&) = delete;
    Spawn_Setup& operator=(const Spawn_Setup&) = delete;

    bool Prepare(bool hide) {
        if (!ok_) {
            return false;
        }
        bool r = posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY,
                                                  0) == 0;
        if (hide) {
            r = r && posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null",
                                                      O_WRONLY, 0) == 0;
            // Standard error becomes a copy of standard output, which the previous action has just
            // pointed at /dev/null.
            r = r && posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO) == 0;
        }
        // The child starts with no blocked signal and every signal at its default.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        r = r && posix_spawnattr_setsigmask(&attr_, &none) == 0;
        r = r && posix_spawnattr_setsigdefault(&attr_, &all) == 0;
        // Without these flags posix_spawn ignores the mask and the default set stored above.
        r = r &&
            posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
        return r;
    }

    /// The child's standard error goes to `fd` (after the redirections above).
    bool Error_To(int fd) {
        // Being added last, this overrides the /dev/null redirection of standard error. The
        // duplicate does not inherit close-on-exec, so it survives in the child while the original
        // descriptor is closed there.
        return ok_ && posix_spawn_file_actions_adddup2(&actions_, fd, STDERR_FILENO) == 0;
    }

    posix_spawn_file_actions_t* Actions() { return &actions_; }
    posix_spawnattr_t* Attr() { return &attr_; }

private:
    bool ok_ = false;
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attr_{};
};

/// An anonymous file for the child's standard error; -1 when none can be made.
int Error_Capture_File() {
    const int fd = memfd_create("kt-error-output", MFD_CLOEXEC);
    if (fd >= 0) {
        return fd;
    }
    FILE* f = std::tmpfile();
    if (f == nullptr) {
        return -1;
    }
    // The duplicate keeps the file open after fclose has released the stream, and has
    // close-on-exec set like the memfd. If duplication fails, the result is -1 as well.
    const int copy = fcntl(fileno(f), F_DUPFD_CLOEXEC, 0);
    std::fclose(f);
    return copy;
}

/// The end of what was written to `fd` (at most 64 KiB of it).
std::string Read_Tail(int fd) {
    constexpr off_t Most = 64 * 1024;
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size <= 0) {
        return {};
    }
    // For 70000 bytes, reading starts at 70000 - 65536 = 4464, which may fall in the middle of a
    // line.
    const off_t from = size > Most ? size - Most : 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t n = pread(fd, text.data(), text.size(), from);
    // Cuts off the zero bytes left by a short read; a failed read gives an empty string.
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

/// Closes the descriptor when it goes out of scope.
struct Fd_Guard {
    int fd = -1;
    ~Fd_Guard() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

} // namespace

// Walks backwards from the end, so only the tail is examined, and then writes the kept lines in
// their original order. Blank lines do not count towards the limit: "a\n\nb \n" with a limit of 2
// gives "a\nb\n".
std::string Last_Lines(std::string_view text, int lines) {
    std::vector<std::string_view> kept;
    std::size_t end = text.size();
    while (end > 0 && static_cast<int>(kept.size()) < lines) {
        // The search starts before end, which excludes the line feed found in the previous round;
        // the loop condition end > 0 keeps end - 1 from wrapping.
        const std::size_t nl = text.rfind('\n', end - 1);
        const std::size_t start = nl == std::string_view::npos ? 0 : nl + 1;
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            kept.push_back(line);
        }
        if (nl == std::string_view::npos) {
            break;
        }
        end = nl;
    }
    std::string out;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        out.append(*it);
        out.push_back('\n');
    }
    return out;
}

Launch_Result Start_Program(const std::filesystem::path& program, std::string_view parameters,
                            bool hide, const Wait_Options& options) {
    std::vector<std::string> argv = Split_Command_Line(parameters);
    // The parameters hold only the arguments, so the program path is added as argv[0].
    argv.insert(argv.begin(), program.string());
    return Start_Program_Argv(program, argv, hide, options);
}

Launch_Result Start_Program_Argv(const std::filesystem::path& program,
                                 const std::vector<std::string>& argv, bool hide,
                                 const Wait_Options& options) {
    Reap_Left_Running();
    Launch_Result result;
    if (program.empty()) {
        result.Error = Txt(Text_Launch_No_Program);
        return result;
    }

    // These pointers refer to the strings in argv, which must stay unchanged until posix_spawn
    // returns. The list has to end with a null pointer.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    Spawn_Setup setup;
    Fd_Guard captured;
    if (options.Capture_Error_Output) {
        captured.fd = Error_Capture_File();
    }
    // When no capture file could be made, the descriptor is -1 and the launch goes on without
    // capturing.
    if (!setup.Prepare(hide) || (captured.fd >= 0 && !setup.Error_To(captured.fd))) {
        result.Error = Txt(Text_Launch_Not_Prepared);
        return result;
    }
    pid_t pid = -1;
    const std::string path = program.string();
    const int rc =
        posix_spawn(&pid, path.c_str(), setup.Actions(), setup.Attr(), args.data(), environ);
    // posix_spawn returns the error number itself, so rc is used here and not errno.
    if (rc != 0) {
        result.Error = path + ": " + std::strerror(rc);
        return result;
    }
    result.Started = true;
    result.Pid = pid;

    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            result.Ended = true;
            if (WIFEXITED(status)) {
                result.Exit_Code = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                result.Term_Signal = WTERMSIG(status);
            }
            std::this_thread::sleep_for(Updater_Poll_Pause);
            if (captured.fd >= 0) {
                result.Error_Output = Last_Lines(Read_Tail(captured.fd), Error_Output_Lines);
            }
            break;
        }
        // An interrupted call is no sign that the child has ended; it falls through to the limit
        // check and is repeated.
        if (r < 0 && errno != EINTR) {
            // Someone else reaped it: it has ended, its status is unknown.
            result.Ended = true;
            break;
        }
        // Checked after waitpid, so even a zero limit looks at the child once. Started true with
        // Ended false tells the caller that the limit passed; Pid then still names a child that
        // may be running, which Ping_Utility_Echo relies on.
        if (std::chrono::steady_clock::now() - start >= options.Limit) {
            Leave_Running(pid);
            break;
        }
        std::this_thread::sleep_for(Updater_Poll_Pause);
        if (options.While_Waiting) {
            options.While_Waiting();
        }
    }
    return result;
}

} // namespace kt
