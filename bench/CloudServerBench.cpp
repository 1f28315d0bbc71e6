// The leaderboard server under load, each figure next to a minimal server on the same HTTP
// stack measured in the same run, and the game's frame while a cloud call is under way.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "CloudBoard.h"
#include "CloudLoad.h"
#include "CloudMinimalServer.h"
#include "CloudSlowClients.h"
#include "engine/cloud/CloudServices.h"
#include "engine/cloud/HttpBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/scenes/LeaderboardUi.h"
#include "server/CloudServer.h"
#include "server/Sha256.h"
#include "server/SqliteStorage.h"

namespace {

namespace fs = std::filesystem;
namespace http = boost::beast::http;
using cloudbench::LoadResult;
using cloudbench::Request;
using cloudbench::RequestMaker;

constexpr long BOARD_SIZES[] = {1'000, 100'000, 1'000'000};
// The slow connections come from an address of their own, as an attacker's would.
constexpr const char* SLOW_FROM = "127.0.0.2";
constexpr int IDLE_CONNECTIONS = 200;
constexpr int TRICKLING_CONNECTIONS = 100;
constexpr int HEALTH_CHECKS = 50;
constexpr auto HEALTH_TIMEOUT = std::chrono::milliseconds(1000);

cloudserver::ServerOptions BenchOptions() {
    cloudserver::ServerOptions options;
    options.log = [](const std::string&) {};
    // load from one address: every load client is 127.0.0.1 and the players are many, so no
    // limit per token, player, address or connection count may throttle the bench.
    options.ratePerSecond = 1e9;
    options.rateBurst = 1e9;
    options.guestsPerSecond = 1e9;
    options.guestBurst = 1e9;
    // All 300 slow connections come from one address: hold every one of them open.
    options.maxConnectionsPerAddress = 1024;
    return options;
}

/// parkour-cloud on an ephemeral loopback port, serving its own copy of a seeded board.
class LiveServer {
public:
    explicit LiveServer(long players) {
        static std::atomic<int> made{0};
        dir = fs::temp_directory_path() /
              ("cloud-bench-" + std::to_string(getpid()) + "-" + std::to_string(made++));
        try {
            fs::create_directories(dir);
            fs::copy_file(cloudbench::SeededBoard(players), dir / "cloud.db");
            storage = std::make_unique<cloudserver::SqliteStorage>((dir / "cloud.db").string());
        } catch (const std::exception& e) {
            problem = e.what();
            return;
        }
        const bool known =
            storage->PlayerOf(cloudserver::Sha256Hex(cloudbench::PlayerToken(players - 1)))
                .has_value();
        if (!known || storage->TopScores(cloudbench::BOARD, 10).size() != 10) {
            problem =
                "the storage does not know the seeded players: CloudBoard.cpp fills an old schema";
            return;
        }
        server = std::make_unique<cloudserver::CloudServer>(BenchOptions(), *storage);
        port = server->BindAnyPort();
        if (port < 0) {
            problem = "cannot bind a loopback port";
            return;
        }
        thread = std::thread([this] { server->Serve(); });
        while (!server->IsRunning()) std::this_thread::yield();
    }
    ~LiveServer() {
        if (thread.joinable()) {
            server->Stop();
            thread.join();
        }
        server.reset();
        storage.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    LiveServer(const LiveServer&) = delete;

    fs::path dir;
    std::unique_ptr<cloudserver::SqliteStorage> storage;
    std::unique_ptr<cloudserver::CloudServer> server;
    int port = -1;
    std::string problem;  // why it cannot be measured; empty when it can
    std::thread thread;
};

// A player of the board for each request, spread over all of it.
long PickPlayer(long players, int client, long n) {
    unsigned long long x = (static_cast<unsigned long long>(client) << 40) ^
                           static_cast<unsigned long long>(n) ^ 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<long>((x ^ (x >> 31)) % static_cast<unsigned long long>(players));
}

Request Submission(long players, int client, long n) {
    const long player = PickPlayer(players, client, n);
    Request request(http::verb::post,
                    std::string("/v1/leaderboards/") + cloudbench::BOARD + "/scores", 11);
    request.set(http::field::authorization, "Bearer " + cloudbench::PlayerToken(player));
    request.set(http::field::content_type, "application/json");
    request.body() = "{\"score\":" + std::to_string(PickPlayer(10'000'000, client, ~n)) + "}";
    return request;
}

Request TopTen() {
    return {http::verb::get,
            std::string("/v1/leaderboards/") + cloudbench::BOARD + "/scores?limit=10", 11};
}

enum class Load { Submissions, TopTen, Mixed };

RequestMaker MakerFor(Load load, long players) {
    switch (load) {
        case Load::Submissions:
            return [players](int c, long n) { return Submission(players, c, n); };
        case Load::TopTen:
            return [](int, long) { return TopTen(); };
        case Load::Mixed:
            break;
    }
    // Neighbouring clients out of step, so both kinds are always under way together.
    return [players](int c, long n) { return (c + n) % 2 ? TopTen() : Submission(players, c, n); };
}

/// The load against a fresh server on a board of `players`; false with the reason skipped.
bool MeasureCloud(benchmark::State& state, Load load, long players, int clients, LoadResult& out) {
    LiveServer live(players);
    if (!live.problem.empty()) {
        state.SkipWithError(live.problem.c_str());
        return false;
    }
    out = cloudbench::RunClosedLoop(live.port, clients, cloudbench::LoadSeconds(),
                                    MakerFor(load, players));
    return true;
}

LoadResult MeasureMinimal(Load load, long players, int clients) {
    cloudbench::CloudMinimalServer minimal(BenchOptions().threads);
    return cloudbench::RunClosedLoop(minimal.Port(), clients, cloudbench::LoadSeconds(),
                                     MakerFor(load, players));
}

void Report(benchmark::State& state, const LoadResult& cloud, const LoadResult& minimal) {
    state.counters["per_s"] = cloud.perSecond;
    state.counters["p50_ms"] = cloud.p50Ms;
    state.counters["p99_ms"] = cloud.p99Ms;
    state.counters["failed"] = static_cast<double>(cloud.failed);
    state.counters["starved"] = cloud.starved;
    state.counters["min_per_s"] = minimal.perSecond;
    state.counters["min_p50_ms"] = minimal.p50Ms;
    state.counters["min_p99_ms"] = minimal.p99Ms;
    state.counters["of_min"] = minimal.perSecond > 0 ? cloud.perSecond / minimal.perSecond : 0;
}

void SetTarget(benchmark::State& state, const char* name, bool met) {
    state.counters[name] = met ? 1 : 0;
}

// Submissions a second at 1k players by client count, for the 1M cases to compare with.
std::map<int, double>& SubmissionsAtSmallest() {
    static std::map<int, double> rates;
    return rates;
}

// range(0) players, range(1) keep-alive clients.
void RunLoad(benchmark::State& state, Load load) {
    const long players = state.range(0);
    const int clients = static_cast<int>(state.range(1));
    for (auto _ : state) {
        const LoadResult minimal = MeasureMinimal(load, players, clients);
        LoadResult cloud;
        if (!MeasureCloud(state, load, players, clients, cloud)) return;
        Report(state, cloud, minimal);
        if (clients == 64 && load != Load::Mixed) {
            // A client never served is a miss too, though it adds one sample only.
            SetTarget(state, "ok_p99_under_10ms",
                      cloud.p99Ms < 10 && cloud.starved == 0 && cloud.failed == 0);
        }
        if (load == Load::Mixed) {
            SetTarget(state, "ok_half_of_min", cloud.perSecond * 2 >= minimal.perSecond);
        }
        if (load != Load::Submissions) continue;
        auto& smallest = SubmissionsAtSmallest();
        if (players == BOARD_SIZES[0]) smallest[clients] = cloud.perSecond;
        if (players != BOARD_SIZES[2]) continue;
        if (!smallest.count(clients)) {
            LoadResult small;
            if (!MeasureCloud(state, load, BOARD_SIZES[0], clients, small)) return;
            smallest[clients] = small.perSecond;
        }
        const double ofSmallest = smallest[clients] > 0 ? cloud.perSecond / smallest[clients] : 0;
        state.counters["of_1k"] = ofSmallest;
        SetTarget(state, "ok_half_of_1k", ofSmallest >= 0.5);
    }
}

void BM_CloudSubmissions(benchmark::State& state) {
    RunLoad(state, Load::Submissions);
}
void BM_CloudTopTen(benchmark::State& state) {
    RunLoad(state, Load::TopTen);
}
void BM_CloudMixed(benchmark::State& state) {
    RunLoad(state, Load::Mixed);
}

void BoardsAndClients(benchmark::internal::Benchmark* b) {
    for (long players : BOARD_SIZES) {
        for (int clients : {16, 64, 256}) b->Args({players, clients});
    }
    b->ArgNames({"players", "clients"})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}
BENCHMARK(BM_CloudSubmissions)->Apply(BoardsAndClients);
BENCHMARK(BM_CloudTopTen)->Apply(BoardsAndClients);
BENCHMARK(BM_CloudMixed)
    ->ArgNames({"players", "clients"})
    ->Args({BOARD_SIZES[0], 64})
    ->Args({BOARD_SIZES[1], 64})
    ->Args({BOARD_SIZES[2], 64})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A fresh client's health check, each on a new connection, while idle keep-alive connections
// and connections trickling an unfinished request are open from another address.
void BM_CloudHealthUnderSlowClients(benchmark::State& state) {
    LiveServer live(BOARD_SIZES[0]);
    if (!live.problem.empty()) {
        state.SkipWithError(live.problem.c_str());
        return;
    }
    for (auto _ : state) {
        cloudbench::CloudSlowClients slow(live.port, SLOW_FROM, IDLE_CONNECTIONS,
                                          TRICKLING_CONNECTIONS, std::chrono::milliseconds(100));
        const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (
            std::chrono::steady_clock::now() < settle &&
            (slow.OpenIdle() < IDLE_CONNECTIONS || slow.OpenTrickling() < TRICKLING_CONNECTIONS)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Let the idle ones be answered and the trickling ones get going.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::vector<double> samples;
        long failed = 0;
        double openIdle = 0;
        double openTrickling = 0;
        for (int i = 0; i < HEALTH_CHECKS; ++i) {
            openIdle += slow.OpenIdle();
            openTrickling += slow.OpenTrickling();
            const auto ms = cloudbench::FreshGet(live.port, "/v1/health", HEALTH_TIMEOUT);
            failed += !ms;
            // A check that failed counts as waiting its whole timeout.
            samples.push_back(ms ? *ms : static_cast<double>(HEALTH_TIMEOUT.count()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // How many of them were really open, on average over the checks.
        state.counters["open_idle"] = openIdle / HEALTH_CHECKS;
        state.counters["open_trickling"] = openTrickling / HEALTH_CHECKS;
        state.counters["dropped"] = static_cast<double>(slow.Dropped());
        state.counters["failed"] = static_cast<double>(failed);
        const double p99 = cloudbench::Quantile(samples, 0.99);
        state.counters["p50_ms"] = cloudbench::Quantile(samples, 0.50);
        state.counters["p99_ms"] = p99;
        SetTarget(state, "ok_under_50ms", failed == 0 && p99 < 50);
    }
}
BENCHMARK(BM_CloudHealthUnderSlowClients)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
