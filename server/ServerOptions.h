/// How parkour-cloud listens, what it serves and the limits it holds every caller to.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/cloud/wire/CloudMessages.h"

namespace cloudserver {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::vector<std::string> boards = {"HighScore"};
    engine::cloud::ConfigValues config;

    /// Requests per second and burst for one signed-in player; calls without a known token are
    /// held to the same budget per address.
    double ratePerSecond = 20;
    double rateBurst = 40;
    /// Every call from one address, whoever makes it, is held to this many times a player's
    /// budget: players behind one shared address still fit under it.
    double addressCeilingFactor = 10;
    /// Guest sign-ins per address.
    double guestsPerSecond = 0.5;
    double guestBurst = 20;

    /// Threads running the network loop.
    int threads = 4;
    /// Threads making the storage calls, so that a write waiting for the writer holds up no
    /// network thread and no other connection.
    int storageThreads = 8;
    /// A request's line and headers together, and how many header lines it may have.
    std::size_t maxHeaderBytes = 8 * 1024;
    int maxHeaderLines = 64;
    std::size_t maxBodyBytes = engine::cloud::MAX_BODY_BYTES;
    /// From a request's first byte to the end of its answer.
    std::chrono::milliseconds requestTimeout{10'000};
    /// How long an open connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{30'000};
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 256;

    /// One line per request; empty writes to standard error. Called from several threads.
    std::function<void(const std::string&)> log;
};

}  // namespace cloudserver
