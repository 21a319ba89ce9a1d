/*
 * Finds devices and reads their properties over one UDP socket that also carries unrelated
 * traffic, so every wait loop filters what it receives. Each wait takes a fixed deadline and polls
 * it in short slices through Receive, which leaves the datagram in rx_ for decoding. Read_Property
 * and Read_Property_Multiple draw an invoke ID, pass the encoded request to Transact, which
 * resends and matches answers, and decode the result; a segmented answer takes a detour through
 * Collect_Segments, which gathers it in segments_. The buffers, the socket and the invoke ID
 * counter are shared by the calls without a lock, so one client serves one call at a time, after
 * Open.
 */
#include "bacnet_client/client.h"

#include "common/convert.h"
#include "common/text.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kt::bacnet {

namespace {

using Clock = std::chrono::steady_clock;

// The port is converted to network order, while the four address bytes are copied as they stand,
// because the array already holds them in the order they are written and sent.
sockaddr_in To_Sockaddr(const Endpoint& e) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(e.port);
    std::memcpy(&a.sin_addr, e.ip.data(), 4);
    return a;
}

Client_Error Fail(Failure f, std::string detail) {
    return Make_Error(f, std::move(detail));
}

// Granularity of the waits, so that a cancel is seen quickly.
constexpr int Poll_Slice_Ms = 20;
// Larger than the biggest UDP payload over IPv4 (65507 octets), so a received datagram is not cut
// short.
constexpr std::size_t Max_Datagram = 65536;

} // namespace

// Without a colon, substr(0, npos) takes the whole text as the host and the port keeps its
// default. The result is built in a local and copied at the end, so a refused text leaves `out`
// untouched.
bool Parse_Endpoint(std::string_view text, Endpoint& out) {
    const std::string_view t = Trim_View(text);
    const std::size_t colon = t.find(':');
    const std::string host(Trim_View(t.substr(0, colon)));
    Endpoint e;
    // A true result from Split_IP is treated as a refusal here, not as success.
    if (host.empty() || Split_IP(host, e.ip)) {
        return false;
    }
    // Four numbers only: no blanks inside the address.
    if (host.find(' ') != std::string::npos) {
        return false;
    }
    if (colon != std::string_view::npos) {
        const auto port = Try_Str_To_Int(Trim_View(t.substr(colon + 1)));
        if (!port || *port < 1 || *port > 65535) {
            return false;
        }
        e.port = static_cast<std::uint16_t>(*port);
    }
    out = e;
    return true;
}

std::string To_String(const Endpoint& e) {
    return IP_Text(e.ip) + ":" + std::to_string(e.port);
}

// Unlike the port in Parse_Endpoint, 0 is accepted here. The caller's value changes only when the
// text is good.
bool Parse_Local_Port(std::string_view text, std::uint16_t& port) {
    const auto v = Try_Str_To_Int(Trim_View(text));
    if (!v || *v < 0 || *v > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(*v);
    return true;
}

// A failing getifaddrs gives an empty list, which a caller cannot tell from a host without IPv4
// interfaces. An interface with several IPv4 addresses gives one entry for each.
std::vector<Interface_Address> Local_Interfaces() {
    std::vector<Interface_Address> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return out;
    }
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // The system also lists entries with no address at all, so the null test must come before
        // the family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        Interface_Address x;
        x.name = a->ifa_name ? a->ifa_name : "";
        x.up = (a->ifa_flags & IFF_UP) != 0;
        std::memcpy(x.address.data(), &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr,
                    4);
        // The system keeps the peer address of a point-to-point link in the same field as the
        // broadcast address, so the pointer means a broadcast address only when IFF_BROADCAST is
        // set.
        if ((a->ifa_flags & IFF_BROADCAST) && !(a->ifa_flags & IFF_LOOPBACK) && a->ifa_broadaddr &&
            a->ifa_broadaddr->sa_family == AF_INET) {
            x.has_broadcast = true;
            std::memcpy(x.broadcast.data(),
                        &reinterpret_cast<const sockaddr_in*>(a->ifa_broadaddr)->sin_addr, 4);
        }
        out.push_back(std::move(x));
    }
    ::freeifaddrs(list);
    return out;
}

