#pragma once
// Many confirmed requests at once over one UDP socket: to several devices, a few
// outstanding per device, each with its invoke ID, its deadline and its retries.
// Nothing blocks but Poll(), which waits for the next answer or deadline and
// hands each finished request to its completion function. Only reads are meant
// to be sent through it; it adds nothing of its own to the wire.

#include "bacnet_client/client.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace kt::bacnet {

class Request_Pool {
public:
    /// How a request ended. `answer` is the decoded answer when `error` is none
    /// (a Complex-ACK); its data point into the pool's buffer and are valid only
    /// during the call.
    using Done_Fn = std::function<void(const Client_Error& error, const Message& answer)>;
    /// Builds the datagram of a request for the invoke ID the pool chose.
    using Build_Fn = std::function<Bytes(std::uint8_t invoke_id)>;

    Request_Pool() = default;
    Request_Pool(const Request_Pool&) = delete;
    Request_Pool& operator=(const Request_Pool&) = delete;
    ~Request_Pool();

    /// Binds the socket to the local port on every IPv4 interface (0 picks one).
    Client_Error Open(std::uint16_t local_port);
    void Close();
    std::uint16_t Local_Port() const { return local_port_; }

    void Set_Timeout_Ms(int ms) { timeout_ms_ = ms; }
    void Set_Retries(int n) { retries_ = n; }

    /// True when `to` has an invoke ID free (256 requests per address at most).
    bool Can_Send(const Endpoint& to) const;

    /// Sends a request for `service` to `to` and returns its handle (0 when no
    /// invoke ID is free or the send fails; then `done` was called already with
    /// the failure).
    std::uint64_t Send(const Endpoint& to, std::uint8_t service, const Build_Fn& build,
                       Done_Fn done);

    /// Forgets a request still under way: no answer, resend or call follows.
    void Forget(std::uint64_t handle);

    /// Waits up to `max_wait_ms` for answers and deadlines and calls the
    /// completion functions of the requests that ended (they may send new ones).
    /// A socket error ends the wait with that error.
    Client_Error Poll(int max_wait_ms);

    std::size_t Outstanding() const { return pending_.size(); }
    /// Datagrams sent so far, resends included.
    int Datagrams_Sent() const { return sent_; }

private:
    struct Pending {
        Endpoint to;
        std::uint8_t service = 0;
        std::uint8_t invoke_id = 0;
        Bytes datagram;
        int attempts = 1;
        std::int64_t deadline_ms = 0;
        Done_Fn done;
    };
    static std::uint64_t Key(const Endpoint& e) {
        return (std::uint64_t{e.ip[0]} << 40) | (std::uint64_t{e.ip[1]} << 32) |
               (std::uint64_t{e.ip[2]} << 24) | (std::uint64_t{e.ip[3]} << 16) | e.port;
    }
    struct Ids {
        std::bitset<256> used;
        std::uint8_t next = 0;
    };
    bool Transmit(const Pending& p, Client_Error& error);
    void Release(const Pending& p);
    void Finish(std::map<std::uint64_t, Pending>::iterator it, const Client_Error& error,
                const Message& answer);
    void Handle_Datagram(const Endpoint& from, std::size_t size);

    int fd_ = -1;
    std::uint16_t local_port_ = 0;
    int timeout_ms_ = 1000;
    int retries_ = 2;
    int sent_ = 0;
    std::uint64_t next_handle_ = 1;
    std::map<std::uint64_t, Pending> pending_;
    std::map<std::uint64_t, Ids> ids_;
    std::vector<std::uint8_t> rx_;
};

} // namespace kt::bacnet
