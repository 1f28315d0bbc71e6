/*
 * Accepts TCP connections and runs one coroutine session for each, on its own strand, which reads
 * requests, passes them to the handler and writes the JSON answers. Serve runs the network work on
 * its own threads, while handlers run on the separate storage pool, so a slow one does not hold up
 * other connections. Accept counts and registers a connection, and a guard in Session undoes both
 * through Forget. The set of connections is guarded by the mutex. Bind comes before Serve, and
 * Stop is final: nothing resets stopping.
 */
#include "server/HttpServer.h"

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/cloud/wire/CloudMessages.h"
#include "server/LogEscape.h"
#include "server/RequestTarget.h"

namespace cloudserver {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// A refused request's connection is read a little longer before it closes: closing on unread
// bytes would reset it, and the peer might never see its answer.
constexpr auto DRAIN_TIME = std::chrono::milliseconds(500);
// Tested between reads of up to 4096 bytes, so 16 full reads use it up.
constexpr size_t DRAIN_BYTES = 64 * 1024;
// Answers being written when Stop is called get this long.
constexpr auto STOP_GRACE = std::chrono::milliseconds(500);
// Out of file descriptors: wait this long before accepting again rather than spin.
constexpr auto ACCEPT_RETRY = std::chrono::milliseconds(50);

// One request's log line; every field from the peer is escaped. Headers (the token) and
// bodies never reach the log.
std::string LogLine(const std::string& remote, std::string_view method, std::string_view path,
                    const std::string& outcome) {
    // The outcome is written as it stands, so callers escape any outside text in it. A connection
    // refused before it sent a request logs "-" for method and path.
    return EscapeForLog(remote) + " " + EscapeForLog(method.empty() ? "-" : method) + " " +
           EscapeForLog(path.empty() ? "-" : path) + " " + outcome;
}

// Beast's HTTP errors share one category, so comparing with any of them tells a parsing error from
// a socket error.
bool IsHttpError(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_method).category();
}

}  // namespace

// The session holds the owning pointer and the server's set only a raw one; shared_from_this lets
// Stop keep the connection alive until its posted close has run.
struct HttpServer::Connection : std::enable_shared_from_this<Connection> {
    Connection(tcp::socket socket, std::string remote)
        : stream(std::move(socket)), remote(std::move(remote)) {}
    beast::tcp_stream stream;
    std::string remote;
    // On the stream's strand only: an answer is being made or written, so Stop lets it finish.
    bool answering = false;
    // The request being read, for the log line of a refusal.
    std::string method;
    std::string path;
};

// A storageThreads of 0 still gives one worker, as a pool without threads would leave handler
// calls waiting for good.
HttpServer::HttpServer(ServerOptions opts, Handler handler, Log log)
    : options(std::move(opts)),
      handler(std::move(handler)),
      log(std::move(log)),
      limits(options.maxConnections, options.maxConnectionsPerAddress),
      storage(static_cast<size_t>(std::max(1, options.storageThreads))) {}

// Serve must have returned by now, since its threads use these members.
HttpServer::~HttpServer() {
    Stop();
    io.stop();
}

