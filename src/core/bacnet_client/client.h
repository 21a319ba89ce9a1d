#pragma once
// A small BACnet/IP client over one UDP socket: Who-Is to an address the user
// gives (or to the broadcast address of each local IPv4 interface), and
// confirmed ReadProperty / ReadPropertyMultiple requests to one device with
// invoke IDs, a timeout and retries per request. Long answers may come in
// segments: they are taken one segment at a time (window size 1), each
// acknowledged, with the timeout applying to each segment. It only reads; it
// never writes to a device.
//
// Calls block the calling thread; a cancel flag set from another thread ends the
// current wait within a few milliseconds.

#include "bacnet_client/codec.h"
#include "common/parsers.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt::bacnet {

/// An IPv4 address and UDP port.
struct Endpoint {
    Ip_Bytes ip{};
    std::uint16_t port = Default_Port;
    friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

/// Reads "a.b.c.d" or "a.b.c.d:port" (blanks around the parts allowed); the port
/// defaults to 47808 and must be 1..65535 when given. False when malformed.
bool Parse_Endpoint(std::string_view text, Endpoint& out);
std::string To_String(const Endpoint& e);

/// Reads a local port "0".."65535" (0 lets the system pick a free one).
bool Parse_Local_Port(std::string_view text, std::uint16_t& port);

/// What went wrong, for the one message the user sees.
enum class Failure {
    None,
    Port_In_Use, // the local port is taken
    Socket,      // the socket cannot be opened or used
    No_Answer,   // no answer after every retry
    Refused,     // an Error answer
    Rejected,    // a Reject answer
    Aborted,     // an Abort answer (or an answer in segments)
    Malformed,   // an answer that cannot be decoded
    Cancelled,
};

struct Client_Error {
    Failure failure = Failure::None;
    std::string detail; // English, for the message's second part
    std::uint32_t error_class = 0;
    std::uint32_t error_code = 0;
    std::uint8_t reason = 0; // Reject or Abort reason

    // What was asked when it failed, for the message: set by the client for a
    // request (address, object, property, time-out and tries) and by the object
    // reader (the device instance).
    std::optional<Endpoint> address;
    std::optional<Object_Id> object;
    std::uint32_t property = 0;
    std::optional<std::uint32_t> index;
    bool several_properties = false; // a ReadPropertyMultiple, `object` its first
    std::optional<std::uint32_t> device_instance;
    int timeout_ms = 0;
    int tries = 0;

    explicit operator bool() const { return failure != Failure::None; }
};

/// One IPv4 address of a local network interface.
struct Interface_Address {
    std::string name;
    Ip_Bytes address{};
    Ip_Bytes broadcast{};
    bool has_broadcast = false; // the interface broadcasts (not loopback or point-to-point)
    bool up = false;
};

/// The IPv4 addresses of the local interfaces (getifaddrs).
std::vector<Interface_Address> Local_Interfaces();

/// Where a Who-Is to "every device" goes: the broadcast address of each IPv4
/// interface that is up and broadcasts, each once, at `port`.
std::vector<Endpoint> Broadcast_Targets(const std::vector<Interface_Address>& interfaces,
                                        std::uint16_t port = Default_Port);

/// A Client_Error of the given kind with its detail.
Client_Error Make_Error(Failure failure, std::string detail);

/// Opens a UDP socket (with the extra socket `type_flags`, e.g. SOCK_NONBLOCK) bound
/// to `local_port` on every IPv4 interface (0 picks a free port); `broadcast`
/// allows sending to broadcast addresses. On success `fd` holds the socket and
/// `bound_port` the port actually bound; a taken port is Failure::Port_In_Use.
Client_Error Open_Udp_Socket(std::uint16_t local_port, int type_flags, bool broadcast, int& fd,
                             std::uint16_t& bound_port);

/// One answer to a Who-Is.
struct Device_Info {
    Endpoint address;
    I_Am i_am;
};

class Client {
public:
    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client();

