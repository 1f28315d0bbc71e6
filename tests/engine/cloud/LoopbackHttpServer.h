/// A tiny HTTP server on a loopback port for the cloud client's tests: it reads each request
/// and hands the connection to the test's handler, which answers as it likes (whole, a byte at
/// a time, without end, not at all). Stopping it ends every connection.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace cloudtest {

struct SeenRequest {
    std::string method;
    std::string target;  // path and query
    std::string authorization;
    std::string body;
};

class LoopbackHttpServer {
public:
    /// One connection, seen from the answering side.
    class Exchange {
    public:
        const SeenRequest& Request() const { return request; }
        /// False once the client has gone or the server is stopping.
        bool Send(std::string_view bytes);
        /// Waits `pause`, cut short when the server stops; false then.
        bool Pause(std::chrono::milliseconds pause);
        /// A whole answer with its length.
        void Reply(int status, const std::string& body);

    private:
        friend class LoopbackHttpServer;
        Exchange(LoopbackHttpServer& server, int fd, SeenRequest request)
            : server(server), fd(fd), request(std::move(request)) {}
        LoopbackHttpServer& server;
        int fd;
        SeenRequest request;
    };
    using Handler = std::function<void(Exchange&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;

    /// "http://127.0.0.1:PORT".
    std::string Url() const;
    int Port() const { return port; }
    /// Every request read so far, in arrival order.
    std::vector<SeenRequest> Seen() const;

private:
    void AcceptLoop();
    void Serve(int fd);

    Handler handler;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::condition_variable stopped;
    std::vector<SeenRequest> seen;
    std::vector<int> open;  // connections being served
    std::vector<std::thread> connections;
    std::thread acceptor;
};

}  // namespace cloudtest
