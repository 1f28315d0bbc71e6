// The leaderboard server under load, and the game's frame while a cloud call is under way.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/cloud/CloudServices.h"
#include "engine/cloud/HttpBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/scenes/LeaderboardUi.h"
#include "server/CloudServer.h"
#include "server/SqliteStorage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Measures the cloud server and its client side over real loopback HTTP. The first benchmark
// starts a CloudServer on a temporary database, lets client threads send requests until a shared
// deadline and then merges their latencies into a rate and percentiles. The second runs game
// frames with or without a request pending against a stub server that answers slowly. Both server
// classes bind their port first, then serve on a thread of their own, and return from the
// constructor only once that thread is running.
constexpr int CLIENTS = 16;

// Unset gives 10 seconds. Text that is not a number reads as 0 and is raised to 0.5, so the load
// lasts at least half a second.
double LoadSeconds() {
    const char* env = std::getenv("PARKOUR_BENCH_SECONDS");
    return env ? std::max(0.5, std::atof(env)) : 10.0;
}

/// parkour-cloud on an ephemeral loopback port with its database in a temporary file.
class BenchServer {
public:
    // The comma expression creates the folder before the storage is given a path inside it. The
    // process id in the name keeps two benchmark processes apart.
    BenchServer()
        : dir(fs::temp_directory_path() / ("cloud-bench-" + std::to_string(getpid()))),
          storage((fs::create_directories(dir), (dir / "cloud.db").string())) {
        cloudserver::ServerOptions options;
        // High enough that the limiter does not refuse this load and distort the figures.
        options.ratePerSecond = 1e9;  // load from one address and a few tokens
        options.rateBurst = 1e9;
        options.log = [](const std::string&) {};
        server = std::make_unique<cloudserver::CloudServer>(options, storage);
        port = server->BindAnyPort();
        thread = std::thread([this] { server->Serve(); });
        while (!server->IsRunning()) std::this_thread::yield();
    }
    ~BenchServer() {
        // Stop has to come first: it makes Serve return, and without that join would wait forever.
        server->Stop();
        thread.join();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The order of these members matters: the storage path is built from `dir`, and the server,
    // which uses the storage, is destroyed before it.
    fs::path dir;
    cloudserver::SqliteStorage storage;
    std::unique_ptr<cloudserver::CloudServer> server;
    int port = -1;
    std::thread thread;
};

// 16 keep-alive clients, each its own player, alternating a score submission and a top-10 read.
void BM_CloudServerMixedLoad(benchmark::State& state) {
    BenchServer live;
    const double seconds = LoadSeconds();
    for (auto _ : state) {
        // One list per client, so the threads add their samples without a lock; the lists are
        // merged only after all have been joined.
        std::vector<std::vector<double>> latencies(CLIENTS);
        std::atomic<long> failures{0};
        std::vector<std::thread> clients;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        const auto started = Clock::now();
        for (int c = 0; c < CLIENTS; ++c) {
            // `c` is captured by value because the loop changes it while the threads run.
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", live.port);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                auto guest = client.Post("/v1/auth/guest", "{}", "application/json");
                engine::cloud::GuestSignInResponse session;
                std::string error;
                // A client that cannot sign in counts as one failure and sends no load.
                if (!guest ||
                    !engine::cloud::ParseGuestSignInResponse(guest->body, session, error)) {
                    ++failures;
                    return;
                }
                const httplib::Headers auth{{"Authorization", "Bearer " + session.token}};
                // Even rounds post and odd rounds read. The score is n + c, so client 3 posts 3,
                // 5, 7 and so on, rising each time.
                for (long n = 0; Clock::now() < end; ++n) {
                    const auto t0 = Clock::now();
                    httplib::Result r =
                        n % 2 ? client.Get("/v1/leaderboards/HighScore/scores?limit=10")
                              : client.Post("/v1/leaderboards/HighScore/scores", auth,
                                            "{\"score\":" + std::to_string(n + c) + "}",
                                            "application/json");
                    if (!r || r->status != 200) ++failures;
                    // Failed requests are timed as well, so read the percentiles together with the
                    // failure count.
                    latencies[c].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                }
            });
        }
        for (auto& t : clients) t.join();
        // Measured, not taken from `seconds`, because requests begun just before the deadline
        // finish after it.
        const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        std::vector<double> all;
        for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
        std::sort(all.begin(), all.end());
        // Picks from the sorted samples: with 200 of them, 0.50 gives index 100. The clamp keeps a
        // q of 1 inside the list, and an empty list gives 0.
        const auto at = [&](double q) {
            return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(q * all.size()))];
        };
        state.counters["requests_per_s"] = static_cast<double>(all.size()) / elapsed;
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["failures"] = static_cast<double>(failures);
    }
}
// One iteration already lasts the full load time. Real time is used because the work happens on
// other threads, not on the one being timed.
BENCHMARK(BM_CloudServerMixedLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A server that takes its time over the top list, so a fetch stays in flight across frames.
class SlowServer {
public:
    SlowServer() {
        http.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status":"ok"})", "application/json");
        });
        http.Get(R"(/v1/leaderboards/HighScore/scores)", [](const httplib::Request&,
                                                            httplib::Response& res) {
            // The delay is what keeps a fetch pending over several frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.set_content(R"({"results":[{"rank":1,"name":"A","score":5}]})", "application/json");
        });
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::yield();
    }
    ~SlowServer() {
        http.stop();
        thread.join();
    }
    httplib::Server http;
    int port = -1;
    std::thread thread;
};

// One game frame of the home scene's leaderboard objects; with range(0) = 1 a top-list fetch
// is always under way on a worker. The two should cost the same: nothing waits on the network.
void BM_HomeFrameWithFetchInFlight(benchmark::State& state) {
    // Declared before the engine, so it is still serving while the engine is destroyed.
    SlowServer slow;
    // Silences the log for the measurement; the previous sink is put back at the end.
    engine::Log::Sink previous = engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::Engine e;
    scenes::BuildLeaderboardUi(e);
    auto& cloud = e.Get<engine::cloud::CloudServices>();
    cloud.SetBackend(engine::cloud::HttpBackend::Create(
        e.Get<engine::AsyncService>(), "http://127.0.0.1:" + std::to_string(slow.port)));
    const bool fetching = state.range(0) == 1;
    engine::Task<engine::cloud::ScoresPage> fetch;
    long completed = 0;
    for (auto _ : state) {
        // Starts the next fetch as soon as the last one is done, so at most one is pending. The
        // one still pending at the end is not counted.
        if (fetching && (!fetch.IsValid() || fetch.IsCompleted())) {
            completed += fetch.IsSucceeded();
            fetch = cloud.GetScores("HighScore", 10);
        }
        e.Frame(engine::TimeState::DEFAULT_STEP);
    }
    state.counters["fetches_done"] = static_cast<double>(completed);
    engine::Log::SetSink(std::move(previous));
}
BENCHMARK(BM_HomeFrameWithFetchInFlight)->Arg(0)->Arg(1)->MinTime(2.0);

}  // namespace
