#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests that need a real peer.
//
//   rb::test::TestHttpServer server;
//   server.Reply("/doc", 200, R"({"redirectCode":1})");
//   server.Handle("/endless", [](rb::test::HttpConnection& c) {
//       c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
//       while (c.Send(std::string(4096, 'x'))) {}
//   });
//   http.Get(server.Url("/doc"), ...);
//
// Each connection runs on its own thread and is closed after one response. Unknown paths get 404.
// The destructor stops everything (handlers should loop on Send's result or Stopping()).

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rb::test {

class HttpConnection {
public:
    HttpConnection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
    // Writes all bytes; false once the peer has gone or the server is stopping.
    bool Send(std::string_view bytes);
    // True once the server is shutting down.
    bool Stopping() const { return stopping_.load(); }

private:
    int fd_;
    const std::atomic<bool>& stopping_;
};

class TestHttpServer {
public:
    using Handler = std::function<void(HttpConnection&)>;

    TestHttpServer();  // binds 127.0.0.1:0 and starts listening
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // The port the server listens on.
    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" + path.
    std::string Url(std::string_view path) const;

    // Serves path with a whole response: status, body and extra header lines ("Name: value").
    void Reply(const std::string& path, int status, std::string body, std::vector<std::string> headers = {});
    // Serves path with a handler that writes the raw response itself.
    void Handle(const std::string& path, Handler handler);

    // Stops taking connections and fills the listen queue, so that a new connection waits in its
    // connect (a swamped server); ReleaseAcceptQueue takes connections again. A client's SYN
    // retried meanwhile is answered at its next retry (Linux: 1, 3, 7, 15 s after the first).
    void FillAcceptQueue();
    void ReleaseAcceptQueue();

    // Paths of the requests received so far, in order of arrival.
    std::vector<std::string> RequestedPaths() const;

    // A complete HTTP/1.1 response with Content-Length and "Connection: close".
    static std::string Response(int status, std::string_view body, const std::vector<std::string>& headers = {});

private:
    void AcceptLoop();
    void Serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> holding_{false};  // the accept loop leaves connections queued
    std::vector<int> queueFillers_;     // our own connections that fill the queue
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::vector<std::string> requested_;
    std::vector<std::thread> connections_;
    std::thread acceptThread_;
};

}  // namespace rb::test
