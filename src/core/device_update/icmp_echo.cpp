/*
 * Sends one IPv4 echo request and reports a reply, no reply, or an attempt that could not be made.
 * Echo checks the address, then tries a datagram ICMP socket, a raw one and finally the ping
 * program, as far as the method mask allows; it moves on when the system refuses a socket, not
 * when a reply is missing. The socket path builds and matches packets itself and polls in short
 * slices so that the caller's idle function keeps running. The ping path goes through
 * Start_Program_Argv and translates the exit code.
 */
#include "device_update/icmp_echo.h"

#include "device_update/launch.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kt {

namespace {

constexpr std::uint8_t Icmp_Echo_Reply = 0;
constexpr std::uint8_t Icmp_Echo_Request = 8;
constexpr std::size_t Icmp_Header_Size = 8;
constexpr std::chrono::milliseconds Idle_Slice{10};

// Adds the bytes as big-endian 16-bit words, an odd last byte counting as the high half of a word,
// and returns the complement. Example: 08 00 00 00 00 01 00 02 sums to 0x0803 and gives 0xF7FC.
// The packet's own checksum field must still be zero at this point.
std::uint16_t Checksum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    }
    if (bytes.size() % 2 == 1) {
        sum += static_cast<std::uint32_t>(bytes.back() << 8);
    }
    // Folding one carry can produce another, hence the loop: 0x1FFFF becomes 0x10000 and then 1.
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(~sum);
}

// The vector starts zeroed, so bytes 2 and 3 are zero while Checksum runs; the sum is stored only
// afterwards. Changing any byte after that would make the packet invalid.
std::vector<std::uint8_t> Echo_Request(std::uint16_t id, std::uint16_t seq, std::string_view data) {
    std::vector<std::uint8_t> p(Icmp_Header_Size + data.size());
    p[0] = Icmp_Echo_Request;
    p[1] = 0;
    p[4] = static_cast<std::uint8_t>(id >> 8);
    p[5] = static_cast<std::uint8_t>(id);
    p[6] = static_cast<std::uint8_t>(seq >> 8);
    p[7] = static_cast<std::uint8_t>(seq);
    std::memcpy(p.data() + Icmp_Header_Size, data.data(), data.size());
    const std::uint16_t sum = Checksum(p);
    p[2] = static_cast<std::uint8_t>(sum >> 8);
    p[3] = static_cast<std::uint8_t>(sum);
    return p;
}

// Sole owner of a descriptor, so that every return path of Socket_Echo closes it. Copying is
// deleted because two owners would close the same number twice; a negative value means there is
// nothing to close.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Error numbers taken to mean that this kind of socket is not available to the process, so another
// method may still work. Other errors end the attempt.
bool Socket_Not_Allowed(int err) {
    return err == EACCES || err == EPERM || err == EPROTONOSUPPORT || err == EAFNOSUPPORT ||
           err == ESOCKTNOSUPPORT || err == EINVAL;
}

// Done means that outcome has been filled in, with whatever status; Not_Allowed leaves it
// untouched and lets Echo try the next method.
enum class Socket_Try { Done, Not_Allowed };

// Sends one request through an ICMP socket of `type` and waits for the reply.
Socket_Try Socket_Echo(int type, const sockaddr_in& to, std::uint16_t id, std::uint16_t seq,
                       std::string_view data, std::chrono::milliseconds timeout,
                       const std::function<void()>& idle, Echo_Outcome& outcome) {
    // Non-blocking mode is essential: the receive loop below reads until recvfrom fails, and a
    // blocking socket would hang there beyond the deadline.
    Fd fd(socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP));
    if (fd.get() < 0) {
        if (Socket_Not_Allowed(errno)) {
            return Socket_Try::Not_Allowed;
        }
        outcome = {Echo_Status::Error, std::string("ICMP socket: ") + std::strerror(errno)};
        return Socket_Try::Done;
    }
    const std::vector<std::uint8_t> request = Echo_Request(id, seq, data);
    // Fixed once, so unrelated packets that wake the poll cannot lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (sendto(fd.get(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) < 0) {
        // Only a raw socket passes a refused send on to the next method; on a datagram socket the
        // same error is reported as Error.
        if (type == SOCK_RAW && Socket_Not_Allowed(errno)) {
            return Socket_Try::Not_Allowed;
        }
        outcome = {Echo_Status::Error, std::string("ICMP send: ") + std::strerror(errno)};
        return Socket_Try::Done;
    }
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            outcome = {Echo_Status::No_Reply, {}};
            return Socket_Try::Done;
        }
        // Rounded up, so that 0.3 ms left polls for 1 ms instead of spinning with a zero timeout.
        // With 400 ms left, the slice is capped at 10 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        pollfd pfd{fd.get(), POLLIN, 0};
        const int ready = poll(&pfd, 1, static_cast<int>(std::min(left, Idle_Slice).count()));
        if (ready > 0) {
            for (;;) {
                sockaddr_in from{};
                socklen_t from_len = sizeof from;
                const ssize_t n = recvfrom(fd.get(), buffer.data(), buffer.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &from_len);
                if (n < 0) {
                    break; // nothing more queued, or an ICMP error report: keep waiting
                }
                // A raw socket also sees ICMP traffic from other hosts.
                if (from.sin_addr.s_addr != to.sin_addr.s_addr) {
                    continue;
                }
                std::size_t offset = 0;
                // A raw socket delivers the IP header in front of the ICMP message. The low four
                // bits of its first byte give its length in 32-bit words: 0x45 means 5 * 4 = 20
                // bytes, the smallest header, and options make it longer.
                if (type == SOCK_RAW) {
                    if (n < 20) {
                        continue;
                    }
                    offset = static_cast<std::size_t>(buffer[0] & 0x0F) * 4;
                }
                // Guards the reads of icmp[0] to icmp[7] below against a truncated packet.
                if (static_cast<std::size_t>(n) < offset + Icmp_Header_Size) {
                    continue;
                }
                const std::uint8_t* icmp = buffer.data() + offset;
                const auto reply_id = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
                const auto reply_seq = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
                // A datagram socket gets only the replies to its own identifier,
                // which the kernel chooses.
                if (icmp[0] != Icmp_Echo_Reply || reply_seq != seq ||
                    (type == SOCK_RAW && reply_id != id)) {
                    continue;
                }
                outcome = {Echo_Status::Reply, {}};
                return Socket_Try::Done;
            }
        }
        // Runs after each slice, also when packets arrived but none matched. Its running time
        // counts against the deadline.
        if (idle) {
            idle();
        }
    }
}

