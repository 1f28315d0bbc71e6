/*
 * Drives the leaderboard through a Home, Run, Home round trip and checks that the first manager
 * and its popup live on while the second Home scene's copy goes away. Two small scenes are
 * registered in SetUp, and a menu component finds the popup afresh in each Home scene. The order
 * matters: the popup must be opened in the first visit so that the rows are filled, and the high
 * score must be stored before the scenes change so that it can reach the board.
 */
#include <gtest/gtest.h>

#include "CloudGameFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiBuild.h"
#include "game/Interaction/LeaderboardManager.h"
#include "game/scenes/LeaderboardUi.h"

using engine::cloud::CloudCall;

namespace {

/// Stands in for the home menu: finds the popup by name at its first frame and closes it,
/// opens it on demand and asks the surviving manager for the scores.
class MenuStandIn : public engine::Component {
public:
    engine::Ref<engine::GameObject> popup;
    void Open() {
        // Looks the popup up again when the reference was never filled or its object has been
        // destroyed; a live reference is kept as it is.
        if (popup.IsMissing() || popup.IsEmpty()) popup = GetEngine().Find("LeaderboardPopup");
        if (!popup) return;
        popup->SetActive(true);
        if (LeaderboardManager* m = LeaderboardManager::Instance.Get()) m->FetchTopScores();
    }

protected:
    void OnFirstFrame() override {
        popup = GetEngine().Find("LeaderboardPopup");
        if (popup) popup->SetActive(false);
    }
};

class LeaderboardSurvivalTest : public CloudGameFixture {
protected:
    void SetUp() override {
        E().RegisterScene(0, "Home", [](engine::Engine& e) {
            engine::MakeCanvas(e);
            scenes::BuildLeaderboardUi(e);
            e.CreateObject("Menu")->Add<MenuStandIn>();
        });
        E().RegisterScene(1, "Run", [](engine::Engine& e) { e.CreateObject("Runner"); });
        scripted->scores.results = {{1, "a", "Ann", 10}};
    }
    MenuStandIn* Menu() { return E().FindFirst<MenuStandIn>(); }
    size_t ManagersAlive() {
        size_t n = 0;
        E().ForEachObject([&](engine::GameObject& go) { n += go.Name() == "LeaderboardManager"; },
                          true);
        return n;
    }
};

TEST_F(LeaderboardSurvivalTest, TheMenuOfALaterHomeSceneShowsTheFilledRows) {
    E().LoadSceneNow(0);
    Step(5);
    engine::GameObject* firstPopup = Menu()->popup.Get();
    ASSERT_NE(firstPopup, nullptr) << "found by name at the menu's first frame";
    EXPECT_FALSE(firstPopup->ActiveSelf()) << "and closed there";
    Menu()->Open();
    Step(3);
    LeaderboardManager* survivor = LeaderboardManager::Instance.Get();
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(survivor->nameTexts[0]->Text(), "Ann");

    engine::Prefs::SetInt("HighScore", 321);
    E().LoadScene(1);
    Step(3);
    E().LoadScene(0);
    Step(3);
    EXPECT_EQ(LeaderboardManager::Instance.Get(), survivor);
    EXPECT_EQ(ManagersAlive(), 1u) << "the new copy removed itself";
    EXPECT_EQ(Menu()->popup.Get(), firstPopup) << "the popup with the filled rows";
    EXPECT_FALSE(firstPopup->ActiveSelf());
    EXPECT_EQ(survivor->nameTexts[0]->Text(), "Ann");
    EXPECT_EQ(Count(CloudCall::Initialize), 1u) << "no second start-up";
    EXPECT_EQ(Count(CloudCall::AddScore), 1u) << "the best score reaches the board";
    // This reads the last recorded call, so the popup is not opened again before it: Open would
    // ask for the scores and could add a later call.
    EXPECT_EQ(scripted->calls.back().number, 321);
}

}  // namespace
