// The home scene's two text fields, typed into as a player does: the redeem code and the
// leaderboard name, through input scripts and through the window's own events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <thread>

#include "HomeFixture.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiRect.h"
#include "game/Interaction/RedeemManager.h"
#include "game/Parkour/ShopManager.h"
#include "support/SdlEvents.h"

namespace {

constexpr const char* CODE_FIELD = "Canvas/MenuPanel/VLayout/CodeInput";
constexpr const char* REDEEM_BUTTON = "Canvas/MenuPanel/VLayout/RedeemBtn";
constexpr const char* NAME_FIELD = "LeaderboardManager/LeaderboardPopup/Panel/NameInput";

// Adds to the home scene what typing needs: waiting for the redeem codes, locating objects on
// screen and reading fields both as stored and as shown.
class HomeTyping : public HomeTest {
protected:
    /// Loads the home scene and runs until its redeem button is wired to a loaded
    /// configuration (the local cloud backend answers from a worker thread).
    void LoadHomeWithCodes() {
        LoadHome();
        // Yields so the worker thread can answer, then steps so the engine can take the answer in.
        // The count bounds the wait if no configuration arrives.
        for (int i = 0; i < 100000 && !CodesReady(); ++i) {
            std::this_thread::yield();
            Step();
        }
        ASSERT_TRUE(CodesReady());
    }
    bool CodesReady() {
        RedeemManager* m = RedeemManager::Instance.Get();
        // The manager may not exist yet in early frames, so the pointer is tested before its
        // members.
        return m && m->configReady && m->redeemBtn;
    }
    engine::Vec2 CentreOf(const char* path) {
        engine::GameObject* go = E().FindPath(path);
        // An ASSERT cannot be used in a function that returns a value, so a missing object is
        // reported here and the zero point returned.
        EXPECT_NE(go, nullptr) << path;
        return go ? engine::UiRect::ScreenRectOf(*go).Center() : engine::Vec2{};
    }
    std::string TapLine(int frame, const char* path) {
        // The position is fixed when the line is built, not when the tap is played, so the menu
        // must already have come to rest.
        const engine::Vec2 at = CentreOf(path);
        return std::to_string(frame) + " tap " + std::to_string(at.x) + " " + std::to_string(at.y) +
               "\n";
    }
    engine::InputField& Field(const char* path) {
        return *E().FindPath(path)->Get<engine::InputField>();
    }
    std::string Shown(const char* path) {
        // Reads the label the player sees, which differs from the field's own text: it adds the
        // cursor bar while typing and shows the placeholder when empty.
        return E().FindPath(path)->transform.Find("Text")->Owner().Get<engine::Label>()->Text();
    }
};

TEST_F(HomeTyping, ACodeTypedIntoTheRedeemFieldPaysOnceAndEmptiesTheField) {
    ShopManager::SetStoneCount(7);
    LoadHomeWithCodes();
    ShowMenu();
    // One space separates the command from its text and the second belongs to the text, so the
    // field receives " welcome". The code still counts as WELCOME, despite the leading space and
    // lower case.
    Play(TapLine(1, CODE_FIELD) + "4 text  welcome\n" + TapLine(10, REDEEM_BUTTON));
    // Stops one frame before the tap on the button, while the field is still being edited and
    // shows its cursor.
    Step(9);
    EXPECT_EQ(Shown(CODE_FIELD), " welcome|");
    Step(3);
    // The code pays 50 on top of the 7 stones set at the start.
    EXPECT_EQ(ShopManager::StoneCount(), 57);
    EXPECT_EQ(engine::Prefs::GetInt("Redeem_Used_WELCOME"), 1);
    EXPECT_EQ(Field(CODE_FIELD).Text(), "");
    EXPECT_EQ(Shown(CODE_FIELD), "输入兑换码") << "the emptied field shows its placeholder";
}

TEST_F(HomeTyping, TheNameTypedIntoTheLeaderboardIsStoredTrimmed) {
    LoadHome();
    ShowMenu();
    ASSERT_TRUE(Click(std::string(MENU) + "LeaderboardBtn"));
    const std::string stored = engine::Prefs::GetString("PlayerName");
    ASSERT_EQ(Shown(NAME_FIELD), stored);
    std::string erase;
    // size() counts bytes, which is at least the number of code points. Surplus backspaces on an
    // empty field do nothing.
    for (size_t i = 0; i < stored.size(); ++i) erase += "3 key backspace down\n";
    // The two pieces hold 5 and 8 code points, 13 together, so the limit of 12 drops the trailing
    // space. Storing then trims the leading one.
    Play(TapLine(1, NAME_FIELD) + erase + "4 key backspace up\n5 text  跑酷高手\n" +
         "6 text Runner# \n7 key enter down\n");
    // Runs up to the frame before Enter, so the untrimmed text can still be seen; the next single
    // step submits it.
    Step(6);
    EXPECT_EQ(Shown(NAME_FIELD), " 跑酷高手Runner#|") << "cut to the field's 12 code points";
    Step();
    EXPECT_EQ(engine::Prefs::GetString("PlayerName"), "跑酷高手Runner#");
    EXPECT_EQ(Shown(NAME_FIELD), "跑酷高手Runner#") << "the field shows what was stored";
}

TEST_F(HomeTyping, TypingRecordedFromTheWindowReplaysTheSame) {
    ShopManager::SetStoneCount(0);
    LoadHomeWithCodes();
    engine::InputScript recording;
    // Recorded entries carry absolute frame numbers, and this one is needed later to make them
    // relative.
    const long long start = E().time.frame;
    {
        // Lives in its own block because it refers to the input system, which must outlast it and
        // is replaced when the engine restarts.
        engine::SdlInput window(E().Get<engine::InputSystem>());
        window.SetScreenSize(E().screen.width, E().screen.height);
        window.Record(&recording);
        // Each event goes in before the frame that applies it, as the window's loop does.
        const auto frame = [&](auto&&... events) {
            // The events take effect in the step that follows, so they are recorded under that
            // frame's number.
            window.SetRecordFrame(E().time.frame + 1);
            (window.Handle(events), ...);
            Step();
        };
        const auto mouse = [&](engine::Vec2 at, bool down) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            // SDL counts y from the top and the engine from the bottom: on a 960 px high screen,
            // 200 becomes 760.
            e.button.y = E().screen.height - static_cast<int>(at.y);
            return e;
        };
        const auto text = testsupport::SdlTextInput;
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = 1;
        const SDL_Event backspace = testsupport::SdlKeyDown(SDLK_BACKSPACE);

        // The menu is opened by the wheel and not through ShowUI, so that opening it is part of
        // the recording. The field positions are read only after it has settled.
        frame(wheel);
        Simulate(0.7);
        const engine::Vec2 field = CentreOf(CODE_FIELD);
        const engine::Vec2 redeem = CentreOf(REDEEM_BUTTON);
        frame(mouse(field, true));
        frame(mouse(field, false));
        // Both events share a frame and must apply in order: WELCOMX loses its X, and the E of the
        // next frame completes WELCOME.
        frame(text("WELCOMX"), backspace);
        frame(text("E"));
        frame(mouse(redeem, true));
        frame(mouse(redeem, false));
        Step(3);
    }
    ASSERT_EQ(ShopManager::StoneCount(), 50);
    ASSERT_EQ(Field(CODE_FIELD).Text(), "");

    // The same player again, on a fresh start with the code not yet used.
    RestartEngine();
    // Stored preferences outlive the restart, so the used mark has to go or the code would not pay
    // again.
    engine::Prefs::DeleteKey("Redeem_Used_WELCOME");
    ShopManager::SetStoneCount(0);
    LoadHomeWithCodes();
    std::string error;
    // Going through text and back also checks that the written form of a recording loses nothing
    // that matters.
    auto recorded = engine::InputScript::Parse(recording.Serialize(), error);
    ASSERT_TRUE(recorded) << error;
    engine::InputScript fromHere;
    // An entry recorded at start + 1 becomes frame 1, counted from the moment this run starts
    // playing.
    for (const auto& entry : recorded->Entries()) fromHere.Add(entry.frame - start, entry.event);
    Play(fromHere.Serialize());
    Simulate(1);
    EXPECT_EQ(ShopManager::StoneCount(), 50);
    EXPECT_EQ(engine::Prefs::GetInt("Redeem_Used_WELCOME"), 1);
    EXPECT_EQ(Shown(CODE_FIELD), "输入兑换码");
}

}  // namespace
