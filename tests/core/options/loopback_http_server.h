/*
 * Answers HTTP requests for tests from a background thread. The constructor binds and listens
 * before starting the thread; Serve then accepts one connection at a time and passes it to Handle,
 * which reads the request, records it, picks a response and sends it. The test thread shares the
 * responses and recorded requests with it under one mutex, and an atomic flag ends the waiting
 * loops. Callers check Ok() before use, because a failed bind or listen leaves no thread and no
 * port.
 */
#pragma once
// A small HTTP server of the tests on 127.0.0.1 (a free port chosen by the
// system): one thread, one canned response per request path, every request
// recorded. Nothing but loopback is ever touched.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kt::test {

struct Canned_Response {
    int Status = 200;
    std::string Reason = "OK";
    std::string Content_Type = "text/html";
    std::string Body;
    std::vector<std::string> Extra_Headers;
    bool Never_Answer = false; // reads the request and then stays silent
};

class Loopback_Http_Server {
public:
    Loopback_Http_Server() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd_, 8) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, in the constructor body: the descriptor and port are set by then, and the
        // members declared after thread_ already exist.
        thread_ = std::thread([this] { Serve(); });
    }

    ~Loopback_Http_Server() {
        // The thread is joined before the socket is closed, so Serve cannot poll a descriptor
        // number that the system has given to something else.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }

    Loopback_Http_Server(const Loopback_Http_Server&) = delete;
    Loopback_Http_Server& operator=(const Loopback_Http_Server&) = delete;

    bool Ok() const { return fd_ >= 0; }
    int Port() const { return port_; }
    std::string Base_Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    /// The response for a request target (path with query), or for every target
    /// when `target` is "*".
    void Set(const std::string& target, Canned_Response r) {
        std::lock_guard<std::mutex> lock(mutex_);
        responses_[target] = std::move(r);
    }

    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        while (!stop_) {
            // The 50 ms limit lets the loop look at stop_ regularly; a blocking accept would hold
            // up the destructor.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            Handle(c);
            ::close(c);
        }
    }

    void Handle(int c) {
        std::string req;
        char buf[2048];
        // Reading ends at the blank line after the headers, on a closed connection, at stop or
        // after 5 seconds; what has arrived by then is still recorded.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (req.find("\r\n\r\n") == std::string::npos && !stop_ &&
               std::chrono::steady_clock::now() < until) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            req.append(buf, static_cast<std::size_t>(n));
        }
        // The response is copied under the lock, which is released before waiting or sending, so
        // Set and Requests are not held up.
        Canned_Response r;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(req);
            // For "GET /a?b=1 HTTP/1.0" the spaces are at 3 and 10, so the target is the 6
            // characters from 4. Without a space the target is empty.
            const auto sp1 = req.find(' ');
            const auto sp2 = req.find(' ', sp1 + 1);
            const std::string target =
                sp1 == std::string::npos ? std::string() : req.substr(sp1 + 1, sp2 - sp1 - 1);
            if (auto it = responses_.find(target); it != responses_.end())
                r = it->second;
            else if (auto all = responses_.find("*"); all != responses_.end())
                r = all->second;
            else
                r = Canned_Response{404, "Not Found", "text/html", "<html>404</html>", {}, false};
        }
        // The connection stays open and unanswered until the destructor sets stop_; meanwhile no
        // other connection is served.
        if (r.Never_Answer) {
            while (!stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
        std::string out = "HTTP/1.0 " + std::to_string(r.Status) + " " + r.Reason + "\r\n";
        out += "Content-Type: " + r.Content_Type + "\r\n";
        out += "Content-Length: " + std::to_string(r.Body.size()) + "\r\n";
        for (const auto& h : r.Extra_Headers)
            out += h + "\r\n";
        out += "Connection: close\r\n\r\n" + r.Body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            // MSG_NOSIGNAL turns a connection closed by the client into an error return instead of
            // a SIGPIPE that would end the test program. A send may take only part of the data,
            // hence the loop.
            const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Canned_Response> responses_;
    std::vector<std::string> requests_;
};

/// A loopback port that nothing listens on (bound, then closed).
inline int Closed_Loopback_Port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

} // namespace kt::test
