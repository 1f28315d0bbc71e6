/*
 * Checks that a guest session is kept on disk between engine launches, is sent to its own server
 * alone, and is replaced when the server or the file makes it unusable. FakeCloud issues tokens
 * and records requests on its server's threads, under its mutex, while the tests relaunch the
 * engine on one data folder. Since Launch destroys the old engine first, a session can reach the
 * next one through that folder. The tests then compare the number of guests issued, the
 * Authorization headers received, the file's mode and the captured log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "HttpCloudFixture.h"
#include "engine/cloud/HttpBackendSessionFile.h"
#include "engine/cloud/wire/CloudMessages.h"

namespace cloud = engine::cloud;
using cloudtest::LoopbackHttpServer;
using engine::LogLevel;

namespace {

/// Answers like parkour-cloud as far as sessions go: guest sign-ins, names and scores for the
/// tokens it knows, 401 for any other; it can forget every token, as when they lapse.
class FakeCloud {
public:
    // The handler uses the mutex and both token containers. They are declared before the server
    // and so exist by the time its first request arrives.
    FakeCloud() : server([this](LoopbackHttpServer::Exchange& ex) { Answer(ex); }) {}

    // Counts the sign-ins so far. Forget leaves this number alone, so a second guest shows as 2
    // even after the first token has lapsed.
    int Guests() {
        std::lock_guard lock(mutex);
        return static_cast<int>(issued.size());
    }
    /// The token of the n-th guest (from 1).
    std::string Token(int n) {
        std::lock_guard lock(mutex);
        return issued.at(static_cast<size_t>(n - 1));
    }
    // Clears the accepted tokens but keeps the issued ones, so Token(1) can still name a token
    // that now gets a 401.
    void Forget() {
        std::lock_guard lock(mutex);
        known.clear();
    }
    /// The Authorization header of the last request to `path`.
    std::string LastAuthorization(const std::string& path) {
        std::string found;
        for (const auto& r : server.Seen()) {
            // Seen is in arrival order, so the last match wins. The result is empty if nothing
            // asked for the path or the request had no such header.
            if (r.target == path) found = r.authorization;
        }
        return found;
    }

private:
    void Answer(LoopbackHttpServer::Exchange& ex) {
        const cloudtest::SeenRequest& r = ex.Request();
        std::lock_guard lock(mutex);
        // Health and guest sign-in are answered before the token check, because a client without a
        // session has to be able to reach them.
        if (r.target == "/v1/health") return ex.Reply(200, R"({"status":"ok"})");
        if (r.target == "/v1/auth/guest") {
            const std::string id = "p" + std::to_string(issued.size() + 1);
            // The port keeps tokens of two servers apart: both call their first guest p1, yet a
            // token of one that turns up at the other can still be recognised.
            issued.push_back("secret-" + id + "-" + std::to_string(server.Port()) + "-Zq81x");
            known.insert(issued.back());
            return ex.Reply(200, cloud::ToJson(cloud::GuestSignInResponse{id, issued.back()}));
        }
        const std::string bearer = "Bearer ";
        // The prefix test comes first for a reason: on a header shorter than "Bearer ", such as an
        // absent one, the substr would throw. The short circuit turns that into a plain 401.
        if (r.authorization.rfind(bearer, 0) != 0 ||
            !known.count(r.authorization.substr(bearer.size()))) {
            return ex.Reply(401, R"({"error":"unauthorized","message":"unknown token"})");
        }
        if (r.target == "/v1/players/me/name") return ex.Reply(200, R"({"name":"Mei"})");
        ex.Reply(200, cloud::ToJson(cloud::ScoreEntry{1, "p", "Mei", 120}));
    }

    std::mutex mutex;
    std::vector<std::string> issued;
    std::set<std::string> known;

public:
    LoopbackHttpServer server;  // last: it stops answering before the rest goes
};

class HttpBackendSessionTest : public HttpCloudFixture {
protected:
    /// The game's start-up: initialise, then a guest sign-in and the name push unless a
    /// session is already held.
    void StartUp() {
        Ok(Cloud().Initialize());
        // Returning here keeps a restored session from signing in as another guest, which is what
        // the guest counts in the tests measure.
        if (Cloud().IsSignedIn()) return;
        Ok(Cloud().SignInAnonymously());
        Ok(Cloud().UpdatePlayerName("Mei"));
    }
    // The path is worked out from host and port, so two servers on one data folder have separate
    // files.
    std::filesystem::path SessionFile(const FakeCloud& c) {
        return cloud::HttpBackendSessionFile(dataDir.Path(), "127.0.0.1", c.server.Port()).Path();
    }
    void ExpectPrivateFileAlone(const std::filesystem::path& file) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
        // The mask drops the file type bits, leaving the permissions: read and write for the
        // owner, nothing for others. The loop after it looks for temporary files left in the data
        // folder.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        for (const auto& entry : std::filesystem::directory_iterator(dataDir.Path())) {
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
        }
    }
    void ExpectNotLogged(const std::string& secret) {
        for (const auto& line : log.Lines()) {
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        }
    }
};

TEST_F(HttpBackendSessionTest, ALaterLaunchIsTheSameGuestAndNoOtherServerSeesItsToken) {
    FakeCloud a;
    Launch(a.server.Url());
    EXPECT_FALSE(Cloud().IsSignedIn());
    StartUp();
    ASSERT_EQ(a.Guests(), 1);
    ExpectPrivateFileAlone(SessionFile(a));

    Launch(a.server.Url());
    // Checked before Initialize, so the session must have been loaded while the services were
    // being made.
    EXPECT_TRUE(Cloud().IsSignedIn()) << "already signed in";
    StartUp();
    Ok(Cloud().AddScore("HighScore", 120));
    EXPECT_EQ(a.Guests(), 1) << "one player, one row";
    EXPECT_EQ(a.LastAuthorization("/v1/leaderboards/HighScore/scores"), "Bearer " + a.Token(1));

    FakeCloud b;
    Launch(b.server.Url());
    EXPECT_FALSE(Cloud().IsSignedIn()) << "a session belongs to its server";
    StartUp();
    EXPECT_EQ(b.Guests(), 1);
    // The same data folder holds the first server's session at this time, so a mix-up would show
    // in these headers.
    for (const auto& r : b.server.Seen())
        EXPECT_EQ(r.authorization.find(a.Token(1)), std::string::npos);

    Launch(a.server.Url());
    EXPECT_TRUE(Cloud().IsSignedIn()) << "the other server's session is kept apart";
    ExpectNotLogged(a.Token(1));
    ExpectNotLogged(b.Token(1));
}

TEST_F(HttpBackendSessionTest, ASessionTheServerRefusesGivesWayToANewGuest) {
    FakeCloud c;
    Launch(c.server.Url());
    StartUp();
    c.Forget();  // the token lapsed while the game was not played

    Launch(c.server.Url());
    StartUp();
    EXPECT_TRUE(Cloud().IsSignedIn());
    Ok(Cloud().AddScore("HighScore", 120));
    // The first token is refused since Forget, so the score below can succeed only with the second
    // one.
    EXPECT_EQ(c.Guests(), 2);
    EXPECT_TRUE(log.Has(LogLevel::Info, "no longer knows this device's session"));
    EXPECT_EQ(c.LastAuthorization("/v1/leaderboards/HighScore/scores"), "Bearer " + c.Token(2));
    ExpectPrivateFileAlone(SessionFile(c));

    Launch(c.server.Url());
    EXPECT_TRUE(Cloud().IsSignedIn());
    // Called without StartUp, so the token in the header has to come from the stored file.
    Ok(Cloud().UpdatePlayerName("Mei"));
    EXPECT_EQ(c.Guests(), 2) << "the new session was kept";
    EXPECT_EQ(c.LastAuthorization("/v1/players/me/name"), "Bearer " + c.Token(2));
    ExpectNotLogged(c.Token(1));
    ExpectNotLogged(c.Token(2));
}

TEST_F(HttpBackendSessionTest, AnUnusableSessionFileIsSetAsideWithALine) {
    FakeCloud c;
    const std::string url = c.server.Url();
    const std::string secret = "secret-planted-Zq81x";
    // Each text is bad in its own way: JSON cut short, no token, another server's address, a token
    // whose JSON escapes decode to a line break and an extra header, and 100 KiB of opening
    // braces.
    const std::vector<std::string> files = {
        "{\"server\":\"" + url + "\",\"playerId\":\"p\",\"token\":\"" + secret,  // cut short
        "{\"server\":\"" + url + "\",\"playerId\":\"p\"}",
        "{\"server\":\"http://10.0.0.9:80\",\"playerId\":\"p\",\"token\":\"" + secret + "\"}",
        "{\"server\":\"" + url + "\",\"playerId\":\"p\",\"token\":\"" + secret +
            "\\r\\nX-Forged: 1\"}",
        std::string(100 * 1024, '{'),
    };
    int guests = 0;
    for (const std::string& text : files) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Launch reads it. It overwrites the good file that the previous round's sign-in left.
        std::ofstream(SessionFile(c), std::ios::trunc) << text;
        // Marks the log's end, so that Lines()[from] is the first line the launch adds. That line
        // has to be the warning.
        const size_t from = log.Lines().size();
        Launch(url);
        EXPECT_FALSE(Cloud().IsSignedIn()) << text.substr(0, 80);
        ASSERT_GT(log.Lines().size(), from);
        EXPECT_EQ(log.Lines()[from].level, LogLevel::Warning);
        EXPECT_NE(log.Lines()[from].text.find("was not used"), std::string::npos);
        StartUp();
        // Each bad file costs exactly one new guest, so the count runs from 1 to 5.
        EXPECT_EQ(c.Guests(), ++guests);
        ExpectPrivateFileAlone(SessionFile(c));
    }
    Launch(url);
    EXPECT_TRUE(Cloud().IsSignedIn()) << "the last sign-in replaced the bad file";
    for (const auto& r : c.server.Seen())
        EXPECT_EQ(r.authorization.find(secret), std::string::npos);
    ExpectNotLogged(secret);
}

}  // namespace
