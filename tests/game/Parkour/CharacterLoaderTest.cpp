// The chosen character replaces the runner's default model at the run's first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IntroFixture.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/PlayerInput.h"
#include "engine/prefs/Prefs.h"
#include "game/Parkour/ParkourCharacterLoader.h"
#include "game/scenes/PlayerActions.h"

namespace {

using engine::LogLevel;

// The constructor builds the scene without running a frame, so a test can still change the stored
// choice, the tag or the input before its Step runs the loader's first frame. Build also refills
// the pointers below, which is needed after RestartEngine because the old objects are gone.
class CharacterLoaderTest : public testsupport::SceneTestContext {
protected:
    CharacterLoaderTest() { Build(); }

    /// The loader (with the roster) and a switched-off intro on one object, then a runner
    /// carrying a copy of row 0 named "Lumeko" and an input component without actions.
    void Build() {
        engine::GameObject* holder = E().CreateObject("RunDirector");
        loader = holder->Add<ParkourCharacterLoader>();
        for (engine::GameObject* t : scenes::CharacterTemplates(E(), scenes::CharacterUse::Run)) {
            loader->characterPrefabs.emplace_back(t);
        }
        intro = holder->Add<IntroDirector>();
        intro->SetEnabled(false);  // so only the loader writes its field

        runnerObject = E().CreateObject("Player");
        runnerObject->SetTag("Player");
        // The default model is itself a copy of row 0, so it needs a name of its own to be told
        // from a copy that the loader makes.
        defaultModel = E().Instantiate(*loader->characterPrefabs[0], &runnerObject->transform);
        defaultModel->SetName("Lumeko");
        runner = runnerObject->Add<PlayerController>();
        input = runnerObject->Add<engine::PlayerInput>();
        scenes::PlayerActions(E());
    }

    std::vector<std::string> ModelNames() const {
        std::vector<std::string> names;
        for (engine::Transform* child : runnerObject->transform.Children()) {
            names.push_back(child->Owner().Name());
        }
        return names;
    }
    // Takes the first child without checking; the tests compare ModelNames first, which shows that
    // there is exactly one.
    engine::GameObject* OnlyModel() const { return &runnerObject->transform.Child(0)->Owner(); }

    ParkourCharacterLoader* loader = nullptr;
    IntroDirector* intro = nullptr;
    engine::GameObject* runnerObject = nullptr;
    engine::GameObject* defaultModel = nullptr;
    PlayerController* runner = nullptr;
    engine::PlayerInput* input = nullptr;
};

TEST_F(CharacterLoaderTest, EachStoredRowReplacesTheDefaultModel) {
    const auto& names = scenes::RosterNames();
    for (int row = 0; row < static_cast<int>(names.size()); ++row) {
        SCOPED_TRACE(names[row]);
        // Each row gets a fresh engine and scene, since the loader makes its choice in the first
        // frame. Row 0 is covered too: there a new copy of the same template takes the default's
        // place.
        RestartEngine();
        Build();
        engine::Prefs::SetInt("SelectedCharacter", row);
        // Held by Ref so that its end can be seen; the plain pointer would not tell.
        engine::Ref<engine::GameObject> old = defaultModel;
        Step();
        EXPECT_FALSE(old) << "the default model is gone after the first frame";
        ASSERT_EQ(ModelNames(), std::vector<std::string>{names[row]}) << "named like its template";
        engine::GameObject* model = OnlyModel();
        EXPECT_EQ(model->transform.LocalPosition(), (engine::Vec3{0, 0, 0}));
        auto* animator = model->Get<engine::Animator>();
        EXPECT_EQ(runner->anim.Get(), animator);
        EXPECT_EQ(IntroDirectorProbe::PlayerAnimator(*intro).Get(), animator);
        EXPECT_EQ(input->actions, E().assets.Get<engine::InputActionAsset>("PlayerIA"));
        EXPECT_TRUE(log.Has(LogLevel::Info, "ParkourCharacterLoader: 加载 " +
                                                std::string(names[row]) +
                                                " (index=" + std::to_string(row) + ")"));
    }
}

TEST_F(CharacterLoaderTest, AnIndexOutsideTheRosterKeepsTheDefaultModel) {
    const int size = static_cast<int>(scenes::RosterNames().size());
    // Valid rows run from 0 to size - 1, so size is the first index past the end and -1 the one
    // just before the start.
    for (int index : {size, size + 5, -1}) {
        SCOPED_TRACE(index);
        RestartEngine();
        Build();
        engine::Prefs::SetInt("SelectedCharacter", index);
        Step(2);
        EXPECT_EQ(ModelNames(), std::vector<std::string>{"Lumeko"});
        EXPECT_EQ(OnlyModel(), defaultModel) << "not even a fresh copy";
        EXPECT_TRUE(log.Has(
            LogLevel::Warning,
            "ParkourCharacterLoader: 索引 " + std::to_string(index) + " 的预制体无效，使用默认"));
        EXPECT_FALSE(log.Has(LogLevel::Info, "ParkourCharacterLoader: 加载"));
        // With a bad index the loader does not hand out the action asset either, as it does after
        // a successful swap.
        EXPECT_EQ(input->actions, nullptr) << "the scene's input set-up stays";
    }
}

TEST_F(CharacterLoaderTest, TheIntrosAnimatorIsFilledOnlyWhenNeverSet) {
    // Already pointing at the default model's animator (the intro's first frame ran first):
    // left alone, though that model is about to go; the intro picks the copy up itself.
    engine::Animator* old = defaultModel->Get<engine::Animator>();
    IntroDirectorProbe::PlayerAnimator(*intro) = old;
    Step();
    // Raw gives the stored address even when the object is dead, so the two checks together say
    // that the reference is unchanged and now points at a destroyed animator. Set but missing is
    // not the same as never set, and only the latter is filled.
    EXPECT_EQ(IntroDirectorProbe::PlayerAnimator(*intro).Raw(), old);
    EXPECT_TRUE(IntroDirectorProbe::PlayerAnimator(*intro).IsMissing());
}

TEST_F(CharacterLoaderTest, AnActionAssetAlreadyThereIsKept) {
    auto own = std::make_shared<engine::InputActionAsset>();
    input->actions = own;
    Step();
    // Only an empty field is filled with the shared asset.
    EXPECT_EQ(input->actions, own);
}

TEST_F(CharacterLoaderTest, WithoutARunnerNothingIsTouched) {
    // The object keeps its PlayerController and loses just the tag, which is what the loader finds
    // the runner by.
    runnerObject->SetTag("Untagged");
    Step();
    EXPECT_TRUE(log.Has(LogLevel::Error, "Player not found"));
    EXPECT_EQ(ModelNames(), std::vector<std::string>{"Lumeko"});
}

}  // namespace
