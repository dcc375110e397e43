#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// A listening socket on 127.0.0.1, on a port of the system's choosing, and a pipe that wakes the
// server's thread to stop it. False when any of it failed.
inline bool Listen(int& listenFd, int& port, int (&wake)[2]) {
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd, SOMAXCONN) != 0 || ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(wake, O_CLOEXEC) != 0)
        return false;
    port = ntohs(addr.sin_port);
    return true;
}

// A small HTTP/1.1 server on 127.0.0.1 for tests, on a port of the system's choosing. One
// request per connection ("Connection: close"), served one after another on its own thread,
// which the destructor stops and joins.
//
// Routes by path (the query is ignored). A route with an entity tag or a date answers
// conditional requests as a static host or a CDN does: a 304 with the same headers and no body
// when "If-None-Match" names its tag (or, without that header, "If-Modified-Since" its date).
// Every request is recorded with its headers (and, on the routes a test adds, its status and the
// bytes each way), so a test can tell what a client costs the server. Besides the routes a test adds, it knows:
//   /redirect/<n>       302 to /redirect/<n-1>; /redirect/0 answers 200 "arrived"
//   /redirect-to-file   302 to file:///etc/hostname
//   /garbage            bytes that are not HTTP at all, then close
//   /huge-declared      a 200 declaring 10 GB, then a short body and close
//   /big/<bytes>        a 200 of that many bytes, without a declared length (ends at close)
// Anything else answers 404.
class LoopbackHttpServer {
public:
    struct Reply {
        Reply() = default;
        Reply(int status, std::vector<std::pair<std::string, std::string>> headers, std::string body,
              std::string etag = {}, std::string lastModified = {})
            : status(status),
              headers(std::move(headers)),
              body(std::move(body)),
              etag(std::move(etag)),
              lastModified(std::move(lastModified)) {}

        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // Sent as "ETag" and "Last-Modified" with the answer (and its 304s) when not empty.
        std::string etag;
        std::string lastModified;
    };
    // One request as the server saw it.
    struct Request {
        std::string path;
        std::map<std::string, std::string> headers;  // lower-case names
        int status = 0;                              // what it was answered
        std::size_t bytesIn = 0;                     // the request's head
        std::size_t bytesOut = 0;                    // the whole answer, head and body
    };

