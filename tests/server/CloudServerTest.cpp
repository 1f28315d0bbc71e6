/*
 * Checks the cloud API mostly over real HTTP, with a server of its own for each test, so scores,
 * budgets and log lines start empty. Requests come from plain HTTP clients, from raw connections
 * that can choose their source address, and in one test from the game's own CloudServices. Tests
 * that need the engine use the fixture, whose Ok steps frames until a task is done. The rate-limit
 * tests use tiny budgets with almost no refill, so the outcome depends on the number of calls and
 * not on timing. FaultyStorage makes the store slow or failing on demand, to show what clients and
 * the log then see.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/cloud/CloudServices.h"
#include "engine/cloud/HttpBackend.h"
#include "engine/core/Engine.h"
#include "server/CloudServer.h"
#include "server/LiveServer.h"
#include "support/SceneTestContext.h"

namespace cloud = engine::cloud;
using engine::Task;

namespace {

using testsupport::LiveServer;
using testsupport::RawConnection;

// The server knows a player only by this header. Leaving it out altogether is how the tests call
// without a token.
httplib::Headers Bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}

class CloudServerTest : public testsupport::SceneTestContext {
protected:
    // Runs the engine until the task completes, then hands back its value. A task that faulted
    // fails the test with its own message, and one that ran out of rounds fails as "pending".
    template <class T>
    const typename Task<T>::Value& Ok(const Task<T>& task) {
        // Yielding lets the network threads work, and each step gives the engine a frame in which
        // to complete the task. The bound keeps a lost reply from hanging the test.
        for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
            std::this_thread::yield();
            Step();
        }
        EXPECT_TRUE(task.IsSucceeded()) << (task.IsFaulted() ? task.Error().message : "pending");
        return task.Result();
    }
};

TEST_F(CloudServerTest, TheGameTalksToTheServerEndToEnd) {
    LiveServer live;
    // Three other players first, so the top list has an order to get right.
    for (double score : {50.0, 300.0, 120.0}) {
        // A new guest for each score, so the board holds three players and not one player's best.
        // The scores arrive unsorted on purpose.
        const std::string token = live.Guest();
        // The name is made from the score, so 300.0 becomes P300 and the expected order below can
        // be read from the names.
        live.Client().Put("/v1/players/me/name", Bearer(token),
                          R"({"name":"P)" + std::to_string(static_cast<int>(score)) + R"("})",
                          "application/json");
        live.Client().Post("/v1/leaderboards/HighScore/scores", Bearer(token),
                           cloud::ToJson(cloud::ScoreRequest{score}), "application/json");
    }
    auto& services = E().Get<cloud::CloudServices>();
    // The backend is set before Initialize, so the sign-in and everything after it go to this
    // server.
    services.SetBackend(cloud::HttpBackend::Create(E().Get<engine::AsyncService>(), live.Url()));
    Ok(services.Initialize());
    EXPECT_FALSE(services.IsSignedIn());
    Ok(services.SignInAnonymously());
    EXPECT_TRUE(services.IsSignedIn());
    // The name comes back without the spaces around it.
    EXPECT_EQ(Ok(services.UpdatePlayerName(" 小明 ")), "小明");
    // 200.5 has an exact binary form, so it can be compared with == after its trip through JSON.
    EXPECT_EQ(Ok(services.AddScore("HighScore", 200.5)).score, 200.5);

    const cloud::ScoresPage page = Ok(services.GetScores("HighScore", 10));
    ASSERT_EQ(page.results.size(), 4u);
    // Sorted from high to low: 300, 200.5, 120, 50. The game's player is therefore second, at
    // index 1 with rank 2.
    const char* names[] = {"P300", "小明", "P120", "P50"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(page.results[i].rank, static_cast<int>(i) + 1);
        EXPECT_EQ(page.results[i].name, names[i]);
    }
    EXPECT_EQ(page.results[1].score, 200.5);

    // The test gets no task to wait for here, so it polls until the value shows up, with the same
    // bound as Ok.
    services.FetchConfigs({}, {});
    for (int i = 0; i < 100000 && services.GetString("redeem_codes").empty(); ++i) {
        std::this_thread::yield();
        Step();
    }
    EXPECT_EQ(services.GetString("redeem_codes"), R"({"codes":[{"key":"A","value":5}]})");

    // The authorization header must not reach the log, as its token is all that a player signs
    // requests with.
    for (const std::string& line : live.Lines()) {
        EXPECT_EQ(line.find("Bearer"), std::string::npos) << line;
    }
    // A lower bound, so an additional request by a client does not break the test.
    EXPECT_GE(live.Lines().size(), 8u) << "one line per request";
}

// Runs a table of requests that are each wrong in one way, and finally checks that none of them
// left a score behind.
TEST_F(CloudServerTest, BadRequestsGetA4xxWithAJsonError) {
    LiveServer live;
    const std::string token = live.Guest();
    // A token that no sign-in gave out, to tell an unknown token from a missing one. Both must get
    // 401.
    const std::string unknown(64, 'a');
    // 5000 bytes, above the limit of 4096.
    const std::string big(5000, ' ');
    struct Case {
        const char* what;
        const char* method;
        std::string path;
        std::string body;
        std::string token;
        int status;
    } cases[] = {
        {"body over 4 KiB", "POST", "/v1/leaderboards/HighScore/scores", big, token, 413},
        {"not JSON", "POST", "/v1/leaderboards/HighScore/scores", "{score:", token, 400},
        {"score too big", "POST", "/v1/leaderboards/HighScore/scores", R"({"score":3e9})", token,
         400},
        {"score not a number", "POST", "/v1/leaderboards/HighScore/scores", R"({"score":"1"})",
         token, 400},
        {"unknown board", "POST", "/v1/leaderboards/Other/scores", R"({"score":1})", token, 404},
        {"no token", "POST", "/v1/leaderboards/HighScore/scores", R"({"score":1})", "", 401},
        {"unknown token", "POST", "/v1/leaderboards/HighScore/scores", R"({"score":1})", unknown,
         401},
        {"limit 0", "GET", "/v1/leaderboards/HighScore/scores?limit=0", "", "", 400},
        {"limit 101", "GET", "/v1/leaderboards/HighScore/scores?limit=101", "", "", 400},
        {"name too long", "PUT", "/v1/players/me/name", R"({"name":"ABCDEFGHIJKLM"})", token, 400},
        {"name with a control", "PUT", "/v1/players/me/name", "{\"name\":\"a\\u0007b\"}", token,
         400},
        {"name not UTF-8", "PUT", "/v1/players/me/name", "{\"name\":\"\xC3\x28\"}", token, 400},
        {"name, unknown token", "PUT", "/v1/players/me/name", R"({"name":"ok"})", unknown, 401},
        {"no such endpoint", "GET", "/v1/admin", "", "", 404},
    };
    for (const Case& c : cases) {
        httplib::Headers headers;
        // An empty token sends no header at all, not a header with an empty token.
        if (!c.token.empty()) headers = Bearer(c.token);
        // A new client for each case, so a connection closed after one refusal cannot disturb the
        // next.
        httplib::Client client = live.Client();
        httplib::Result res =
            std::string(c.method) == "GET" ? client.Get(c.path.c_str(), headers)
            : std::string(c.method) == "PUT"
                ? client.Put(c.path.c_str(), headers, c.body, "application/json")
                : client.Post(c.path.c_str(), headers, c.body, "application/json");
        // False means that no HTTP reply came at all, which is different from a reply with an
        // error status.
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        cloud::ErrorBody error;
        std::string why;
        EXPECT_TRUE(cloud::ParseErrorBody(res->body, error, why)) << c.what << ": " << res->body;
    }
    auto top = live.Client().Get("/v1/leaderboards/HighScore/scores");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->body, R"({"results":[]})") << "nothing bad was stored";
}

// A burst of 3 lets three calls through and refuses the fourth. At 0.01 a second the next call
// would be earned only after 100 seconds, so a slow test run changes nothing.
TEST_F(CloudServerTest, EachPlayerIsRateLimited) {
    cloudserver::ServerOptions options;
    options.ratePerSecond = 0.01;
    options.rateBurst = 3;
    LiveServer live(options);
    const std::string a = live.Guest();
    const std::string b = live.Guest();
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i) {
        auto res = live.Client().Post("/v1/leaderboards/HighScore/scores", Bearer(a),
                                      R"({"score":1})", "application/json");
        // A missing reply is recorded as -1, so the list keeps one entry per call and the
        // comparison shows which one failed.
        statuses.push_back(res ? res->status : -1);
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429}));
    auto other = live.Client().Post("/v1/leaderboards/HighScore/scores", Bearer(b),
                                    R"({"score":1})", "application/json");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200) << "another player has their own budget";
}

// Damages valid bodies at random and passes them straight to Handle, without a network. The reply
// may be a success or a 4xx, but never a server error.
TEST_F(CloudServerTest, MangledBodiesNeverCrashTheApi) {
    cloudserver::SqliteStorage storage(":memory:");
    cloudserver::ServerOptions options;
    // A 429 would pass the check below, so the budget is made far larger than the 3000 calls to
    // keep the limiter from answering.
    options.rateBurst = 1e9;
    cloudserver::CloudServer server(options, storage);
    const std::string token = cloudserver::NewToken();
    const std::string seeds[] = {R"({"score": 12.5})", R"({"name": "小明"})",
                                 R"({"user": {"a": "b"}, "app": {}})", R"({"codes":[]})"};
    const char* paths[] = {"/v1/leaderboards/HighScore/scores", "/v1/players/me/name", "/v1/config",
                           "/v1/auth/guest"};
    // The fixed seed makes each run produce the same bodies, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string body = seeds[rng() % 4];
        for (int edits = 1 + static_cast<int>(rng() % 4); edits > 0; --edits) {
            // Avoids a modulo by zero once the edits have emptied the body. Inserting or erasing
            // at 0 is still valid then.
            const size_t at = body.empty() ? 0 : rng() % body.size();
            switch (rng() % 3) {
                case 0:
                    // The cast keeps the low byte, so zero bytes and broken UTF-8 turn up as well.
                    if (!body.empty()) body[at] = static_cast<char>(rng());
                    break;
                case 1:
                    body.insert(at, 1, static_cast<char>(rng()));
                    break;
                default:
                    // Erasing stops at the end of the string: with 13 bytes, erasing 3 from index
                    // 12 removes just one.
                    body.erase(at, 1 + rng() % 3);
            }
        }
        // Methods alternate while paths are random, so endpoints are also called with a method
        // they may not expect.
        cloudserver::ApiRequest request{
            i % 2 ? "POST" : "PUT", paths[rng() % 4], "", false, "Bearer " + token, body, "fuzz"};
        const cloudserver::ApiReply reply = server.Handle(request);
        EXPECT_TRUE(reply.status == 200 || (reply.status >= 400 && reply.status < 500))
            << reply.status << " for " << body;
    }
}

// The address has three calls. The guest sign-in takes one and two unknown tokens take the others
// with 401, so the third and fourth attempts get 429.
TEST(CloudServerRateLimit, UnknownTokensAreRefusedAndSpendTheirAddressBudget) {
    cloudserver::ServerOptions options;
    options.ratePerSecond = 0.001;
    options.rateBurst = 3;
    LiveServer live(options);
    const std::string player = live.Guest();  // the address's first call
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i) {
        auto res =
            live.Client().Post("/v1/leaderboards/HighScore/scores", Bearer(cloudserver::NewToken()),
                               R"({"score":1})", "application/json");
        statuses.push_back(res ? res->status : -1);
    }
    EXPECT_EQ(statuses, (std::vector<int>{401, 401, 429, 429}));
    auto anonymous = live.Client().Get("/v1/leaderboards/HighScore/scores");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 429) << "calls without a token share the address's budget";
    // Sent from the same spent address, and still accepted because its token is known.
    auto known = live.Client().Post("/v1/leaderboards/HighScore/scores", Bearer(player),
                                    R"({"score":1})", "application/json");
    ASSERT_TRUE(known);
    EXPECT_EQ(known->status, 200) << "a verified player has a budget of their own";
}

// Sign-ins have an allowance separate from the other calls: two are let through and the third is
// refused, with practically no refill during the test.
TEST(CloudServerRateLimit, GuestSignInsAreLimitedPerAddress) {
    cloudserver::ServerOptions options;
    options.guestsPerSecond = 0.001;
    options.guestBurst = 2;
    LiveServer live(options);
    const auto signIn = [&](const char* from) {
        // A raw connection is used because it can be bound to a chosen source address.
        RawConnection c(live.port, from);
        // Written by hand, so the Content-Length of 2 has to match the body {} after the blank
        // line.
        c.Send("POST /v1/auth/guest HTTP/1.1\r\nHost: t\r\nContent-Length: 2\r\n\r\n{}");
        return c.Status();
    };
    EXPECT_EQ(signIn("127.0.0.1"), 200);
    EXPECT_EQ(signIn("127.0.0.1"), 200);
    EXPECT_EQ(signIn("127.0.0.1"), 429);
    EXPECT_EQ(signIn("127.0.0.2"), 200) << "another address has its own allowance";
}

// The ceiling is burst times factor, 2 x 3 = 6 calls. Three sign-ins, two submissions by a and one
// by b use it up, so b's second is refused although b has spent only one of two.
TEST(CloudServerRateLimit, OneAddressHasACeilingOverAllItsPlayers) {
    cloudserver::ServerOptions options;
    options.ratePerSecond = 0.001;
    options.rateBurst = 2;
    options.addressCeilingFactor = 3;  // six calls from one address
    LiveServer live(options);
    const std::string a = live.Guest();
    const std::string b = live.Guest();
    // This third player is never used. The sign-in is here to spend one of the six calls.
    live.Guest();
    const auto submit = [&](const std::string& token) {
        auto res = live.Client().Post("/v1/leaderboards/HighScore/scores", Bearer(token),
                                      R"({"score":1})", "application/json");
        return res ? res->status : -1;
    };
    EXPECT_EQ(submit(a), 200);
    EXPECT_EQ(submit(a), 200);
    EXPECT_EQ(submit(b), 200);
    EXPECT_EQ(submit(b), 429) << "b has budget left, but the address has none";
    // The ceiling belongs to one address, so a call from another one is still answered.
    RawConnection elsewhere(live.port, "127.0.0.2");
    EXPECT_EQ(elsewhere.Get("/v1/health"), 200);
}

/// A store whose faults the test sets: a reason for Fault, or calls that throw.
class FaultyStorage : public cloudserver::SqliteStorage {
public:
    // A real SQLite store in memory, so calls behave normally until a test sets a fault.
    FaultyStorage() : SqliteStorage(":memory:") {}
    // Called by the server while the test may be setting the reason, hence the lock.
    std::optional<std::string> Fault() override {
        std::lock_guard lock(mutex);
        return fault;
    }
    std::optional<engine::cloud::ScoreEntry> SubmitScore(const std::string& tokenHash,
                                                         const std::string& board,
                                                         double score) override {
        {
            std::unique_lock lock(mutex);
            // Counted before the wait and never taken back, so Held tells how many submissions
            // have reached the store.
            ++held;
            // The wait gives up the mutex, so further submissions can enter and be counted. It
            // returns at once when nothing is held, and the condition guards against wake-ups
            // without a cause.
            released.wait(lock, [this] { return !holding; });
        }
        // Reached after the block above has released the mutex, so neither a throw nor the real
        // write happens under it. 1 raises the store's own error type, 2 an ordinary runtime
        // error.
        if (throwing == 1) throw cloudserver::StorageError("disk I/O error writing scores");
        if (throwing == 2) throw std::runtime_error("out of memory");
        return SqliteStorage::SubmitScore(tokenHash, board, score);
    }
    void SetFault(std::optional<std::string> reason) {
        std::lock_guard lock(mutex);
        fault = std::move(reason);
    }
    /// Submissions wait inside the store until Release, as behind a slow disk.
    void Hold() {
        std::lock_guard lock(mutex);
        holding = true;
    }
    void Release() {
        {
            // The flag changes under the mutex, so a submission that has just tested it cannot
            // fall asleep after the notification and miss it.
            std::lock_guard lock(mutex);
            holding = false;
        }
        released.notify_all();
    }
    int Held() {
        std::lock_guard lock(mutex);
        return held;
    }
    // Set by the test and read in SubmitScore outside the lock, so it has to be atomic.
    std::atomic<int> throwing = 0;

private:
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    int held = 0;
    std::optional<std::string> fault;
};

// With two network threads and three held submissions, a server that waited for the store on its
// network threads would hold only two and leave the health call unanswered.
TEST(CloudServerHealth, SlowStoreCallsHoldUpNoOtherConnection) {
    FaultyStorage storage;
    cloudserver::ServerOptions options;
    options.threads = 2;
    LiveServer live(options, &storage);
    const std::string token = live.Guest();
    // Set after the guest sign-in and before the first submission, so all three are caught.
    storage.Hold();
    std::vector<std::future<int>> slow;
    for (int i = 0; i < options.threads + 1; ++i) {
        // The captured references stay valid: the futures are declared after the server, store and
        // token, so they are destroyed first, and that waits for the calls to finish.
        slow.push_back(std::async(std::launch::async, [&] {
            auto res = live.Client().Post("/v1/leaderboards/HighScore/scores", Bearer(token),
                                          R"({"score":1})", "application/json");
            return res ? res->status : -1;
        }));
    }
    // Waits only as long as it takes for all three to arrive, with at most 5000 pauses of a
    // millisecond.
    for (int waited = 0; storage.Held() < options.threads + 1 && waited < 5000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Results are collected first and checked only after Release. A check that left the test early
    // would leave the submissions waiting, and the futures with them.
    const int held = storage.Held();
    auto client = live.Client();
    // A blocked server then shows up as a status of -1 after five seconds.
    client.set_read_timeout(std::chrono::seconds(5));
    auto health = client.Get("/v1/health");
    const int healthStatus = health ? health->status : -1;
    storage.Release();
    EXPECT_EQ(held, options.threads + 1) << "more submissions waiting than network threads";
    EXPECT_EQ(healthStatus, 200) << "a fresh client is answered while the store is slow";
    // The held submissions were only delayed, so each must still succeed.
    for (auto& submission : slow) EXPECT_EQ(submission.get(), 200);
}

TEST(CloudServerHealth, SaysWhyTheStoreCannotServe) {
    FaultyStorage storage;
    LiveServer live({}, &storage);
    auto ok = live.Client().Get("/v1/health");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, R"({"status":"ok"})");

    // Set while the server runs, so the health call has to ask the store anew and cannot repeat
    // its first answer.
    storage.SetFault("the database file was replaced");
    auto faulted = live.Client().Get("/v1/health");
    ASSERT_TRUE(faulted);
    EXPECT_EQ(faulted->status, 503);
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and fails the next check.
    const auto body = nlohmann::json::parse(faulted->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << faulted->body;
    EXPECT_EQ(body.value("status", ""), "unavailable");
    EXPECT_EQ(body.value("reason", ""), "the database file was replaced");
}

// An error of the store's own type and any other exception must both end as a 500 with a JSON
// error, and each leaves one log line with its cause.
TEST(CloudServerHealth, AFailingStoreCallAnswers500AndLogsItsCauseOnce) {
    FaultyStorage storage;
    LiveServer live({}, &storage);
    const std::string token = live.Guest();
    for (int kind : {1, 2}) {
        storage.throwing = kind;
        auto res = live.Client().Post("/v1/leaderboards/HighScore/scores", Bearer(token),
                                      R"({"score":1})", "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 500);
        cloud::ErrorBody error;
        std::string why;
        EXPECT_TRUE(cloud::ParseErrorBody(res->body, error, why)) << res->body;
    }
    std::vector<std::string> failing;
    for (const std::string& line : live.Lines()) {
        // Failing requests are logged in more detail, and the player's token must not be part of
        // it.
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        // The spaces match the status as a field of its own, not digits inside another number.
        if (line.find(" 500 ") != std::string::npos) failing.push_back(line);
    }
    ASSERT_EQ(failing.size(), 2u) << "one line per failing request";
    // Lines are in request order, so the first belongs to kind 1 and the second to kind 2.
    EXPECT_NE(failing[0].find("disk I/O error writing scores"), std::string::npos) << failing[0];
    EXPECT_NE(failing[1].find("out of memory"), std::string::npos) << failing[1];
}

// Decoded, the path holds a line break, then text shaped like another request's entry, and a
// backslash at the end. Written as it stands, it would show up as a second line with status 200.
TEST(CloudServerLog, APathCannotForgeALogLine) {
    LiveServer live;
    RawConnection c(live.port);
    EXPECT_EQ(c.Get("/v1/health%0A127.0.0.1%20GET%20/v1/admin%20200%5C"), 404);
    const std::vector<std::string> lines = live.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    // The line break is logged as \x0a and the backslash is doubled, so an escape cannot be
    // mistaken for text from the path. In this raw string the two backslashes are two real
    // characters. The true status, 404, follows the path.
    EXPECT_NE(lines[0].find(R"(GET /v1/health\x0a127.0.0.1 GET /v1/admin 200\\ 404 )"),
              std::string::npos)
        << lines[0];
}

}  // namespace
