/*
 * Keeps many BACnet requests in flight over one non-blocking UDP socket, with no thread or lock of
 * its own. Open must succeed before Send or Poll can work. Send picks an invoke ID, transmits and
 * files the request under a handle. Poll then drains the socket, matches answers to requests by
 * sender and invoke ID, and afterwards resends or ends whatever has passed its deadline. Finished
 * requests go through Finish, which frees the ID before the completion function runs.
 */
#include "bacnet_client/request_pool.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kt::bacnet {

namespace {

// A steady clock, so that setting the system time neither expires a request early nor keeps it
// waiting.
std::int64_t Now_Ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Client_Error Fail(Failure f, std::string detail) {
    return Make_Error(f, std::move(detail));
}

// Larger than any UDP payload IPv4 can carry (65507 octets), so recvfrom never truncates a
// datagram.
constexpr std::size_t Max_Datagram = 65536;

} // namespace

Request_Pool::~Request_Pool() {
    Close();
}

void Request_Pool::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // Requests still pending are dropped without a call to their completion functions.
    pending_.clear();
    ids_.clear();
}

Client_Error Request_Pool::Open(std::uint16_t local_port) {
    Close();
    // Poll reads until the socket reports EAGAIN; without SOCK_NONBLOCK its loop would hang once
    // the queue is empty.
    if (Client_Error e = Open_Udp_Socket(local_port, SOCK_NONBLOCK, false, fd_, local_port_); e) {
        return e;
    }
    rx_.resize(Max_Datagram);
    return {};
}

bool Request_Pool::Can_Send(const Endpoint& to) const {
    const auto it = ids_.find(Key(to));
    return it == ids_.end() || !it->second.used.all();
}

bool Request_Pool::Transmit(const Pending& p, Client_Error& error) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(p.to.port);
    std::memcpy(&a.sin_addr, p.to.ip.data(), 4);
    for (;;) {
        const ssize_t n = ::sendto(fd_, p.datagram.data(), p.datagram.size(), 0,
                                   reinterpret_cast<const sockaddr*>(&a), sizeof a);
        if (n >= 0) {
            ++sent_;
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == ENOBUFS || errno == ECONNREFUSED) {
            // A full send buffer or an earlier "port unreachable": the deadline and
            // the retries deal with it as with a lost datagram.
            return true;
        }
        error = Fail(Failure::Socket, std::strerror(errno));
        return false;
    }
}

void Request_Pool::Release(const Pending& p) {
    const auto it = ids_.find(Key(p.to));
    if (it != ids_.end()) {
        it->second.used.reset(p.invoke_id);
    }
}

std::uint64_t Request_Pool::Send(const Endpoint& to, std::uint8_t service, const Build_Fn& build,
                                 Done_Fn done) {
    if (fd_ < 0) {
        done(Fail(Failure::Socket, "the socket is not open"), Message{});
        return 0;
    }
    Ids& ids = ids_[Key(to)];
    if (ids.used.all()) {
        done(Fail(Failure::Socket, "no invoke ID free for " + To_String(to)), Message{});
        return 0;
    }
    // A free ID is certain here, so the search ends. The counter is eight bits wide and wraps:
    // with 255 and 0 in use and next at 255, it steps to 0 and then to 1.
    while (ids.used.test(ids.next)) {
        ++ids.next;
    }
    Pending p;
    p.to = to;
    p.service = service;
    p.invoke_id = ids.next++;
    // The datagram is kept for resends, which therefore carry the same invoke ID, and an answer to
    // any copy matches.
    p.datagram = build(p.invoke_id);
    p.deadline_ms = Now_Ms() + timeout_ms_;
    p.done = std::move(done);
    Client_Error error;
    if (!Transmit(p, error)) {
        // The ID is not marked as used yet, so a failed send has nothing to release.
        p.done(error, Message{});
        return 0;
    }
    ids.used.set(p.invoke_id);
    const std::uint64_t handle = next_handle_++;
    pending_.emplace(handle, std::move(p));
    return handle;
}

void Request_Pool::Forget(std::uint64_t handle) {
    const auto it = pending_.find(handle);
    if (it != pending_.end()) {
        Release(it->second);
        pending_.erase(it);
    }
}

void Request_Pool::Finish(std::map<std::uint64_t, Pending>::iterator it, const Client_Error& error,
                          const Message& answer) {
    // The request leaves the map and gives its ID back before its function is called. That
    // function may call Send or Forget and change both maps, so nothing may use the iterator
    // afterwards.
    Pending p = std::move(it->second);
    pending_.erase(it);
    Release(p);
    p.done(error, answer);
}

