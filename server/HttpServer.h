/// parkour-cloud's HTTP/1.1 transport: one event loop on a few threads, so an idle or slow
/// connection costs a socket and a timer, never a thread. It holds every connection to the
/// options' limits and hands each complete request to a handler.
#pragma once

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "server/ApiExchange.h"
#include "server/ConnectionLimits.h"
#include "server/ServerOptions.h"

namespace cloudserver {

class HttpServer {
public:
    using Handler = std::function<ApiReply(const ApiRequest&)>;
    using Log = std::function<void(const std::string&)>;
    /// `handler` is called on several threads at once and must not throw.
    HttpServer(ServerOptions options, Handler handler, Log log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;

    /// Listens on host:port (0 for any free port), never sharing the port with another
    /// socket; returns the port, or -1 with BindError saying why.
    int Bind(const std::string& host, int port);
    const std::string& BindError() const { return bindError; }
    /// Serves until Stop; false when it could not serve at all.
    bool Serve();
    /// Safe from any thread. Stops taking connections and closes the waiting ones at once;
    /// answers being written get a short grace, so Serve returns well within a second.
    void Stop();
    bool IsRunning() const { return running; }

private:
    struct Connection;
    boost::asio::awaitable<void> Accept();
    boost::asio::awaitable<void> Session(std::shared_ptr<Connection> connection);
    /// Answers a request it will not serve, then closes once the peer has read the answer.
    boost::asio::awaitable<void> Refuse(Connection& connection, int status, const std::string& code,
                                        const std::string& message);
    void Forget(Connection* connection);

    const ServerOptions options;
    Handler handler;
    Log log;
    ConnectionLimits limits;
    std::mutex mutex;
    std::unordered_set<Connection*> connections;
    std::atomic<bool> stopping = false;
    std::atomic<bool> running = false;
    std::string bindError;
    // Declared after what the sessions touch: destroying the loop ends the sessions it holds.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor{io};
    boost::asio::steady_timer grace{io};
    boost::asio::thread_pool storage;  // runs the handler; joined before the loop goes
};

}  // namespace cloudserver
