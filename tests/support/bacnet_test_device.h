#pragma once
// Starts the BACnet/IP test device (tests/bacnet_device/device.js on Node.js and
// the node-bacnet stack) on 127.0.0.1 at a free port, and stops it with the
// object. Header-only: core, CLI and window tests and the benchmarks share it.

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kt::test {

/// A UDP port on 127.0.0.1 that is free at this moment (the system picks it).
inline std::uint16_t Free_Udp_Port() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

class BACnet_Test_Device {
public:
    /// `options` follow device.js: {"--objects", FILE} or {"--generate", "N"}, and
    /// {"--variant", "no-rpm" | "no-segmentation" | "silent"}.
    explicit BACnet_Test_Device(std::uint32_t instance, std::vector<std::string> options) {
        const std::filesystem::path dir = KT_BACNET_DEVICE_DIR;
        if (!std::filesystem::exists(dir / "node_modules" / "node-bacnet")) {
            error_ = "the test device's npm packages are missing: run scripts/install-deps.sh";
            return;
        }
        for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
            port_ = Free_Udp_Port();
            Start(dir, instance, options);
        }
    }
    /// A device listening on a loopback address of its own at a given port, so
    /// that several devices can share the port (as BACnet/IP devices do).
    BACnet_Test_Device(std::uint32_t instance, std::vector<std::string> options,
                       std::string address, std::uint16_t port)
        : address_(std::move(address)) {
        const std::filesystem::path dir = KT_BACNET_DEVICE_DIR;
        if (!std::filesystem::exists(dir / "node_modules" / "node-bacnet")) {
            error_ = "the test device's npm packages are missing: run scripts/install-deps.sh";
            return;
        }
        port_ = port;
        options.insert(options.end(), {"--address", address_});
        Start(dir, instance, options);
    }
    ~BACnet_Test_Device() { Stop(); }
    BACnet_Test_Device(const BACnet_Test_Device&) = delete;
    BACnet_Test_Device& operator=(const BACnet_Test_Device&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    std::uint16_t Port() const { return port_; }
    std::string Address() const { return address_ + ":" + std::to_string(port_); }

private:
    void Start(const std::filesystem::path& dir, std::uint32_t instance,
               const std::vector<std::string>& options) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            error_ = "pipe failed";
            return;
        }
        std::vector<std::string> args{"node", (dir / "device.js").string(), "--port",
                                      std::to_string(port_), "--instance",
                                      std::to_string(instance)};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const int rc = posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        if (rc != 0) {
            error_ = std::string("node cannot be started: ") + std::strerror(rc);
            ::close(out[0]);
            pid_ = -1;
            return;
        }
        // Wait for its "ready" line.
        std::string seen;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            char buf[256];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) {
                break; // the device ended (the port was taken meanwhile, or it failed)
            }
            seen.append(buf, static_cast<std::size_t>(n));
            if (seen.find("ready\n") != std::string::npos) {
                ready_ = true;
                break;
            }
        }
        ::close(out[0]);
        if (!ready_) {
            error_ = "the test device did not start: " + seen;
            Stop();
        }
    }

    void Stop() {
        if (stdin_ >= 0) {
            ::close(stdin_); // the device ends when its standard input closes
            stdin_ = -1;
        }
        if (pid_ > 0) {
            for (int i = 0; i < 200; ++i) {
                if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                    pid_ = -1;
                    return;
                }
                ::usleep(10000);
            }
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    std::string address_ = "127.0.0.1";
    std::uint16_t port_ = 0;
    bool ready_ = false;
    std::string error_;
};

} // namespace kt::test