void Request_Pool::Handle_Datagram(const Endpoint& from, std::size_t size) {
    Message m;
    if (!Decode_Message(Byte_View(rx_.data(), size), m).empty() || m.network_message ||
        m.type == Pdu_Type::Confirmed_Request || m.type == Pdu_Type::Unconfirmed_Request ||
        m.type == Pdu_Type::Segment_Ack) {
        return; // not an answer to a request of ours
    }
    auto it = pending_.begin();
    for (; it != pending_.end(); ++it) {
        // The invoke ID alone is not enough, since two devices can both have a request numbered 5
        // under way.
        if (it->second.to == from && it->second.invoke_id == m.invoke_id) {
            break;
        }
    }
    if (it == pending_.end()) {
        return; // late (after a resend was answered) or not ours
    }
    // Reject and Abort PDUs carry no service choice to compare. A mismatch in the other types
    // leaves the request pending until its deadline.
    if (m.type != Pdu_Type::Reject && m.type != Pdu_Type::Abort &&
        m.service != it->second.service) {
        return;
    }
    Client_Error e;
    switch (m.type) {
    // An unsegmented Complex-ACK leaves e empty, which is how success reaches the completion
    // function.
    case Pdu_Type::Complex_Ack:
        if (m.segmented) {
            e = Fail(Failure::Aborted, "the device answers in segments");
            e.reason = Abort_Segmentation_Not_Supported;
        }
        break;
    case Pdu_Type::Simple_Ack:
        e = Fail(Failure::Malformed, "a simple acknowledgement to a read");
        break;
    case Pdu_Type::Error:
        e = Fail(Failure::Refused, Error_Name(m.error_class, m.error_code));
        e.error_class = m.error_class;
        e.error_code = m.error_code;
        break;
    case Pdu_Type::Reject:
        e = Fail(Failure::Rejected, Reject_Reason_Name(m.reason));
        e.reason = m.reason;
        break;
    case Pdu_Type::Abort:
        e = Fail(Failure::Aborted, Abort_Reason_Name(m.reason));
        e.reason = m.reason;
        break;
    default:
        return;
    }
    Finish(it, e, m);
}

Client_Error Request_Pool::Poll(int max_wait_ms) {
    if (fd_ < 0) {
        return Fail(Failure::Socket, "the socket is not open");
    }
    std::int64_t now = Now_Ms();
    std::int64_t wait = max_wait_ms;
    for (const auto& [handle, p] : pending_) {
        // The nearest deadline shortens the wait: with 500 ms allowed and a deadline 120 ms away,
        // it waits 120. A deadline already past gives 0, so poll returns at once.
        wait = std::min(wait, std::max<std::int64_t>(0, p.deadline_ms - now));
    }
    pollfd pfd{fd_, POLLIN, 0};
    const int r = ::poll(&pfd, 1, static_cast<int>(wait));
    if (r < 0 && errno != EINTR) {
        return Fail(Failure::Socket, std::strerror(errno));
    }
    if (r > 0) {
        // Everything that has arrived, without waiting again.
        for (;;) {
            sockaddr_in a{};
            socklen_t len = sizeof a;
            const ssize_t n =
                ::recvfrom(fd_, rx_.data(), rx_.size(), 0, reinterpret_cast<sockaddr*>(&a), &len);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    break;
                }
                if (errno == EINTR || errno == ECONNREFUSED) {
                    continue; // a "port unreachable" of an earlier send: the deadline tells
                }
                return Fail(Failure::Socket, std::strerror(errno));
            }
            Endpoint from;
            std::memcpy(from.ip.data(), &a.sin_addr, 4);
            from.port = ntohs(a.sin_port);
            Handle_Datagram(from, static_cast<std::size_t>(n));
        }
    }
    // Deadlines: send again, or end with no answer.
    now = Now_Ms();
    // Handles are collected first because Finish erases from the map and completion functions may
    // add or remove entries.
    std::vector<std::uint64_t> expired;
    for (const auto& [handle, p] : pending_) {
        if (p.deadline_ms <= now) {
            expired.push_back(handle);
        }
    }
    for (const std::uint64_t handle : expired) {
        const auto it = pending_.find(handle);
        if (it == pending_.end()) {
            continue; // forgotten by a completion function meanwhile
        }
        Pending& p = it->second;
        // attempts is 1 after the first send. With retries_ at 2 it resends at 1 and 2 and gives
        // up at 3, so three timeouts pass before No_Answer.
        if (p.attempts <= retries_) {
            ++p.attempts;
            p.deadline_ms = now + timeout_ms_;
            Client_Error e;
            if (Transmit(p, e)) {
                continue;
            }
            Finish(it, e, Message{});
            continue;
        }
        Finish(it, Fail(Failure::No_Answer, To_String(p.to)), Message{});
    }
    return {};
}

} // namespace kt::bacnet