// Returns the port in use, or -1 with bindError set. The host must be a literal address: names
// such as "localhost" are not looked up.
int HttpServer::Bind(const std::string& host, int port) {
    beast::error_code ec;
    const auto address = net::ip::make_address(host, ec);
    if (ec) {
        bindError = "'" + host + "' is not an IP address";
        return -1;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    const auto fail = [&](const char* what) {
        bindError =
            std::string(what) + " " + host + ":" + std::to_string(port) + ": " +
            (ec == net::error::address_in_use ? "the port is already in use" : ec.message());
        beast::error_code ignored;
        // Closing lets a later Bind open the acceptor again and makes Serve refuse to start after
        // a failure.
        acceptor.close(ignored);
        return -1;
    };
    acceptor.open(endpoint.protocol(), ec);
    if (ec) return fail("cannot open a socket for");
    // Only lets a restart bind while the last run's connections linger in TIME_WAIT; on Linux
    // it never lets two live sockets share the port (that would take SO_REUSEPORT).
    acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    acceptor.bind(endpoint, ec);
    if (ec) return fail("cannot bind");
    // From here the system queues connections, so clients can connect before Serve begins
    // accepting.
    acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return fail("cannot listen on");
    return acceptor.local_endpoint().port();
}

bool HttpServer::Serve() {
    if (!acceptor.is_open() || stopping) return false;
    running = true;
    net::co_spawn(io, Accept(), net::detached);
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread runs io too: 4 threads means 3 helpers.
    for (int i = 1; i < options.threads; ++i) helpers.emplace_back([this] { io.run(); });
    io.run();
    for (std::thread& helper : helpers) helper.join();
    storage.join();  // calls under way end before the sessions waiting for them go
    running = false;
    // True only when Stop ended the run.
    return stopping;
}

void HttpServer::Stop() {
    // Only the first call does the work. It is posted, so Stop returns without waiting for the
    // sessions.
    if (stopping.exchange(true)) return;
    net::post(io, [this] {
        beast::error_code ignored;
        acceptor.close(ignored);
        std::lock_guard lock(mutex);
        // With nothing open io stops now; otherwise the last Forget or the grace timer stops it,
        // whichever comes first.
        if (connections.empty()) {
            io.stop();
            return;
        }
        for (Connection* connection : connections) {
            // answering and the stream belong to the connection's strand, so the check runs there.
            // Closing makes a pending read fail, which ends the session.
            net::post(connection->stream.get_executor(), [c = connection->shared_from_this()] {
                if (!c->answering) c->stream.close();
            });
        }
        grace.expires_after(STOP_GRACE);
        grace.async_wait([this](beast::error_code) { io.stop(); });
    });
}

void HttpServer::Forget(Connection* connection) {
    // The count is given back before this mutex is taken, so the two locks are never held
    // together.
    limits.Close(connection->remote);
    std::lock_guard lock(mutex);
    connections.erase(connection);
    if (stopping && connections.empty()) io.stop();
}

net::awaitable<void> HttpServer::Accept() {
    net::steady_timer pause(io);
    while (!stopping) {
        beast::error_code ec;
        // Each socket gets its own strand, so its handlers run one at a time although several
        // threads run io.
        auto socket = co_await acceptor.async_accept(net::make_strand(io),
                                                     net::redirect_error(net::use_awaitable, ec));
        if (stopping || !acceptor.is_open()) break;
        if (ec) {
            // Only a shortage of resources pauses; other accept errors are retried at once.
            if (ec == net::error::no_descriptors || ec == net::error::no_buffer_space) {
                pause.expires_after(ACCEPT_RETRY);
                co_await pause.async_wait(net::redirect_error(net::use_awaitable, ec));
            }
            continue;
        }
        const auto peer = socket.remote_endpoint(ec);
        // The peer may already have gone, and without an address it cannot be counted.
        if (ec) continue;
        std::string remote = peer.address().to_string();
        if (!limits.TryOpen(remote)) {
            log(LogLine(remote, "", "", "refused: too many open connections"));
            continue;  // the socket closes here
        }
        socket.set_option(tcp::no_delay(true), ec);
        auto connection = std::make_shared<Connection>(std::move(socket), std::move(remote));
        {
            // Registered before the session starts, so Stop can find it and Forget always has an
            // entry to erase.
            std::lock_guard lock(mutex);
            connections.insert(connection.get());
        }
        net::co_spawn(connection->stream.get_executor(), Session(connection), net::detached);
    }
}

net::awaitable<void> HttpServer::Session(std::shared_ptr<Connection> connection) {
    // The destructor runs on every way out of the coroutine, so the count and the set entry are
    // given back once, while the connection still exists.
    struct Forgetting {
        HttpServer& server;
        Connection* connection;
        ~Forgetting() { server.Forget(connection); }
    } forgetting{*this, connection.get()};
    Connection& c = *connection;
    beast::tcp_stream& stream = c.stream;
    const auto use = [](beast::error_code& ec) {
        return net::redirect_error(net::use_awaitable, ec);
    };
    // Holds what a request may be and the start of the next one sent along with it.
    beast::flat_buffer buffer(options.maxHeaderBytes + options.maxBodyBytes + 4096);
    beast::error_code ec;
    while (!stopping) {
        c.answering = false;
        c.method.clear();
        c.path.clear();
        // Left-over bytes mean the next request has already begun; waiting for more here could
        // stall a complete one until the idle timeout.
        if (buffer.size() == 0) {
            stream.expires_after(options.idleTimeout);
            const size_t got = co_await stream.async_read_some(buffer.prepare(1024), use(ec));
            if (ec) co_return;  // idle too long, gone, or stopping
            buffer.commit(got);
        }
        // One deadline for the whole request: reading it, answering it and writing the answer.
        stream.expires_after(options.requestTimeout);
        http::request_parser<http::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(options.maxHeaderBytes));
        parser.body_limit(options.maxBodyBytes);
        // A declared body over the limit fails here, before any of it is read or a
        // "100 Continue" invites it.
        co_await http::async_read_header(stream, buffer, parser, use(ec));
        // Done even when the body is what failed, so the refusals below can log the method and
        // path. Too many header lines are refused before any 100 Continue.
        if (parser.is_header_done()) {
            const auto& header = parser.get();
            c.method = header.method_string();
            c.path = ParseRequestTarget(header.target()).path;
            if (std::distance(header.begin(), header.end()) > options.maxHeaderLines) {
                co_await Refuse(c, 431, "too_large", "too many header lines");
                co_return;
            }
        }
        if (!ec) {
            const auto& header = parser.get();
            // A request without a body is already complete here.
            if (!parser.is_done()) {
                if (beast::iequals(header[http::field::expect], "100-continue")) {
                    http::response<http::empty_body> goOn{http::status::continue_, 11};
                    co_await http::async_write(stream, goOn, use(ec));
                }
                if (!ec) co_await http::async_read(stream, buffer, parser, use(ec));
            }
        }
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
            co_await Refuse(c, 431, "too_large", "request headers are too large");
            co_return;
        }
        if (ec == http::error::body_limit) {
            co_await Refuse(
                c, 413, "too_large",
                "request bodies are limited to " + std::to_string(options.maxBodyBytes) + " bytes");
            co_return;
        }
        // No answer is tried: the stream closes its socket when a deadline passes.
        if (ec == beast::error::timeout) {
            log(LogLine(c.remote, c.method, c.path, "closed: request deadline passed"));
            co_return;
        }
        // These two carry the HTTP category as well, but mean that the peer closed, so they end
        // quietly below.
        if (ec && IsHttpError(ec) && ec != http::error::partial_message &&
            ec != http::error::end_of_stream) {
            co_await Refuse(c, 400, "bad_request", "malformed HTTP request");
            co_return;
        }
        if (ec) co_return;  // the peer left

        c.answering = true;
        const auto started = std::chrono::steady_clock::now();
        const auto& request = parser.get();
        RequestTarget target = ParseRequestTarget(request.target());
        const ApiRequest api{c.method,
                             std::move(target.path),
                             std::move(target.limit),
                             target.hasLimit,
                             std::string(request[http::field::authorization]),
                             request.body(),
                             c.remote};
        // The handler runs on the storage pool and the session then resumes on its strand. api can
        // be captured by reference because this frame waits for the call.
        ApiReply reply = co_await net::co_spawn(
            storage, [this, &api]() -> net::awaitable<ApiReply> { co_return handler(api); },
            net::use_awaitable);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        char outcome[48];
        // Status 200 after 1.234 ms reads "200 1.23ms".
        std::snprintf(outcome, sizeof outcome, "%d %.2fms", reply.status, ms);
        log(LogLine(c.remote, c.method, c.path,
                    reply.cause.empty() ? outcome
                                        : std::string(outcome) + " " + EscapeForLog(reply.cause)));

        http::response<http::string_body> response;
        response.version(request.version());
        response.result(static_cast<unsigned>(reply.status));
        response.set(http::field::content_type, "application/json");
        // Set after the version, whose default for keeping connections open differs between
        // HTTP/1.0 and 1.1. During a stop the client is told to close, and the loop ends after
        // this answer.
        response.keep_alive(request.keep_alive() && !stopping);
        response.body() = std::move(reply.body);
        // Sets the Content-Length from the body, so the body must be in place first.
        response.prepare_payload();
        co_await http::async_write(stream, response, use(ec));
        if (ec || !response.keep_alive()) break;
    }
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
}