std::vector<Endpoint> Broadcast_Targets(const std::vector<Interface_Address>& interfaces,
                                        std::uint16_t port) {
    std::vector<Endpoint> out;
    for (const Interface_Address& i : interfaces) {
        // A broadcast address of all zeros counts as none, even if the interface claims to
        // broadcast.
        if (!i.up || !i.has_broadcast || i.broadcast == Ip_Bytes{}) {
            continue;
        }
        Endpoint e;
        e.ip = i.broadcast;
        e.port = port;
        // Two interfaces on the same subnet share a broadcast address; without this test each
        // device there would be asked twice.
        if (std::find(out.begin(), out.end(), e) == out.end()) {
            out.push_back(e);
        }
    }
    return out;
}

Client_Error Make_Error(Failure failure, std::string detail) {
    Client_Error e;
    e.failure = failure;
    e.detail = std::move(detail);
    return e;
}

Client_Error Open_Udp_Socket(std::uint16_t local_port, int type_flags, bool broadcast, int& fd,
                             std::uint16_t& bound_port) {
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | type_flags, 0);
    if (fd < 0) {
        return Make_Error(Failure::Socket, std::strerror(errno));
    }
    // Without SO_BROADCAST the system refuses a send to a broadcast address with a permission
    // error.
    if (broadcast) {
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(local_port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        // close may overwrite errno, so the bind error is saved before the socket is closed.
        const int err = errno;
        ::close(fd);
        fd = -1;
        // EACCES, which the system gives for a privileged port without the needed rights, is
        // reported like a taken port: in both cases another port number helps. The detail is then
        // the port number rather than the system's text.
        if (err == EADDRINUSE || err == EACCES) {
            return Make_Error(Failure::Port_In_Use, std::to_string(local_port));
        }
        return Make_Error(Failure::Socket, std::strerror(err));
    }
    // The address is read back from the socket because a requested port of 0 is replaced by the
    // one the system picked.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    bound_port = ntohs(a.sin_port);
    return {};
}

Client::~Client() {
    Close();
}

// May be called repeatedly: fd_ becomes -1, so a second call, or the destructor after an explicit
// close, does not close a descriptor number that may since have been reused. The local port keeps
// its last value.
void Client::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Client_Error Client::Open(std::uint16_t local_port) {
    // Reopening first releases the old socket; otherwise its descriptor would leak and the same
    // port would still be taken by this client itself.
    Close();
    // Who-Is may go to a broadcast address the user typed.
    if (Client_Error e = Open_Udp_Socket(local_port, 0, true, fd_, local_port_); e) {
        return e;
    }
    rx_.resize(Max_Datagram);
    return {};
}

Client_Error Client::Send(const Endpoint& to, const Bytes& datagram, bool request) {
    if (fd_ < 0) {
        return Fail(Failure::Socket, "the socket is not open");
    }
    const sockaddr_in a = To_Sockaddr(to);
    const ssize_t n = ::sendto(fd_, datagram.data(), datagram.size(), 0,
                               reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (n < 0) {
        return Fail(Failure::Socket, std::strerror(errno));
    }
    // Counted only after the system took the datagram, so a failed send does not raise the number.
    if (request) {
        ++requests_sent_;
    }
    return {};
}

// On 1 the datagram is in the first rx_size_ bytes of rx_ and `from` is its sender; on 0 both are
// unchanged, so callers must not decode rx_ then. On -1 errno still holds the cause, and callers
// read it straight away. An interrupted wait counts as nothing received, and the caller's loop
// goes on with the time left.
int Client::Receive(int ms, Endpoint& from) {
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, ms);
    if (r <= 0) {
        return r < 0 && errno != EINTR ? -1 : 0;
    }
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const ssize_t n =
        ::recvfrom(fd_, rx_.data(), rx_.size(), 0, reinterpret_cast<sockaddr*>(&a), &len);
    if (n < 0) {
        // An ICMP "port unreachable" from an earlier send shows up here; it only
        // means that no one listens, which the timeout reports.
        return errno == ECONNREFUSED || errno == EAGAIN || errno == EINTR ? 0 : -1;
    }
    std::memcpy(from.ip.data(), &a.sin_addr, 4);
    from.port = ntohs(a.sin_port);
    rx_size_ = static_cast<std::size_t>(n);
    return 1;
}

Client_Error Client::Who_Is(const Endpoint& to, int wait_ms, std::vector<Device_Info>& found,
                            std::optional<std::uint32_t> low, std::optional<std::uint32_t> high) {
    return Who_Is(std::vector<Endpoint>{to}, wait_ms, found, low, high);
}

