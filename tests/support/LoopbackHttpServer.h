#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// A small HTTP/1.1 server on 127.0.0.1 for tests, on a port of the system's choosing. One
// request per connection ("Connection: close"), served one after another on its own thread,
// which the destructor stops and joins.
//
// Routes by path (the query is ignored). Besides the routes a test adds, it knows:
//   /redirect/<n>       302 to /redirect/<n-1>; /redirect/0 answers 200 "arrived"
//   /redirect-to-file   302 to file:///etc/hostname
//   /garbage            bytes that are not HTTP at all, then close
//   /huge-declared      a 200 declaring 10 GB, then a short body and close
//   /big/<bytes>        a 200 of that many bytes, without a declared length (ends at close)
// Anything else answers 404.
class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };

    LoopbackHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 64) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
            ::pipe2(wake_, O_CLOEXEC) != 0) {
            failed_ = true;
            return;
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() {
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
    // Requests answered so far (every path).
    int requestCount() const { return requests_.load(); }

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
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default: return "Status";
        }
    }

    static std::string Head(int status, const std::vector<std::pair<std::string, std::string>>& headers) {
        std::string out = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
        for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
        out += "Connection: close\r\n\r\n";
        return out;
    }

    static void Send(int client, const Reply& reply) {
        auto headers = reply.headers;
        headers.emplace_back("Content-Length", std::to_string(reply.body.size()));
        SendAll(client, Head(reply.status, headers) + reply.body);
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

        {
            std::unique_lock lock(mutex_);
            if (auto it = routes_.find(path); it != routes_.end()) {
                const Reply reply = it->second;
                lock.unlock();
                Send(client, reply);
                return;
            }
        }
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
    std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::atomic<int> requests_{0};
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

}  // namespace testsupport