    LoopbackHttpServer() {
        if (!Listen(listen_, port_, wake_)) {
            failed_ = true;
            return;
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        HoldAnswers(false);
        if (thread_.joinable()) {
            const char stop = 's';
            (void)!::write(wake_[1], &stop, 1);
            thread_.join();
        }
        for (int fd : {listen_, wake_[0], wake_[1]})
            if (fd >= 0) ::close(fd);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool ok() const { return !failed_; }
    int port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void Route(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(reply);
    }
    void Route(const std::string& path, int status, std::string body) {
        Route(path, Reply{status, {}, std::move(body)});
    }
    // While held, a request to a route is counted and then waits for its answer until the hold
    // is lifted: a server that takes its time, without a sleep. One connection at a time, so a
    // second request waits unseen behind the first.
    void HoldAnswers(bool hold) {
        std::lock_guard lock(holdMutex_);
        held_ = hold;
        holdLifted_.notify_all();
    }
    // Requests answered so far (every path).
    int requestCount() const { return requests_.load(); }
    // Bytes of every answer so far, heads and bodies: what the host sends out.
    std::size_t bytesSent() const { return bytesOut_.load(); }
    std::vector<Request> Requests() const {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    void Serve() {
        for (;;) {
            pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents != 0) return;
            if ((fds[0].revents & POLLIN) == 0) continue;
            const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            Handle(client);
            ::close(client);
        }
    }

    // Reads the request head; a client that sends nothing for a long while, or the server
    // being stopped, gives up on it.
    bool ReadHead(int client, std::string& head) {
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (head.size() > 64 * 1024) return false;
            pollfd fds[2] = {{client, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, 10000) <= 0 || fds[1].revents != 0) return false;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    // MSG_NOSIGNAL: a client that hangs up early (over its size cap) must not kill the tests.
    static bool SendAll(int client, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    static const char* Reason(int status) {
        switch (status) {
            case 200: return "OK";
            case 204: return "No Content";
            case 302: return "Found";
            case 304: return "Not Modified";
            case 404: return "Not Found";
            case 429: return "Too Many Requests";
            case 500: return "Internal Server Error";
            case 503: return "Service Unavailable";
            default: return "Status";
        }
    }

    static std::string Head(int status, const std::vector<std::pair<std::string, std::string>>& headers) {
        std::string out = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
        for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
        out += "Connection: close\r\n\r\n";
        return out;
    }

    // The whole answer to `request` (a 304 when it holds the version), head and body.
    static std::string Answer(const Reply& reply, const Request* request, int& status) {
        auto headers = reply.headers;
        if (!reply.etag.empty()) headers.emplace_back("ETag", reply.etag);
        if (!reply.lastModified.empty()) headers.emplace_back("Last-Modified", reply.lastModified);
        const bool current = reply.status == 200 && request != nullptr && Current(reply, *request);
        status = current ? 304 : reply.status;
        const std::string body = current ? std::string() : reply.body;
        headers.emplace_back("Content-Length", std::to_string(body.size()));
        return Head(status, headers) + body;
    }
    static void Send(int client, const Reply& reply) {
        int status = 0;
        SendAll(client, Answer(reply, nullptr, status));
    }

    // Whether the request already holds the route's version.
    static bool Current(const Reply& reply, const Request& request) {
        if (auto it = request.headers.find("if-none-match"); it != request.headers.end()) {
            if (reply.etag.empty()) return false;
            // A list of tags, any of which may match; "*" matches any version.
            std::string list = it->second;
            std::size_t from = 0;
            while (from <= list.size()) {
                std::size_t comma = list.find(',', from);
                if (comma == std::string::npos) comma = list.size();
                std::string tag = list.substr(from, comma - from);
                tag.erase(0, tag.find_first_not_of(' '));
                tag.erase(tag.find_last_not_of(' ') + 1);
                if (tag == reply.etag || tag == "*") return true;
                from = comma + 1;
            }
            return false;
        }
        if (auto it = request.headers.find("if-modified-since"); it != request.headers.end())
            return !reply.lastModified.empty() && it->second == reply.lastModified;
        return false;
    }

    static std::map<std::string, std::string> HeadersOf(const std::string& head) {
        std::map<std::string, std::string> headers;
        std::size_t line = head.find("\r\n");
        while (line != std::string::npos) {
            const std::size_t next = head.find("\r\n", line + 2);
            if (next == std::string::npos || next == line + 2) break;
            const std::string text = head.substr(line + 2, next - line - 2);
            if (const auto colon = text.find(':'); colon != std::string::npos) {
                std::string name = text.substr(0, colon);
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string value = text.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                headers[name] = value;
            }
            line = next;
        }
        return headers;
    }

    void Record(Request request) {
        bytesOut_ += request.bytesOut;
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(request));
    }

    void Handle(int client) {
        std::string head;
        if (!ReadHead(client, head)) return;
        ++requests_;
        // "GET /path?query HTTP/1.1"
        const auto start = head.find(' ');
        const auto end = start == std::string::npos ? start : head.find(' ', start + 1);
        std::string path = end == std::string::npos ? "/" : head.substr(start + 1, end - start - 1);
        if (const auto q = path.find('?'); q != std::string::npos) path.resize(q);
        Request request{path, HeadersOf(head), 0, head.size(), 0};

        {
            std::unique_lock lock(mutex_);
            if (auto it = routes_.find(path); it != routes_.end()) {
                const Reply reply = it->second;
                lock.unlock();
                {
                    std::unique_lock hold(holdMutex_);
                    holdLifted_.wait(hold, [this] { return !held_; });
                }
                const std::string answer = Answer(reply, &request, request.status);
                request.bytesOut = answer.size();
                // Recorded before it goes: a client that has its answer must find it recorded.
                Record(std::move(request));
                SendAll(client, answer);
                return;
            }
        }
        Record(std::move(request));
        if (path.rfind("/redirect/", 0) == 0) {
            const int hops = std::atoi(path.c_str() + 10);
            if (hops <= 0)
                Send(client, Reply{200, {}, "arrived"});
            else
                Send(client, Reply{302, {{"Location", "/redirect/" + std::to_string(hops - 1)}}, ""});
        } else if (path == "/redirect-to-file") {
            Send(client, Reply{302, {{"Location", "file:///etc/hostname"}}, ""});
        } else if (path == "/garbage") {
            static const char kGarbage[] = "\x00\x01\x02 this is not http \xff\xfe\r\n\r\nat all\r\n";
            SendAll(client, std::string(kGarbage, sizeof kGarbage - 1));
        } else if (path == "/huge-declared") {
            SendAll(client, Head(200, {{"Content-Length", "10000000000"}}) + "short");
        } else if (path.rfind("/big/", 0) == 0) {
            const auto bytes = std::strtoull(path.c_str() + 5, nullptr, 10);
            if (!SendAll(client, Head(200, {}))) return;
            const std::string chunk(64 * 1024, 'x');
            for (unsigned long long sent = 0; sent < bytes; sent += chunk.size()) {
                const auto n = static_cast<std::size_t>(std::min<unsigned long long>(chunk.size(), bytes - sent));
                if (!SendAll(client, chunk.substr(0, n))) return;
            }
        } else {
            Send(client, Reply{404, {}, "not found"});
        }
    }

    int listen_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    bool failed_ = false;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::vector<Request> log_;
    std::atomic<int> requests_{0};
    std::atomic<std::size_t> bytesOut_{0};
    std::mutex holdMutex_;
    std::condition_variable holdLifted_;
    bool held_ = false;
};

// A port on 127.0.0.1 on which nothing listens for as long as this lives: the socket is bound
// (so nobody else gets the port) but never listens, so a connection is refused at once.
class RefusedPort {
public:
    RefusedPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
    }
    ~RefusedPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A server on 127.0.0.1 that takes connections and then holds them: `Silent` reads what the
// client sends and never answers; `Trickle` sends an answer (a 200 with a 64 KiB body) one byte
// a second, so the head alone takes most of a minute. What a client must live with from a
// server that is overloaded, or hostile. Any number of connections, all on one thread, which
// the destructor stops and joins (the connections close with it).
class StallingServer {
public:
    enum class Mode { Silent, Trickle };

    explicit StallingServer(Mode mode) : mode_(mode) {
        if (!Listen(listen_, port_, wake_)) {
            failed_ = true;
            return;
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~StallingServer() {
        if (thread_.joinable()) {
            const char stop = 's';
            (void)!::write(wake_[1], &stop, 1);
            thread_.join();
        }
        for (const Client& c : clients_) ::close(c.fd);
        for (int fd : {listen_, wake_[0], wake_[1]})
            if (fd >= 0) ::close(fd);
    }
    StallingServer(const StallingServer&) = delete;
    StallingServer& operator=(const StallingServer&) = delete;

    bool ok() const { return !failed_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Connections taken so far.
    int connectionCount() const { return connections_.load(); }

private:
    struct Client {
        int fd;
        std::size_t sent;
    };

    void Serve() {
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Length: 65536\r\nConnection: close\r\n\r\n" + std::string(65536, 'x');
        for (;;) {
            std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
            for (const Client& c : clients_) fds.push_back({c.fd, POLLIN, 0});
            // A byte a second to each client: the wait between two rounds of bytes.
            if (::poll(fds.data(), fds.size(), 1000) < 0) continue;
            if (fds[0].revents != 0) return;
            if ((fds[1].revents & POLLIN) != 0) {
                const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (client >= 0) {
                    clients_.push_back({client, 0});
                    ++connections_;
                }
            }
            // A client that hung up is let go; the rest of what they send is dropped unread.
            char buffer[4096];
            std::vector<Client> kept;
            for (std::size_t k = 2; k < fds.size(); ++k) {
                const Client& c = clients_[k - 2];
                const bool readable = (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
                if (readable && ::recv(c.fd, buffer, sizeof buffer, 0) <= 0) {
                    ::close(c.fd);
                    continue;
                }
                kept.push_back(c);
            }
            // Accepted after the poll: not in `fds` yet.
            for (std::size_t k = fds.size() - 2; k < clients_.size(); ++k) kept.push_back(clients_[k]);
            clients_ = std::move(kept);
            if (mode_ != Mode::Trickle) continue;
            const auto now = std::chrono::steady_clock::now();
            if (now < nextByte_) continue;
            nextByte_ = now + std::chrono::seconds(1);
            for (Client& c : clients_)
                if (c.sent < answer.size() && ::send(c.fd, answer.data() + c.sent, 1, MSG_NOSIGNAL) == 1) ++c.sent;
        }
    }

    Mode mode_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    bool failed_ = false;
    std::thread thread_;
    std::vector<Client> clients_;  // the server thread's alone until it is joined
    std::chrono::steady_clock::time_point nextByte_{};
    std::atomic<int> connections_{0};
};

}  // namespace testsupport