Client_Error Client::Who_Is(const std::vector<Endpoint>& to, int wait_ms,
                            std::vector<Device_Info>& found, std::optional<std::uint32_t> low,
                            std::optional<std::uint32_t> high) {
    found.clear();
    // One address that cannot be sent to (a network that is down) does not keep
    // the others from being asked; only when none can be is it a failure.
    const Bytes who_is = Encode_Who_Is(low, high);
    Client_Error first_error;
    bool sent = false;
    for (const Endpoint& e : to) {
        if (Client_Error err = Send(e, who_is); err) {
            if (!first_error) {
                first_error = err;
            }
        } else {
            sent = true;
        }
    }
    if (!sent) {
        return first_error ? first_error : Fail(Failure::Socket, "no address to send to");
    }
    // The deadline is set once, after all sends, so steady traffic on the port cannot prolong the
    // collection. Reaching it is success even when nothing was found, and a cancel or socket error
    // leaves the devices found so far in the list.
    const auto end = Clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        if (Cancelled()) {
            return Fail(Failure::Cancelled, {});
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            return {};
        }
        Endpoint from;
        const int r = Receive(static_cast<int>(std::min<long long>(left, Poll_Slice_Ms)), from);
        if (r < 0) {
            return Fail(Failure::Socket, std::strerror(errno));
        }
        if (r == 0) {
            continue;
        }
        // The decoders return an empty text on success, so a non-empty one means the datagram
        // cannot be used.
        Message m;
        if (!Decode_Message(Byte_View(rx_.data(), rx_size_), m).empty() || m.network_message ||
            m.type != Pdu_Type::Unconfirmed_Request || m.service != Service_I_Am) {
            continue; // not an I-Am: other traffic on the port
        }
        Device_Info d;
        d.address = from;
        if (!Decode_I_Am(m.data, d.i_am).empty()) {
            continue;
        }
        // The range is applied to the answers too, because a device may reply to someone else's
        // Who-Is during the wait. The test runs only when both limits are given.
        if (low && high && (d.i_am.device_instance < *low || d.i_am.device_instance > *high)) {
            continue;
        }
        // Address and instance together identify an entry: a repeated I-Am is dropped, but two
        // devices that share an instance number at different addresses both stay, as do several
        // instances answering from one address.
        bool seen = false;
        for (const Device_Info& x : found) {
            seen = seen ||
                   (x.address == d.address && x.i_am.device_instance == d.i_am.device_instance);
        }
        if (!seen) {
            found.push_back(d);
        }
    }
}

