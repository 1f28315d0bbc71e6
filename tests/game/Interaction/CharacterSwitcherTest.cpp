/*
 * Drives the home screen's character carousel from a stored row, through swipes and direct calls,
 * to the model left standing at the end. Most tests build rows of name, template and skin plus an
 * optional placeholder, with preferences and ownership set before the first step, in which the
 * carousel picks its starting model. A swap plays out over many frames, and the current index and
 * stored row change when it finishes, so tests run past it before checking the outcome. The last
 * test loads the real home scene to see how its menu and swipes share presses.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "HomeFixture.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiRect.h"
#include "game/Interaction/MouseClickAtInterface.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/Models.h"
#include "game/scenes/PlayerActions.h"

using engine::GameObject;
using Skin = ShopManager::Skin;

namespace {

class InteractionCarousel : public HomeTest {
protected:
    /// A template with an animator on its root and a head collider below it.
    GameObject* Template(const char* name) {
        GameObject* t = E().assets.CreateTemplate(name);
        t->Add<engine::Animator>(scenes::HomeCharacterController());
        // A later test finds this child by name and checks the layer that the carousel gave it.
        GameObject* head = E().CreateObject("Head", &t->transform);
        head->SetTag("Head");
        head->Add<engine::BoxCollider>();
        return t;
    }
    /// A carousel over rows of (template name or nullptr, skin), with a placeholder "Lumeko"
    /// standing at (1, 0, 2) when asked.
    CharacterSwitcher* Build(const std::vector<std::pair<const char*, Skin>>& rows,
                             bool placeholder = true) {
        scenes::PlayerActions(E());
        if (placeholder) {
            GameObject* p = E().CreateObject("Lumeko");
            // Away from the origin, so a test can tell the placeholder from a fresh model of the
            // same name, which stands at (0, 0, 0).
            p->transform.SetPosition({1, 0, 2});
            p->Add<engine::Animator>(scenes::HomeCharacterController());
        }
        auto* c = E().CreateObject("CharacterSwitcher")->Add<CharacterSwitcher>();
        for (const auto& [name, skin] : rows) {
            // A null name makes a row with an empty name and no template; its skin still decides
            // whether the row counts as owned.
            c->characters.push_back({name ? name : "", name ? Template(name) : nullptr, skin});
        }
        c->hey = engine::AudioClip::Tone("Hey", 600, 0.2f);
        return c;
    }
    // One simulated second is longer than a swap takes.
    void FinishSwap() { Simulate(1.0); }
};

// Row 1 falls back to the placeholder when its skin is not owned, and so do 5 and -1, which lie
// outside the three rows; the index then becomes 0. Row 2 is owned but has no template, so the
// placeholder stays while index 2 is kept.
TEST_F(InteractionCarousel, RestoresTheStoredRowOrFallsBackToThePlaceholder) {
    struct Case {
        std::optional<int> stored;
        bool olvanetOwned;
        const char* shown;
        bool placeholder;  // the placeholder kept, else a fresh model at the origin
        int index;
    };
    const Case cases[] = {
        {std::nullopt, false, "Lumeko", false, 0},
        {1, true, "Olvanet", false, 1},
        {1, false, "Lumeko", true, 0},
        {5, true, "Lumeko", true, 0},
        {-1, true, "Lumeko", true, 0},
        {2, true, "Lumeko", true, 2},
    };
    for (const Case& c : cases) {
        RestartEngine();
        // Clears what an earlier round may have stored, so each case depends on its own row of the
        // table.
        engine::Prefs::DeleteKey("CharacterIndex");
        engine::Prefs::DeleteKey("SkinOwned_Olvanet");
        if (c.stored) engine::Prefs::SetInt("CharacterIndex", *c.stored);
        if (c.olvanetOwned) ShopManager::UnlockSkin(Skin::Olvanet);
        Build({{"Lumeko", Skin::Lumeko}, {"Olvanet", Skin::Olvanet}, {nullptr, Skin::Lumeko}});
        Step();
        // A missing key is shown as -99, since -1 is itself one of the stored values tried.
        const std::string label = std::to_string(c.stored.value_or(-99));
        GameObject* model = Carousel().CurrentInstance();
        ASSERT_NE(model, nullptr) << label;
        EXPECT_EQ(model->Name(), c.shown) << label;
        EXPECT_EQ(Carousel().CurrentIndex(), c.index) << label;
        const engine::Vec3 at = c.placeholder ? engine::Vec3{1, 0, 2} : engine::Vec3{0, 0, 0};
        EXPECT_LT((model->transform.Position() - at).Length(), 0.01f) << label;
        // The message gives the raw stored value beside the index in use, for example saved=5 with
        // index=0, and a missing key is logged as 0.
        EXPECT_TRUE(log.Has(engine::LogLevel::Info,
                            "CharacterSwitcher ready, current=" + std::string(c.shown) +
                                " index=" + std::to_string(c.index) +
                                " saved=" + std::to_string(c.stored.value_or(0))))
            << label;
    }
}

// The pointer must move by more than 60 pixels to either side: from 200, a move to 260 or 140 does
// nothing, while 261 or 139 starts a swap. No script releases the pointer, so the swap has to
// begin during the drag.
TEST_F(InteractionCarousel, SwipesPassSixtyPixelsWhileTheFingerIsDown) {
    struct Case {
        const char* script;
        bool swaps;
    };
    const Case cases[] = {
        {"1 touch down 200 500\n2 touch move 260 500", false},
        {"1 touch down 200 500\n2 touch move 140 500", false},
        {"1 touch down 200 500\n2 touch move 261 500", true},
        {"1 touch down 200 500\n2 touch move 139 500", true},
        {"1 touch down 200 500\n2 touch move 270 300", true},  // diagonal: only x counts
        {"1 mouse down 200 500\n2 mouse move 261 500", true},
    };
    for (const Case& c : cases) {
        RestartEngine();
        ShopManager::UnlockSkin(Skin::Olvanet);
        Build({{"Lumeko", Skin::Lumeko}, {"Olvanet", Skin::Olvanet}});
        Step();
        Play(c.script);
        Step(3);
        EXPECT_EQ(Carousel().IsSwapping(), c.swaps) << c.script;
    }
}

// The drag covers 300 pixels in 200 frames, 1.5 a frame, so it passes 60 after about 40 frames and
// then goes on for four times that distance. The third row is owned too, so a second swap in the
// same drag would lead beyond index 1.
TEST_F(InteractionCarousel, ALongDragSwapsOnceAndTheRowIsStoredAtTheEnd) {
    ShopManager::UnlockSkin(Skin::Olvanet);
    Build({{"Lumeko", Skin::Lumeko}, {"Olvanet", Skin::Olvanet}, {"Third", Skin::Lumeko}});
    Step();
    GameObject* before = Carousel().CurrentInstance();
    Play("1 swipe 100 500 400 500 frames=200");
    // By now the finger has moved about 150 pixels, far past the threshold, so the swap has been
    // triggered.
    Step(100);
    EXPECT_EQ(Carousel().CurrentIndex(), 0) << "the index changes only at the end";
    Step(110);
    EXPECT_FALSE(Carousel().IsSwapping());
    EXPECT_EQ(Carousel().CurrentIndex(), 1);
    EXPECT_EQ(engine::Prefs::GetInt("CharacterIndex", -1), 1);
    EXPECT_TRUE(
        log.Has(engine::LogLevel::Info, "CharacterSwitcher: 切换到 Olvanet (saved index=1)"));

    GameObject* model = Carousel().CurrentInstance();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Name(), "Olvanet") << "no copy suffix";
    EXPECT_NE(model, before);
    // Find does not return the template either, although it has the same name.
    EXPECT_EQ(E().Find("Lumeko"), nullptr) << "the outgoing model is gone";
    EXPECT_NEAR(model->transform.Position().x, 0, 1e-4f) << "back at the centre";
    EXPECT_NEAR(model->transform.Euler().y, 180, 1e-3f) << "facing the camera again";
}

// The templates carry no audio source, tap handler or player input, so the ones found on the shown
// model were added by the carousel.
TEST_F(InteractionCarousel, ShownModelsAreFittedForTapsOnLayerThree) {
    ShopManager::UnlockSkin(Skin::Olvanet);
    Build({{"Lumeko", Skin::Lumeko}, {"Olvanet", Skin::Olvanet}});
    Step();
    E().Find("Lumeko")->Get<engine::AudioSource>()->SetMute(true);  // as the sound toggle does
    Carousel().SwapToNext();
    FinishSwap();
    GameObject* model = Carousel().CurrentInstance();
    ASSERT_NE(model, nullptr);
    auto* source = model->Get<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->playOnStart);
    EXPECT_FALSE(source->mute) << "a new voice keeps its own state until the next toggle";
    auto* taps = model->Get<MouseClickAtInterface>();
    ASSERT_NE(taps, nullptr);
    EXPECT_EQ(taps->hey, Carousel().hey);
    auto* input = model->Get<engine::PlayerInput>();
    ASSERT_NE(input, nullptr);
    // Asking for the actions again must give the same ones that the model received.
    EXPECT_EQ(input->actions, scenes::PlayerActions(E()));
    EXPECT_EQ(input->defaultMap, "PlayerAction");
    EXPECT_EQ(model->transform.Find("Head")->Owner().Layer(), 3);
    EXPECT_EQ(model->Layer(), 0) << "the root keeps its layer";
    EXPECT_FALSE(model->Get<engine::Animator>()->applyRootMotion);
}

// Olvanet is not unlocked here, so row 1 is passed over. Forward from 0 leads to 2, and forward
// from 2 wraps to 0; going backward, 0 wraps to 2 and 2 skips down to 0.
TEST_F(InteractionCarousel, OnlyOwnedRowsAreVisitedAndTheSearchWraps) {
    struct Case {
        int from;
        int direction;
        int to;  // -1: no swap
    };
    for (const Case& c : {Case{0, +1, 2}, Case{2, +1, 0}, Case{0, -1, 2}, Case{2, -1, 0}}) {
        RestartEngine();
        engine::Prefs::SetInt("CharacterIndex", c.from);
        Build({{"Lumeko", Skin::Lumeko}, {"Olvanet", Skin::Olvanet}, {"Third", Skin::Lumeko}});
        Step();
        // Confirms that the stored row was restored; otherwise the search would start from the
        // wrong place and its result would mean nothing.
        ASSERT_EQ(Carousel().CurrentIndex(), c.from);
        c.direction > 0 ? Carousel().SwapToNext() : Carousel().SwapToPrev();
        FinishSwap();
        EXPECT_EQ(Carousel().CurrentIndex(), c.to) << c.from << " " << c.direction;
    }
    // Two rows with the second not owned: nowhere to go either way.
    RestartEngine();
    Build({{"Lumeko", Skin::Lumeko}, {"Olvanet", Skin::Olvanet}});
    Step();
    for (const char* swipe : {"1 swipe 100 500 300 500", "1 swipe 300 500 100 500"}) {
        Play(swipe);
        Step(3);
        EXPECT_FALSE(Carousel().IsSwapping()) << swipe;
        // Lets the rest of this swipe play out before the next script begins.
        Step(10);
    }
    EXPECT_EQ(Carousel().CurrentIndex(), 0);
}

// With no placeholder and no template there is nothing to show, so the carousel holds a null
// model. Both a swipe and a direct SwapTo call must cope with that and start nothing.
TEST_F(InteractionCarousel, WithoutAModelItWarnsAndSwipesDoNothing) {
    ShopManager::UnlockSkin(Skin::Olvanet);
    Build({{nullptr, Skin::Lumeko}, {nullptr, Skin::Olvanet}}, false);
    Step();
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "CharacterSwitcher: 未找到初始角色"));
    Play("1 swipe 100 500 300 500");
    Step(10);
    Carousel().SwapTo(1);
    EXPECT_FALSE(Carousel().IsSwapping());
    EXPECT_EQ(Carousel().CurrentInstance(), nullptr);
}

// The empty row is owned, so the search accepts it and the missing template comes to light during
// the swap. The carousel must then end the swap and keep both the model object and the index it
// had.
TEST_F(InteractionCarousel, ARowWithoutTemplateEndsTheSwapWithAnError) {
    Build({{"Lumeko", Skin::Lumeko}, {nullptr, Skin::Lumeko}});
    Step();
    GameObject* model = Carousel().CurrentInstance();
    Carousel().SwapToNext();
    FinishSwap();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "CharacterSwitcher: 索引 1 的预制体为空"));
    EXPECT_FALSE(Carousel().IsSwapping());
    EXPECT_EQ(Carousel().CurrentInstance(), model);
    EXPECT_EQ(Carousel().CurrentIndex(), 0);
}

TEST_F(InteractionCarousel, PressesOnTheShownMenuAreTheMenusOwn) {
    LoadRealScene(scenes::HOME);
    ShopManager::UnlockSkin(Skin::Olvanet);
    Step();
    // Drags from the centre of the object's screen rectangle 100 pixels to the right, beyond the
    // 60 needed for a swap. A failed ASSERT leaves only this lambda, not the test around it.
    auto dragFrom = [&](const char* path) {
        engine::GameObject* from = E().FindPath(path);
        ASSERT_NE(from, nullptr) << path;
        const engine::Vec2 p = engine::UiRect::ScreenRectOf(*from).Center();
        Play("1 touch down " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n3 touch move " +
             std::to_string(p.x + 100) + " " + std::to_string(p.y) + "\n4 touch up " +
             std::to_string(p.x + 100) + " " + std::to_string(p.y));
        // The script's last event is on frame 4, so five steps cover it.
        Step(5);
    };
    ShowMenu();
    dragFrom("Canvas/MenuPanel/VLayout/EasyBtn");
    EXPECT_FALSE(Carousel().IsSwapping());
    Menu().HideUI();
    // Gives the menu time to finish hiding before the next press.
    Simulate(0.7);
    dragFrom("Canvas/BGMButton");
    EXPECT_TRUE(Carousel().IsSwapping()) << "with the menu hidden any press counts";
    // A run started mid-swap takes the row from before it.
    Menu().OnStartParkour();
    // The swap towards row 1 is still running and the index changes only at its end, so 0 is
    // stored for the run.
    EXPECT_EQ(engine::Prefs::GetInt("SelectedCharacter", -1), 0);
}

}  // namespace
