#pragma once
// One ICMP echo request ("ping") to a device, and its reply.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

inline constexpr std::chrono::milliseconds Echo_Timeout{400};

enum class Echo_Status {
    Reply,    // a reply with one or more bytes arrived in time
    No_Reply, // nothing arrived in time
    Error,    // the address is not usable or no echo facility is available
};

struct Echo_Outcome {
    Echo_Status Status = Echo_Status::Error;
    std::string Error; // why, when Status is Error
};

/// Sends echo requests. Replaced by a scripted client in tests.
class Echo_Client {
public:
    virtual ~Echo_Client() = default;
    /// Sends one IPv4 echo request carrying `data` to `host` and waits up to
    /// `timeout` for its reply, calling `idle` (when set) between waits of at most
    /// 10 ms.
    virtual Echo_Outcome Echo(const std::string& host, std::string_view data,
                              std::chrono::milliseconds timeout,
                              const std::function<void()>& idle) = 0;
};

/// A literal dotted IPv4 address (four decimal numbers 0..255, nothing else; no
/// name look-up), in network byte order.
std::optional<std::array<std::uint8_t, 4>> Parse_IPv4_Literal(const std::string& text);

/// The ways the system client can send an echo request, tried in this order.
enum Echo_Method : unsigned {
    Echo_Datagram = 1,     // unprivileged ICMP datagram socket (net.ipv4.ping_group_range)
    Echo_Raw = 2,          // raw ICMP socket (root or CAP_NET_RAW)
    Echo_Ping_Utility = 4, // the system's ping program, one echo
    Echo_All = 7,
};

/// The echo client of the program. The host must be a literal dotted IPv4
/// address; it is never looked up as a name, and only its normalised form reaches
/// the ping program's arguments. The ping program does not carry `data`.
class System_Echo_Client : public Echo_Client {
public:
    static std::vector<std::filesystem::path> Default_Ping_Programs();

    explicit System_Echo_Client(
        unsigned methods = Echo_All,
        std::vector<std::filesystem::path> ping_programs = Default_Ping_Programs());

    Echo_Outcome Echo(const std::string& host, std::string_view data,
                      std::chrono::milliseconds timeout,
                      const std::function<void()>& idle) override;

    /// The method that sent the last request (0 when none could).
    unsigned Last_Method() const { return last_method_; }

private:
    unsigned methods_;
    std::vector<std::filesystem::path> ping_programs_;
    unsigned last_method_ = 0;
    std::uint16_t sequence_ = 0;
    std::uint16_t identifier_;
};

} // namespace kt
