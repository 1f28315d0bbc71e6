/// Closed-loop HTTP load from one process: keep-alive clients that each send a request and wait
/// for its reply, and a fresh client's one-off call, all on loopback.
#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cloudbench {

using Request = boost::beast::http::request<boost::beast::http::string_body>;

/// What one closed-loop run saw.
struct LoadResult {
    double perSecond = 0;  // replies with status 200 a second
    double p50Ms = 0;
    double p99Ms = 0;
    long answered = 0;  // replies with status 200
    long failed = 0;    // other replies, refused connections, resets
    int starved = 0;    // connections that got no reply at all
};

/// The n-th request (from 0) of client `client`; host and keep-alive are filled in after.
using RequestMaker = std::function<Request(int client, long n)>;

/// `clients` keep-alive connections to 127.0.0.1:`port`, each sending its next request as soon as
/// the last is answered, for `seconds`. A reply still awaited at the end counts with the time it
/// has waited, so a connection the server never serves shows in p99 rather than vanishing.
LoadResult RunClosedLoop(int port, int clients, double seconds, const RequestMaker& next);

/// GET `target` on a new connection from 127.0.0.1 (closed after the reply): milliseconds until
/// the whole reply, or nullopt when it failed, was not 200 or took longer than `timeout`.
std::optional<double> FreshGet(int port, const std::string& target,
                               std::chrono::milliseconds timeout);

/// The q-quantile (0..1) of `samples`, which it reorders; 0 for none.
double Quantile(std::vector<double>& samples, double q);

/// Seconds each load runs: PARKOUR_BENCH_SECONDS, or a few by default.
double LoadSeconds();

}  // namespace cloudbench
