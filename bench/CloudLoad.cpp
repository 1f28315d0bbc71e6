/*
 * Puts load on a local HTTP server with coroutine clients and works out rate, latency quantiles
 * and failures. Each client sends a request, waits for the reply and notes the time in a tally of
 * its own, so the counting needs no lock. The tallies are merged only after the worker threads
 * have been joined. One shared end time is both the loop limit and the socket timeout, so the run
 * ends even if the server goes silent. The one-off GET runs on an io_context of its own, on the
 * caller's thread.
 */
#include "CloudLoad.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace cloudbench {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// The load generator shares the machine with the server it measures; a few threads keep up
// with hundreds of connections without taking the server's cores.
constexpr int CLIENT_THREADS = 4;

// `latencies` can hold more entries than `answered` counts: it also takes replies other than 200
// and a wait cut off by the end of the run.
struct Tally {
    std::vector<double> latencies;
    long answered = 0;
    long failed = 0;
};

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

asio::awaitable<void> Pause(std::chrono::milliseconds howLong) {
    asio::steady_timer timer(co_await asio::this_coro::executor, howLong);
    beast::error_code ec;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
}

// `next` and `tally` are references held across suspensions, so both must outlive the coroutine;
// RunClosedLoop sees to that by joining its threads before it returns. Clients may call `next`
// from several threads at once.
asio::awaitable<void> KeepAliveClient(tcp::endpoint server, int client, Clock::time_point end,
                                      const RequestMaker& next, Tally& tally) {
    beast::tcp_stream stream(co_await asio::this_coro::executor);
    beast::flat_buffer buffer;
    bool connected = false;
    for (long n = 0; Clock::now() < end;) {
        beast::error_code ec;
        // Every wait ends at the end of the run at the latest. A request's time includes
        // connecting when it needs a new connection: the client waits for that too.
        Request request = next(client, n++);
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        request.prepare_payload();
        stream.expires_at(end);
        const auto sent = Clock::now();
        if (!connected) {
            co_await stream.async_connect(server, asio::redirect_error(asio::use_awaitable, ec));
            if (!ec) {
                stream.socket().set_option(tcp::no_delay(true), ec);
                // Bytes left over from the old connection would be read as the start of the first
                // reply on the new one.
                buffer.clear();
                connected = true;
            }
        }
        if (!ec) {
            co_await http::async_write(stream, request,
                                       asio::redirect_error(asio::use_awaitable, ec));
        }
        http::response<http::string_body> reply;
        if (!ec) {
            co_await http::async_read(stream, buffer, reply,
                                      asio::redirect_error(asio::use_awaitable, ec));
        }
        if (ec) {
            // An error past the end is taken as the timeout, not as a failure: a request sent 0.2
            // s into a 3 s run and never answered adds about 2800 ms to the latencies and nothing
            // to `failed`.
            if (Clock::now() >= end) {
                tally.latencies.push_back(MsSince(sent));
                break;
            }
            ++tally.failed;
            stream.close();
            connected = false;
            // Keeps a client whose connection is refused from retrying in a tight loop.
            co_await Pause(std::chrono::milliseconds(10));
            continue;
        }
        tally.latencies.push_back(MsSince(sent));
        ++(reply.result_int() == 200 ? tally.answered : tally.failed);
        if (!reply.keep_alive()) {
            stream.close();
            connected = false;
        }
    }
}

// One deadline covers connecting, writing and reading. `out` is set only for a complete 200 reply,
// so the other ways out leave it empty.
asio::awaitable<void> OneGet(tcp::endpoint server, std::string target, Clock::time_point deadline,
                             std::optional<double>& out) {
    beast::tcp_stream stream(co_await asio::this_coro::executor);
    stream.expires_at(deadline);
    beast::error_code ec;
    const auto started = Clock::now();
    co_await stream.async_connect(server, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    Request request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.keep_alive(false);
    co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    beast::flat_buffer buffer;
    http::response<http::string_body> reply;
    co_await http::async_read(stream, buffer, reply, asio::redirect_error(asio::use_awaitable, ec));
    if (!ec && reply.result_int() == 200) out = MsSince(started);
}

tcp::endpoint Loopback(int port) {
    return {asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)};
}

}  // namespace

LoadResult RunClosedLoop(int port, int clients, double seconds, const RequestMaker& next) {
    asio::io_context io(CLIENT_THREADS);
    // Sized once before the clients start: the coroutines hold references to its elements, which
    // growing the vector would break.
    std::vector<Tally> tallies(static_cast<size_t>(clients));
    const auto started = Clock::now();
    const auto end = started + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(seconds));
    for (int c = 0; c < clients; ++c) {
        // A strand each: a stream's timeout and its reads must not run at once on two threads.
        asio::co_spawn(asio::make_strand(io),
                       KeepAliveClient(Loopback(port), c, end, next, tallies[c]), asio::detached);
    }
    std::vector<std::thread> threads;
    // run() returns when no work is left, so the clients must be spawned before the threads start,
    // and the joins wait until the clients have ended.
    for (int t = 0; t < CLIENT_THREADS; ++t) threads.emplace_back([&io] { io.run(); });
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

    LoadResult result;
    std::vector<double> all;
    for (const Tally& t : tallies) {
        all.insert(all.end(), t.latencies.begin(), t.latencies.end());
        result.answered += t.answered;
        result.failed += t.failed;
        result.starved += t.answered == 0 && t.failed == 0;
    }
    result.perSecond = static_cast<double>(result.answered) / elapsed;
    result.p50Ms = Quantile(all, 0.50);
    result.p99Ms = Quantile(all, 0.99);
    return result;
}

std::optional<double> FreshGet(int port, const std::string& target,
                               std::chrono::milliseconds timeout) {
    asio::io_context io;
    std::optional<double> result;
    asio::co_spawn(io, OneGet(Loopback(port), target, Clock::now() + timeout, result),
                   asio::detached);
    io.run();
    return result;
}

double Quantile(std::vector<double>& samples, double q) {
    if (samples.empty()) return 0;
    // With 4 samples, q 0.5 gives index 2, the third smallest; q 1 would give 4, so it is held to
    // 3. nth_element puts just that value in its sorted place, which is cheaper than a full sort.
    const size_t at = std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()));
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(at), samples.end());
    return samples[at];
}

double LoadSeconds() {
    const char* env = std::getenv("PARKOUR_BENCH_SECONDS");
    // Text that is not a number reads as 0 from atof and so becomes 0.5.
    return env ? std::max(0.5, std::atof(env)) : 3.0;
}

}  // namespace cloudbench