    /// Binds the UDP socket to the local port on every IPv4 interface (0 picks a
    /// free port).
    Client_Error Open(std::uint16_t local_port);
    void Close();
    bool Is_Open() const { return fd_ >= 0; }
    /// The port actually bound (useful after Open(0)).
    std::uint16_t Local_Port() const { return local_port_; }

    /// Time to wait for the answer to one request, and how often a request is sent
    /// again when no answer comes.
    void Set_Timeout_Ms(int ms) { timeout_ms_ = ms; }
    void Set_Retries(int n) { retries_ = n; }
    int Timeout_Ms() const { return timeout_ms_; }
    /// A flag that, once set, cancels the current and every later call.
    void Set_Cancel_Flag(const std::atomic<bool>* flag) { cancel_ = flag; }

    /// Sends one Who-Is to `to` (a unicast or a broadcast address exactly as the
    /// user typed it) and collects I-Am answers for `wait_ms`. Each device is
    /// listed once, in the order of its first answer.
    Client_Error Who_Is(const Endpoint& to, int wait_ms, std::vector<Device_Info>& found,
                        std::optional<std::uint32_t> low = std::nullopt,
                        std::optional<std::uint32_t> high = std::nullopt);
    /// The same Who-Is to each address of `to` (broadcast or not), the answers
    /// collected together.
    Client_Error Who_Is(const std::vector<Endpoint>& to, int wait_ms,
                        std::vector<Device_Info>& found,
                        std::optional<std::uint32_t> low = std::nullopt,
                        std::optional<std::uint32_t> high = std::nullopt);

    /// Whether requests allow segmented answers (on by default). A device that
    /// cannot segment still refuses a long answer with an Abort.
    void Set_Accept_Segments(bool on) { accept_segments_ = on; }
    bool Accept_Segments() const { return accept_segments_; }
    /// The most octets taken in one segmented answer.
    static constexpr std::size_t Max_Segmented_Answer = 1 << 20;

    Client_Error Read_Property(const Endpoint& device, Object_Id object, std::uint32_t property,
                               std::optional<std::uint32_t> index, std::vector<Value>& values);

    Client_Error Read_Property_Multiple(const Endpoint& device,
                                        const std::vector<Read_Access_Spec>& specs,
                                        std::vector<Object_Result>& results);

    /// Requests sent so far, retries included (for tests and the log).
    int Requests_Sent() const { return requests_sent_; }

private:
    /// Sends the request built for an invoke ID and waits for the matching answer
    /// (same device, invoke ID and service), resending on timeout.
    Client_Error Transact(const Endpoint& device, std::uint8_t service, const Bytes& request,
                          std::uint8_t invoke_id, Message& answer);
    /// Takes the segments after the first (in `answer`) until the last, each
    /// acknowledged; `answer.data` then points to the whole service data.
    /// Empty when complete, else why the answer was given up.
    std::string Collect_Segments(const Endpoint& device, std::uint8_t service, Message& answer);
    /// The failure with what was asked, for the message.
    Client_Error With_Request(Client_Error e, const Endpoint& device, Object_Id object,
                              std::uint32_t property, std::optional<std::uint32_t> index) const;
    bool Cancelled() const { return cancel_ && cancel_->load(); }
    /// Waits up to `ms` for one datagram; 0 when none came, -1 on a socket error.
    int Receive(int ms, Endpoint& from);
    /// Sends a datagram; `request` counts it in Requests_Sent (a SegmentACK or an
    /// Abort is none).
    Client_Error Send(const Endpoint& to, const Bytes& datagram, bool request = true);

    int fd_ = -1;
    std::uint16_t local_port_ = 0;
    int timeout_ms_ = 1000;
    int retries_ = 2;
    std::uint8_t next_invoke_id_ = 0;
    int requests_sent_ = 0;
    bool accept_segments_ = true;
    Bytes segments_; // the service data of a segmented answer
    const std::atomic<bool>* cancel_ = nullptr;
    std::vector<std::uint8_t> rx_;
    std::size_t rx_size_ = 0;
};

} // namespace kt::bacnet
