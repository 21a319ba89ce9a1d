#include "device_update/launch.h"

#include "device_update/update_command.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

class Spawn_Setup {
public:
    Spawn_Setup() {
        ok_ = posix_spawn_file_actions_init(&actions_) == 0;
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
            r = r && posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO) == 0;
        }
        // The child starts with no blocked signal and every signal at its default.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        r = r && posix_spawnattr_setsigmask(&attr_, &none) == 0;
        r = r && posix_spawnattr_setsigdefault(&attr_, &all) == 0;
        r = r &&
            posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
        return r;
    }

    posix_spawn_file_actions_t* Actions() { return &actions_; }
    posix_spawnattr_t* Attr() { return &attr_; }

private:
    bool ok_ = false;
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attr_{};
};

} // namespace

Launch_Result Start_Program(const std::filesystem::path& program, std::string_view parameters,
                            bool hide, const Wait_Options& options) {
    std::vector<std::string> argv = Split_Command_Line(parameters);
    argv.insert(argv.begin(), program.string());
    return Start_Program_Argv(program, argv, hide, options);
}

Launch_Result Start_Program_Argv(const std::filesystem::path& program,
                                 const std::vector<std::string>& argv, bool hide,
                                 const Wait_Options& options) {
    Reap_Left_Running();
    Launch_Result result;
    if (program.empty()) {
        result.Error = "no program given";
        return result;
    }

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    Spawn_Setup setup;
    if (!setup.Prepare(hide)) {
        result.Error = "the launch could not be prepared";
        return result;
    }
    pid_t pid = -1;
    const std::string path = program.string();
    const int rc =
        posix_spawn(&pid, path.c_str(), setup.Actions(), setup.Attr(), args.data(), environ);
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
            break;
        }
        if (r < 0 && errno != EINTR) {
            // Someone else reaped it: it has ended, its status is unknown.
            result.Ended = true;
            break;
        }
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
