/*
 * Drives the leaderboard manager on the scene-built interface while a scripted cloud backend
 * decides the replies. A test stores a name and scripts replies, then builds the scene and steps
 * frames, because start-up pushes the stored name and requests finish over later frames. The
 * outcome is read from the calls the backend recorded, the log, and the labels or stored name the
 * player would meet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CloudGameFixture.h"
#include "engine/prefs/Prefs.h"
#include "game/Interaction/LeaderboardManager.h"
#include "game/scenes/LeaderboardUi.h"

using engine::LogLevel;
using engine::Prefs;
using engine::cloud::CloudCall;
using engine::cloud::ScriptedReply;

namespace {

class LeaderboardManagerTest : public CloudGameFixture {
protected:
    // Ten frames are enough for start-up when replies come at once. A test that needs the manager
    // before sign-in scripts a slow Initialize and passes 1.
    LeaderboardManager* Start(int frames = 10) {
        LeaderboardManager* m = scenes::BuildLeaderboardUi(E()).manager;
        Step(frames);
        return m;
    }
    // Gives a row as one string such as "1. A 98m". All three labels must exist, so a row with a
    // missing one is read label by label.
    std::string Row(LeaderboardManager& m, size_t i) {
        return m.rankTexts[i]->Text() + " " + m.nameTexts[i]->Text() + " " +
               m.scoreTexts[i]->Text();
    }
};

const engine::Color GOLD{1, 0.85f, 0.3f, 1};
const engine::Color WHITE{1, 1, 1, 1};
const engine::Color GREY{0.5f, 0.5f, 0.5f, 1};

TEST_F(LeaderboardManagerTest, FirstLaunchMakesADefaultNameThatLasts) {
    auto* m = Start();
    const std::string name = Prefs::GetString("PlayerName");
    // The six letters of "Player" plus four digits make 10, and the range checked below keeps the
    // number at four digits.
    ASSERT_EQ(name.size(), 10u);
    EXPECT_EQ(name.substr(0, 6), "Player");
    const int digits = std::stoi(name.substr(6));
    EXPECT_GE(digits, 1000);
    EXPECT_LE(digits, 9998);
    EXPECT_EQ(m->PlayerName(), name);
    Prefs::Save();
    Restart();
    EXPECT_EQ(Start()->PlayerName(), name);
}

TEST_F(LeaderboardManagerTest, StartUpSignsInAndPushesTheName) {
    Prefs::SetString("PlayerName", "Mei");
    auto* m = Start();
    EXPECT_TRUE(m->IsReady());
    EXPECT_TRUE(Logged(LogLevel::Info, "Nimbo Init start, state=Uninitialized"));
    EXPECT_TRUE(Logged(LogLevel::Info, "Nimbo Init done, state=Initialized"));
    EXPECT_TRUE(Logged(LogLevel::Info, "Nimbo signed in as: Mei"));
    ASSERT_EQ(scripted->calls.size(), 3u);
    EXPECT_EQ(scripted->calls[1].kind, CloudCall::SignIn);
    EXPECT_EQ(scripted->calls[2].text, "Mei");
}

TEST_F(LeaderboardManagerTest, AlreadySignedInOrNamelessSkipsThePush) {
    scripted->signedIn = true;
    EXPECT_TRUE(Start()->IsReady());
    EXPECT_EQ(Count(CloudCall::SignIn) + Count(CloudCall::UpdatePlayerName), 0u);
    EXPECT_FALSE(log.Has(LogLevel::Info, "Nimbo signed in as"));

    Restart();
    Prefs::SetString("PlayerName", "");
    Start();
    EXPECT_EQ(Count(CloudCall::UpdatePlayerName), 0u);
    EXPECT_TRUE(Logged(LogLevel::Info, "Nimbo signed in as: "));
}

TEST_F(LeaderboardManagerTest, StartUpFailuresAreOneLineAndNotRetried) {
    // readyAfter is true only for the name push, because sign-in has already succeeded by then.
    // The "signed in as" line is logged after that push, so it is missing in all three cases.
    struct Case {
        CloudCall failing;
        bool readyAfter;
    } cases[] = {{CloudCall::Initialize, false},
                 {CloudCall::SignIn, false},
                 {CloudCall::UpdatePlayerName, true}};
    for (const Case& c : cases) {
        Restart();
        // Marks where this case's log begins, so that the same error line from an earlier case
        // cannot satisfy the check.
        const size_t from = log.Lines().size();
        scripted->Script(c.failing, ScriptedReply::Fail("ServiceError", "down", 2));
        auto* m = Start(20);
        EXPECT_EQ(m->IsReady(), c.readyAfter);
        EXPECT_TRUE(Logged(LogLevel::Error, "Nimbo Init failed: ServiceError - down", from));
        EXPECT_FALSE(log.Has(LogLevel::Info, "Nimbo signed in as"));
        EXPECT_EQ(Count(c.failing), 1u);
    }
}

TEST_F(LeaderboardManagerTest, SetPlayerNameTrimsCutsStoresAndPushesWhenReady) {
    // Holds initialisation back so that the first names arrive before sign-in and are stored
    // without a cloud call.
    scripted->Script(CloudCall::Initialize, ScriptedReply::Ok(5));
    auto* m = Start(1);
    std::vector<std::string> raised;
    m->OnNameChanged->AddListener([&](const std::string& n) { raised.push_back(n); });
    // The limit is 12: thirteen letters lose the last one, twelve pass unchanged. The third case
    // sets the name already stored and still raises OnNameChanged, which is why raised holds that
    // name twice.
    struct Case {
        std::string in, stored;
    } cases[] = {
        {"  Ann  ", "Ann"}, {"ABCDEFGHIJKLM", "ABCDEFGHIJKL"}, {"ABCDEFGHIJKL", "ABCDEFGHIJKL"}};
    for (const Case& c : cases) {
        m->SetPlayerName(c.in);
        EXPECT_EQ(Prefs::GetString("PlayerName"), c.stored);
    }
    m->SetPlayerName("   ");
    EXPECT_EQ(Prefs::GetString("PlayerName"), "ABCDEFGHIJKL") << "blank names are ignored";
    EXPECT_EQ(raised, (std::vector<std::string>{"Ann", "ABCDEFGHIJKL", "ABCDEFGHIJKL"}));
    EXPECT_EQ(m->nameInputField->Text(), "ABCDEFGHIJKL") << "the popup's field follows";
    EXPECT_EQ(Count(CloudCall::UpdatePlayerName), 0u) << "not signed in yet: stored only";

    Step(20);
    ASSERT_TRUE(m->IsReady());
    EXPECT_EQ(scripted->calls.back().text, "ABCDEFGHIJKL") << "the sign-in pushes the new name";
    // Scripted only after start-up, because the name push during sign-in would otherwise use up
    // this reply.
    scripted->Script(CloudCall::UpdatePlayerName, ScriptedReply::Fail("X", "lost"));
    m->SetPlayerName("Bo");
    Step(3);
    EXPECT_EQ(scripted->calls.back().text, "Bo");
    EXPECT_FALSE(log.Has(LogLevel::Error, "lost")) << "its outcome is not observed";
}

// Typed into the popup's field: what the board could not show is dropped, and a name with
// nothing left to show is ignored like a blank one.
TEST_F(LeaderboardManagerTest, TypedNamesKeepOnlyWhatTheBoardCanShow) {
    auto* m = Start();
    ASSERT_TRUE(m->IsReady());
    Prefs::SetString("PlayerName", "Mei");
    const char* FIELD = "LeaderboardManager/LeaderboardPopup/Panel/NameInput";
    struct Case {
        std::string typed, stored;
    } cases[] = {
        {"\u200B", "Mei"},    {"\u202E", "Mei"},      {" \u2066\u2069 \uFEFF", "Mei"},
        {"\u202Enna", "nna"}, {" A\u200Dnn ", "Ann"}, {"\u200BABCDEFGHIJ", "ABCDEFGHIJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t pushes = Count(CloudCall::UpdatePlayerName);
        ASSERT_TRUE(Click(FIELD));
        ASSERT_TRUE(m->nameInputField->IsFocused());
        std::string script;
        int frame = 1;
        // Writes one backspace per byte in the field, on every second frame, and then the text. A
        // field holding "Mei" gives presses at frames 1, 3 and 5 and the text at 7, so Step(8)
        // plays it all. Nothing plays until the script is complete, so the size in the loop
        // condition stays the same.
        for (size_t i = 0; i < m->nameInputField->Text().size(); ++i, frame += 2) {
            script += std::to_string(frame) + " press backspace\n";
        }
        Play(script + std::to_string(frame) + " text " + c.typed + "\n");
        Step(frame + 1);
        ASSERT_TRUE(Click("LeaderboardManager/LeaderboardPopup/Panel/Title"));  // ends the edit
        ASSERT_FALSE(m->nameInputField->IsFocused());
        Step(3);
        EXPECT_EQ(Prefs::GetString("PlayerName"), c.stored);
        if (c.stored == "Mei") {
            EXPECT_EQ(Count(CloudCall::UpdatePlayerName), pushes) << "nothing to push";
        } else {
            EXPECT_EQ(scripted->calls.back().text, c.stored);
        }
        Prefs::SetString("PlayerName", "Mei");
    }
}

TEST_F(LeaderboardManagerTest, SubmitScorePushesTheNameThenTheScoreUnchanged) {
    scripted->Script(CloudCall::Initialize, ScriptedReply::Ok(5));
    auto* m = Start(1);
    m->SubmitScore(10);
    EXPECT_TRUE(Logged(LogLevel::Warning, "Leaderboard not ready"));
    Step(20);
    Prefs::SetString("PlayerName", "Mei");
    // Counted after start-up, so exactly two calls must follow. "Mei" was written straight to
    // Prefs, which shows that a submit reads the stored name itself and pushes it before the
    // score.
    const size_t before = scripted->calls.size();
    m->SubmitScore(-5);
    Step(5);
    ASSERT_EQ(scripted->calls.size(), before + 2);
    EXPECT_EQ(scripted->calls[before].kind, CloudCall::UpdatePlayerName);
    EXPECT_EQ(scripted->calls[before + 1].text, "HighScore");
    EXPECT_EQ(scripted->calls[before + 1].number, -5.0);
    EXPECT_TRUE(Logged(LogLevel::Info, "Score -5 submitted as 'Mei'"));

    scripted->Script(CloudCall::AddScore, ScriptedReply::Fail("QuotaError", "board full"));
    m->SubmitScore(0);
    Step(5);
    EXPECT_TRUE(Logged(LogLevel::Error, "Submit score failed: board full"));
}

TEST_F(LeaderboardManagerTest, FetchFillsTheRowsWithRankColoursAndEmptyRows) {
    auto* m = Start();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 98.9 loses its fraction, -0.5 and NaN become 0, and 1e12 is held at the largest 32-bit int.
    // The empty name shows as "Player". The third name drops its control character and is cut from
    // 15 characters to 12; its literal is split because C is a hex digit and would otherwise join
    // the \x01 escape.
    scripted->scores.results = {{1, "a", "A", 98.9},
                                {2, "b", "", -0.5},
                                {3, "c",
                                 "\x01"
                                 "C<i>ABCDEFGHIJK",
                                 nan},
                                {4, "d", "D", 1e12}};
    std::vector<size_t> loaded;
    m->OnScoresLoaded->AddListener([&](const auto& entries) { loaded.push_back(entries.size()); });
    m->FetchTopScores();
    m->FetchTopScores();
    Step(3);
    EXPECT_EQ(Count(CloudCall::GetScores), 2u) << "each press is its own request";
    EXPECT_EQ(scripted->calls.back().number, 10);
    EXPECT_EQ(loaded, (std::vector<size_t>{4, 4}));
    EXPECT_TRUE(Logged(LogLevel::Info, "FetchTopScores called, IsReady=True"));
    EXPECT_EQ(Row(*m, 0), "1. A 98m");
    EXPECT_EQ(Row(*m, 1), "2. Player 0m");
    EXPECT_EQ(Row(*m, 2), "3. C<i>ABCDEFGH 0m") << "plain text, 12 units, NaN is 0";
    EXPECT_EQ(Row(*m, 3), "4. D 2147483647m");
    EXPECT_EQ(m->rankTexts[2]->color, GOLD);
    EXPECT_EQ(m->rankTexts[3]->color, WHITE);
    for (size_t i = 4; i < 10; ++i) {
        EXPECT_EQ(Row(*m, i), std::to_string(i + 1) + ". --- -");
        EXPECT_EQ(m->rankTexts[i]->color, GREY);
    }
}

TEST_F(LeaderboardManagerTest, FailedCancelledAndEarlyFetchesLeaveTheRows) {
    scripted->Script(CloudCall::Initialize, ScriptedReply::Ok(5));
    auto* m = Start(1);
    m->FetchTopScores();
    EXPECT_TRUE(Logged(LogLevel::Info, "FetchTopScores called, IsReady=False"));
    Step(20);
    std::vector<std::string> errors;
    m->OnError->AddListener([&](const std::string& e) { errors.push_back(e); });
    // Queues one reply for each of the two fetches. The failure logs its reason and raises OnError
    // with a text for the player; the cancelled one raises nothing, hence a single error.
    scripted->Script(CloudCall::GetScores, ScriptedReply::Fail("NetError", "timeout"));
    scripted->Script(CloudCall::GetScores, ScriptedReply::Cancelled());
    m->FetchTopScores();
    m->FetchTopScores();
    Step(3);
    EXPECT_TRUE(Logged(LogLevel::Error, "Fetch scores failed: timeout"));
    EXPECT_EQ(errors, (std::vector<std::string>{"排行榜加载失败"}));
    EXPECT_EQ(Row(*m, 0), "1. --- -") << "the rows as the scene built them";
    // The fetch made before the manager was ready sent no request, so only the two later ones
    // count.
    EXPECT_EQ(Count(CloudCall::GetScores), 2u);
}

TEST_F(LeaderboardManagerTest, ShortOrBrokenRowsAreSkippedAndLateAnswersDoNothing) {
    auto* m = Start();
    scripted->scores.results = {{1, "a", "A", 1}, {2, "b", "B", 2}, {3, "c", "C", 3}};
    // The rank list now ends after three rows and row 1 lacks its name label. One missing label
    // skips that whole row, while the row after it is still filled.
    m->rankTexts.resize(3);
    m->nameTexts[1] = nullptr;
    m->FetchTopScores();
    Step(2);
    EXPECT_EQ(Row(*m, 0), "1. A 1m");
    EXPECT_EQ(m->rankTexts[1]->Text(), "2.") << "rank label left as it was";
    EXPECT_EQ(m->scoreTexts[1]->Text(), "-");
    EXPECT_EQ(Row(*m, 2), "3. C 3m");

    // The answer is still on its way when the manager's object is destroyed. Ten frames carry the
    // test past its arrival, so a callback that used the manager would run here.
    scripted->Script(CloudCall::GetScores, ScriptedReply::Ok(5));
    m->FetchTopScores();
    E().Destroy(&m->Owner());
    Step(10);
    EXPECT_EQ(LeaderboardManager::Instance.Get(), nullptr);
}

}  // namespace
