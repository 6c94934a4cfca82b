#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace rb::test {

namespace {

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// Short socket timeouts so blocked reads and writes notice a stopping server.
void SetTimeouts(int fd) {
    timeval tv{};
    // 100 ms. An expired timeout surfaces as EAGAIN, which the read and write loops answer by
    // checking the stop flag and trying again.
    tv.tv_usec = 100 * 1000;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace

bool HttpConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (stopping_.load()) return false;
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could kill
        // the whole test process. A send may take just part of the bytes, hence the loop.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

TestHttpServer::TestHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("test server: socket() failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket and port are set. Clients can connect even before the thread
    // runs, as the listen backlog holds them.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    stopping_ = true;
    acceptThread_.join();
    for (const int fd : queueFillers_) ::close(fd);
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connections.swap(connections_);
    }
    for (std::thread& t : connections) t.join();
    ::close(listenFd_);
}

std::string TestHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void TestHttpServer::Reply(const std::string& path, int status, std::string body, std::vector<std::string> headers) {
    Handle(path, [status, body = std::move(body), headers = std::move(headers)](HttpConnection& c) {
        c.Send(Response(status, body, headers));
    });
}

void TestHttpServer::Handle(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces an earlier handler for the path; a connection that has already copied the old one
    // finishes with it.
    handlers_[path] = std::move(handler);
}

std::vector<std::string> TestHttpServer::RequestedPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requested_;
}

std::string TestHttpServer::Response(int status, std::string_view body, const std::vector<std::string>& headers) {
    std::string r = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    r += "Connection: close\r\n";
    for (const std::string& h : headers) r += h + "\r\n";
    r += "\r\n";
    r += body;
    return r;
}

void TestHttpServer::FillAcceptQueue() {
    holding_ = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the accept loop sees the hold
    ::listen(listenFd_, 0);  // Linux takes a new backlog on a listening socket
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    // Connect until one connection is left waiting: the queue is then full.
    for (int i = 0; i < 8; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        queueFillers_.push_back(fd);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 300) == 0) return;
    }
    throw std::runtime_error("test server: the accept queue did not fill");
}

void TestHttpServer::ReleaseAcceptQueue() {
    for (const int fd : queueFillers_) ::close(fd);
    queueFillers_.clear();
    ::listen(listenFd_, 16);
    holding_ = false;
}

void TestHttpServer::AcceptLoop() {
    while (!stopping_.load()) {
        if (holding_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || holding_.load()) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        SetTimeouts(fd);
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

void TestHttpServer::Serve(int fd) {
    // Read the request head (the tests only send GETs without bodies).
    std::string head;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char buf[1024];
    // The whole head is searched after each read because the blank line may be split between two
    // reads.
    while (head.find("\r\n\r\n") == std::string::npos && !stopping_.load() &&
           std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            break;
        }
        head.append(buf, static_cast<std::size_t>(n));
    }
    // "GET /path?query HTTP/1.1": route on the path without its query.
    std::string path;
    const std::size_t sp1 = head.find(' ');
    const std::size_t sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
    // For "GET /doc?v=1 HTTP/1.1" the spaces are at 3 and 12, so path is "/doc?v=1" and route
    // "/doc". Without two spaces path stays empty: nothing is recorded or answered.
    if (sp2 != std::string::npos) path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string route = path.substr(0, path.find('?'));

    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!path.empty()) requested_.push_back(path);
        auto it = handlers_.find(route);
        // Copied so that it runs outside the lock; a long handler then does not hold up other
        // connections.
        if (it != handlers_.end()) handler = it->second;
    }
    HttpConnection connection(fd, stopping_);
    if (handler) handler(connection);
    else if (!path.empty()) connection.Send(Response(404, "not found"));
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace rb::test