// With the default 2 retries and 1000 ms the request goes out up to 3 times, and silence is
// reported after about 3 s. Each resend uses the same bytes and invoke ID, so a late answer to an
// earlier try is still accepted. On success `answer.data` is a view into the client's buffers and
// must be decoded before the next receive.
Client_Error Client::Transact(const Endpoint& device, std::uint8_t service, const Bytes& request,
                              std::uint8_t invoke_id, Message& answer) {
    std::string last_decode_error;
    for (int attempt = 0; attempt <= retries_; ++attempt) {
        if (Cancelled()) {
            return Fail(Failure::Cancelled, {});
        }
        // A send error ends the call at once; only missing or unusable answers are retried.
        if (Client_Error e = Send(device, request); e) {
            return e;
        }
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms_);
        bool segments_failed = false;
        for (;;) {
            if (Cancelled()) {
                return Fail(Failure::Cancelled, {});
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) {
                break;
            }
            if (segments_failed) {
                break;
            }
            Endpoint from;
            const int r = Receive(static_cast<int>(std::min<long long>(left, Poll_Slice_Ms)), from);
            if (r < 0) {
                return Fail(Failure::Socket, std::strerror(errno));
            }
            // The port is compared as well as the address, so a reply from another port of the
            // same device is ignored.
            if (r == 0 || !(from == device)) {
                continue;
            }
            if (std::string e = Decode_Message(Byte_View(rx_.data(), rx_size_), answer);
                !e.empty()) {
                last_decode_error = e; // reported if no good answer follows
                continue;
            }
            if (answer.network_message || answer.invoke_id != invoke_id ||
                answer.type == Pdu_Type::Confirmed_Request ||
                answer.type == Pdu_Type::Unconfirmed_Request) {
                continue;
            }
            // Reject and Abort carry no service; the others must answer ours.
            if (answer.type != Pdu_Type::Reject && answer.type != Pdu_Type::Abort &&
                answer.service != service) {
                continue;
            }
            // Inside this switch, continue goes back to the receive loop and keeps the current
            // deadline; it does not start a new try.
            switch (answer.type) {
            case Pdu_Type::Complex_Ack:
                if (answer.segmented) {
                    if (!accept_segments_) {
                        Send(device, Encode_Abort(invoke_id, Abort_Segmentation_Not_Supported),
                             false);
                        Client_Error e = Fail(Failure::Aborted, "the device answers in segments");
                        e.reason = Abort_Segmentation_Not_Supported;
                        return e;
                    }
                    if (answer.sequence_number != 0) {
                        continue; // a late segment of an answer given up before
                    }
                    // Segment 0 is already in `answer`. The collection runs on its own deadline
                    // for each segment, so a long answer may outlast the deadline of this try.
                    const std::string e = Collect_Segments(device, service, answer);
                    if (e.empty()) {
                        return {};
                    }
                    // Collect_Segments reports a cancel as just another text, so the flag is asked
                    // again to keep a cancelled call from being resent.
                    if (Cancelled()) {
                        return Fail(Failure::Cancelled, {});
                    }
                    // The device's transaction is ended; the request is sent again.
                    Send(device, Encode_Abort(invoke_id, Abort_Tsm_Timeout), false);
                    last_decode_error = e;
                    // The flag makes the receive loop stop at its next pass, so the request is
                    // repeated without waiting out the rest of this try.
                    segments_failed = true;
                    continue;
                }
                return {};
            case Pdu_Type::Error: {
                Client_Error e =
                    Fail(Failure::Refused, Error_Name(answer.error_class, answer.error_code));
                e.error_class = answer.error_class;
                e.error_code = answer.error_code;
                return e;
            }
            case Pdu_Type::Reject: {
                Client_Error e = Fail(Failure::Rejected, Reject_Reason_Name(answer.reason));
                e.reason = answer.reason;
                return e;
            }
            case Pdu_Type::Abort: {
                Client_Error e = Fail(Failure::Aborted, Abort_Reason_Name(answer.reason));
                e.reason = answer.reason;
                return e;
            }
            default:
                last_decode_error = "an unexpected kind of answer";
                continue;
            }
        }
    }
    // The text survives from one try to the next: if the first answer was garbled and the later
    // tries stayed silent, the failure is Malformed with that text, not No_Answer.
    if (!last_decode_error.empty()) {
        return Fail(Failure::Malformed, last_decode_error);
    }
    return Fail(Failure::No_Answer, To_String(device));
}

std::string Client::Collect_Segments(const Endpoint& device, std::uint8_t service,
                                     Message& answer) {
    const std::uint8_t invoke_id = answer.invoke_id;
    // The data must be copied before the next receive, which overwrites rx_, where the first
    // segment lies.
    segments_.assign(answer.data.begin(), answer.data.end());
    std::uint8_t last = answer.sequence_number;
    bool more = answer.more_follows;
    // Window size 1: every segment is acknowledged before the next may come.
    if (Client_Error e = Send(device, Encode_Segment_Ack(invoke_id, last, 1), false); e) {
        return e.detail;
    }
    int received = 1;
    while (more) {
        // Each expected segment gets a fresh timeout, but repeated or stray datagrams do not renew
        // it. With three segments taken and the default timeout, the text says that segment 4 did
        // not come within 1000 ms.
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms_);
        bool got = false;
        while (!got) {
            if (Cancelled()) {
                return "cancelled";
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) {
                return "segment " + std::to_string(received + 1) + " did not come within " +
                       std::to_string(timeout_ms_) + " ms";
            }
            Endpoint from;
            const int r = Receive(static_cast<int>(std::min<long long>(left, Poll_Slice_Ms)), from);
            if (r < 0) {
                return std::strerror(errno);
            }
            Message m;
            // r == 0 is tested first because rx_ then still holds the previous datagram, which
            // would otherwise be decoded again.
            if (r == 0 || !(from == device) ||
                !Decode_Message(Byte_View(rx_.data(), rx_size_), m).empty() || m.network_message ||
                m.invoke_id != invoke_id) {
                continue;
            }
            if (m.type == Pdu_Type::Abort || m.type == Pdu_Type::Reject ||
                m.type == Pdu_Type::Error) {
                return "the device ended its answer after " + std::to_string(received) +
                       " segments";
            }
            if (m.type != Pdu_Type::Complex_Ack || !m.segmented || m.service != service) {
                continue;
            }
            // The cast makes the number wrap as the 8-bit field does: after 255 comes 0, so
            // answers of more than 256 segments can be followed.
            const std::uint8_t next = static_cast<std::uint8_t>(last + 1);
            if (m.sequence_number != next) {
                // A repeated segment (our acknowledgement was lost) or one out of
                // order: acknowledge again what came in order so far.
                const bool negative = m.sequence_number != last;
                // With last at 4, a second segment 4 gets a plain acknowledgement of 4, while a
                // segment 6 gets a negative one of 4, asking for the transfer to resume at 5.
                // Neither is stored.
                Send(device, Encode_Segment_Ack(invoke_id, last, 1, negative), false);
                continue;
            }
            // Tested before appending, so a device that never marks a last segment cannot make the
            // buffer grow beyond 1048576 octets.
            if (segments_.size() + m.data.size() > Max_Segmented_Answer) {
                return "the answer is longer than " + std::to_string(Max_Segmented_Answer) +
                       " octets";
            }
            segments_.insert(segments_.end(), m.data.begin(), m.data.end());
            last = next;
            more = m.more_follows;
            ++received;
            Send(device, Encode_Segment_Ack(invoke_id, last, 1), false);
            got = true;
        }
    }
    // From here the answer looks like an unsegmented one, and callers decode both alike. The view
    // stays valid until segments_ is filled again.
    answer.segmented = false;
    answer.data = Byte_View(segments_.data(), segments_.size());
    return {};
}