// Sends an error and winds the connection down; callers return right after. The write still runs
// under the request's deadline.
net::awaitable<void> HttpServer::Refuse(Connection& c, int status, const std::string& code,
                                        const std::string& message) {
    log(LogLine(c.remote, c.method, c.path, std::to_string(status) + " " + message));
    c.answering = true;
    http::response<http::string_body> response;
    response.result(static_cast<unsigned>(status));
    response.set(http::field::content_type, "application/json");
    // Unread bytes of the refused request could be taken for the next one, so the connection is
    // not reused.
    response.keep_alive(false);
    response.body() = engine::cloud::ToJson(engine::cloud::ErrorBody{code, message});
    response.prepare_payload();
    beast::error_code ec;
    co_await http::async_write(c.stream, response, net::redirect_error(net::use_awaitable, ec));
    // The answer is out, so Stop may cut the draining short.
    c.answering = false;
    if (ec || stopping) co_return;
    // Ends only our sending side: the peer sees the answer is complete while we go on reading.
    c.stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    c.stream.expires_after(DRAIN_TIME);
    char sink[4096];
    // Ends when the peer closes, when DRAIN_BYTES are read, or when DRAIN_TIME passes and the read
    // fails. The bytes are thrown away.
    for (size_t drained = 0; !ec && drained < DRAIN_BYTES;) {
        drained += co_await c.stream.async_read_some(net::buffer(sink),
                                                     net::redirect_error(net::use_awaitable, ec));
    }
}

}  // namespace cloudserver
