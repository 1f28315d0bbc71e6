// parkour-cloud: the leaderboard and configuration service of the game.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "server/CloudServer.h"
#include "server/SqliteStorage.h"

namespace {

// Prints to stderr. main then returns 2, which tells a bad command line apart from a start or run
// that failed, which returns 1.
void Usage() {
    std::fprintf(stderr,
                 "usage: parkour-cloud [--host 127.0.0.1] [--port 8080 (0: any free port)] "
                 "[--db FILE] [--config FILE] [--rate PER_SECOND] [--token-days 90] [--threads 4] "
                 "[--storage-threads 8] "
                 "[--max-connections 4096] [--max-connections-per-address 256] "
                 "[--request-timeout SECONDS] [--idle-timeout SECONDS]\n");
}

// Succeeds only when the whole text is one number that fits an int: for "80x" from_chars stops at
// the x, so end falls short and the answer is false. In that case `out` has already become 80, so
// callers must not use it after a false return.
bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Each open connection is a descriptor: take all the system lets this process have.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // Lifts the soft limit to the hard one, which needs no privilege: soft 1024 with hard 4096
    // becomes 4096. If either call fails the process carries on with the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Fills `out` from a JSON file; on failure it has already told stderr why, so the caller only has
// to leave.
bool LoadConfig(const std::string& file, engine::cloud::ConfigValues& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "parkour-cloud: cannot read %s\n", file.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!engine::cloud::ParseRemoteConfigFile(text.str(), out, error)) {
        std::fprintf(stderr, "parkour-cloud: %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    cloudserver::ServerOptions options;
    std::string db = "parkour-cloud.db";
    cloudserver::SqliteStorageOptions storageOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int rate = 0;
        int count = 0;
        // Matches a flag that takes a count above zero and, as the last link of the chain, steps
        // `i` onto the value. Since `i` is at least 1 here, the result of ++i is never zero and
        // reads as true. A failed match leaves `i` alone, so the next branch sees the same
        // argument.
        const auto positive = [&](std::string_view flag) {
            return arg == flag && hasValue && ParseInt(argv[i + 1], count) && count > 0 && ++i;
        };
        if (arg == "--host" && hasValue) {
            options.host = argv[++i];
        } else if (arg == "--port" && hasValue && ParseInt(argv[i + 1], options.port) &&
                   options.port >= 0 && options.port <= 65535) {
            ++i;
        } else if (arg == "--db" && hasValue) {
            db = argv[++i];
        } else if (arg == "--config" && hasValue) {
            // The file is read as soon as the flag is met, so a bad one ends the program before
            // later flags are looked at.
            if (!LoadConfig(argv[++i], options.config)) return 1;
        } else if (arg == "--token-days" && hasValue &&
                   ParseInt(argv[i + 1], storageOptions.tokenIdleDays) &&
                   storageOptions.tokenIdleDays > 0) {
            ++i;
        } else if (arg == "--rate" && hasValue && ParseInt(argv[i + 1], rate) && rate > 0) {
            options.ratePerSecond = rate;
            // A caller may spend two seconds' worth at once: --rate 50 gives a burst of 100.
            options.rateBurst = 2.0 * rate;
            ++i;
        } else if (positive("--threads")) {
            options.threads = count;
        } else if (positive("--storage-threads")) {
            options.storageThreads = count;
        } else if (positive("--max-connections")) {
            options.maxConnections = count;
        } else if (positive("--max-connections-per-address")) {
            options.maxConnectionsPerAddress = count;
        } else if (positive("--request-timeout")) {
            options.requestTimeout = std::chrono::seconds(count);
        } else if (positive("--idle-timeout")) {
            options.idleTimeout = std::chrono::seconds(count);
        } else {
            // Unknown flags, flags lacking their value and values out of range all end up here,
            // because each branch above tests the value along with the name.
            Usage();
            return 2;
        }
    }

    // Signals are taken by one thread with sigwait, so stopping never runs inside a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must come before any thread is started: new threads inherit this mask, and a thread with
    // SIGTERM unblocked could take the signal and end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    RaiseDescriptorLimit();

    try {
        // Declared before the server, which is handed a reference to it, so it is destroyed after
        // the server.
        cloudserver::SqliteStorage storage(db, storageOptions);
        cloudserver::CloudServer server(options, storage);
        // Holds the port really bound, or a negative number on failure. With port 0 the system
        // picks one, and the line printed below is where an operator learns which.
        const int port =
            options.port == 0 ? server.BindAnyPort() : (server.Bind() ? options.port : -1);
        if (port < 0) {
            std::fprintf(stderr, "parkour-cloud: %s\n", server.BindError().c_str());
            return 1;
        }
        // Borrows the signal set and the server by reference, so it is joined below before either
        // goes out of scope.
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            std::fprintf(stderr, "parkour-cloud: stopping\n");
            server.Stop();
        });
        std::fprintf(stderr, "parkour-cloud: listening on http://%s:%d (database %s)\n",
                     options.host.c_str(), port, db.c_str());
        const bool served = server.Serve();
        if (stopper.joinable()) {
            // Serve ended on its own: wake the signal thread so it can be joined.
            pthread_kill(stopper.native_handle(), SIGTERM);
            stopper.join();
        }
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        // A database that cannot be opened arrives here as a StorageError, whose text gives the
        // reason.
        std::fprintf(stderr, "parkour-cloud: %s\n", e.what());
        return 1;
    }
}