Client_Error Client::With_Request(Client_Error e, const Endpoint& device, Object_Id object,
                                  std::uint32_t property,
                                  std::optional<std::uint32_t> index) const {
    e.address = device;
    e.object = object;
    e.property = property;
    e.index = index;
    e.timeout_ms = timeout_ms_;
    // The number of tries allowed, the first send plus the retries, matching the loop in Transact;
    // it is not the number actually made.
    e.tries = retries_ + 1;
    return e;
}

Client_Error Client::Read_Property(const Endpoint& device, Object_Id object, std::uint32_t property,
                                   std::optional<std::uint32_t> index, std::vector<Value>& values) {
    values.clear();
    // The 8-bit counter wraps from 255 to 0, so an ID comes back after 256 requests.
    const std::uint8_t id = next_invoke_id_++;
    Message m;
    if (Client_Error e =
            Transact(device, Service_Read_Property,
                     Encode_Read_Property(id, object, property, index, accept_segments_), id, m);
        e) {
        return With_Request(std::move(e), device, object, property, index);
    }
    Property_Value pv;
    if (std::string e = Decode_Read_Property_Ack(m.data, pv); !e.empty()) {
        return With_Request(Fail(Failure::Malformed, e), device, object, property, index);
    }
    // A matching invoke ID alone does not prove the answer belongs to this request, since IDs
    // repeat, so object, property and index must agree too. An index absent on both sides counts
    // as equal. `values` is filled only after this test and stays empty on every failure.
    if (!(pv.object == object) || pv.property != property || pv.index != index) {
        return With_Request(Fail(Failure::Malformed, "the answer is about another property"),
                            device, object, property, index);
    }
    values = std::move(pv.values);
    return {};
}

Client_Error Client::Read_Property_Multiple(const Endpoint& device,
                                            const std::vector<Read_Access_Spec>& specs,
                                            std::vector<Object_Result>& results) {
    results.clear();
    const std::uint8_t id = next_invoke_id_++;
    // An error has room for one object and property, so the first one asked stands for the whole
    // request. An empty list, or a first object without properties, falls back to a default object
    // or property 0 instead of reading past the end.
    const auto asked = [&](Client_Error e) {
        const Read_Access_Spec* first = specs.empty() ? nullptr : &specs.front();
        e = With_Request(std::move(e), device, first ? first->object : Object_Id{},
                         first && !first->properties.empty() ? first->properties[0].property : 0,
                         std::nullopt);
        e.several_properties = true;
        return e;
    };
    Message m;
    if (Client_Error e =
            Transact(device, Service_Read_Property_Multiple,
                     Encode_Read_Property_Multiple(id, specs, accept_segments_), id, m);
        e) {
        return asked(std::move(e));
    }
    if (std::string e = Decode_Read_Property_Multiple_Ack(m.data, results); !e.empty()) {
        return asked(Fail(Failure::Malformed, e));
    }
    return {};
}

} // namespace kt::bacnet