Echo_Outcome Ping_Utility_Echo(const std::filesystem::path& program, const std::string& address,
                               std::chrono::milliseconds timeout,
                               const std::function<void()>& idle) {
    char seconds[32];
    // The option takes seconds: 400 ms becomes "0.400".
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(timeout.count()) / 1000.0);
    // The "--" ends the options, so the address can only be read as the destination.
    const std::vector<std::string> argv = {program.string(), "-4", "-n",   "-q", "-c", "1", "-W",
                                           seconds,          "--", address};
    Wait_Options wait;
    // Two seconds more than ping's own timeout, so it normally ends by itself: 400 ms gives a
    // limit of 2400 ms.
    wait.Limit = timeout + std::chrono::milliseconds(2000);
    wait.While_Waiting = idle;
    const Launch_Result r = Start_Program_Argv(program, argv, true, wait);
    if (!r.Started) {
        return {Echo_Status::Error, "ping: " + r.Error};
    }
    // The launcher leaves a program running after the limit, so it is killed and reaped here. The
    // launcher's list still holds the pid; its next waitpid on it fails with ECHILD and the entry
    // is dropped.
    if (!r.Ended) {
        kill(r.Pid, SIGKILL);
        int status = 0;
        waitpid(r.Pid, &status, 0);
        return {Echo_Status::No_Reply, {}};
    }
    if (r.Exit_Code == 0) {
        return {Echo_Status::Reply, {}};
    }
    if (r.Exit_Code == 1) {
        return {Echo_Status::No_Reply, {}};
    }
    // A ping ended by a signal also lands here, with exit code -1.
    return {Echo_Status::Error, "ping failed (exit code " + std::to_string(r.Exit_Code) + ")"};
}

} // namespace

std::optional<std::array<std::uint8_t, 4>> Parse_IPv4_Literal(const std::string& text) {
    // The C parser stops at a NUL: "192.168.0.1\0 more" would pass for its start.
    if (text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    in_addr addr{};
    if (inet_pton(AF_INET, text.c_str(), &addr) != 1) {
        return std::nullopt;
    }
    // The address is already in network byte order, so bytes[0] is the first number: 192 for
    // 192.168.0.1.
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &addr.s_addr, 4);
    return bytes;
}

std::vector<std::filesystem::path> System_Echo_Client::Default_Ping_Programs() {
    return {"/usr/bin/ping", "/bin/ping", "/usr/sbin/ping", "/sbin/ping"};
}

System_Echo_Client::System_Echo_Client(unsigned methods,
                                       std::vector<std::filesystem::path> ping_programs)
    : methods_(methods), ping_programs_(std::move(ping_programs)) {
    // Raw sockets see replies meant for other processes too; mixing a random value with the
    // process id makes a shared identifier unlikely.
    std::random_device rd;
    identifier_ = static_cast<std::uint16_t>(rd() ^ static_cast<unsigned>(getpid()));
}

Echo_Outcome System_Echo_Client::Echo(const std::string& host, std::string_view data,
                                      std::chrono::milliseconds timeout,
                                      const std::function<void()>& idle) {
    // Cleared first, so a rejected address does not leave the method of an earlier call behind.
    last_method_ = 0;
    const auto bytes = Parse_IPv4_Literal(host);
    if (!bytes) {
        return {Echo_Status::Error, "not a dotted IPv4 address: " + host};
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::memcpy(&to.sin_addr.s_addr, bytes->data(), 4);
    // One number per call, shared by both socket types, so a late reply to the previous request
    // does not match. It wraps from 65535 to 0, which is fine because it is only compared for
    // equality.
    ++sequence_;

    Echo_Outcome outcome;
    for (const unsigned method : {Echo_Datagram, Echo_Raw}) {
        if ((methods_ & method) == 0) {
            continue;
        }
        const int type = method == Echo_Datagram ? SOCK_DGRAM : SOCK_RAW;
        if (Socket_Echo(type, to, identifier_, sequence_, data, timeout, idle, outcome) ==
            Socket_Try::Done) {
            last_method_ = method;
            return outcome;
        }
    }
    if (methods_ & Echo_Ping_Utility) {
        char text[INET_ADDRSTRLEN] = {};
        // The text is rebuilt from the parsed bytes, so the caller's string never reaches the
        // command line.
        inet_ntop(AF_INET, &to.sin_addr, text, sizeof text);
        for (const std::filesystem::path& program : ping_programs_) {
            // The first executable program decides: its result is returned even when it is an
            // error, and later paths are not tried.
            if (access(program.c_str(), X_OK) == 0) {
                last_method_ = Echo_Ping_Utility;
                return Ping_Utility_Echo(program, text, timeout, idle);
            }
        }
    }
    return {Echo_Status::Error, "no ICMP echo facility is available"};
}

} // namespace kt
