/*
 * Checks a sound button that keeps its on/off state in the preferences, tints its image and mutes
 * the scene's audio sources. The toggle takes up the stored choice in the first step after it is
 * built, so a stored value has to be in place before that step. From then on a click or a Toggle
 * call takes effect at once, without another step.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/Interaction/BGMToggle.h"
#include "support/SceneTestContext.h"

namespace {

class InteractionSound : public testsupport::SceneTestContext {
protected:
    engine::AudioSource* AddSource(const char* name) {
        auto* source = E().CreateObject(name)->Add<engine::AudioSource>();
        source->clip = engine::AudioClip::Tone(name, 440, 1);
        source->loop = true;
        return source;
    }
    void BuildToggle() {
        engine::GameObject* go = E().CreateObject("BGMButton");
        image = go->Add<engine::Image>();
        button = go->Add<engine::Button>();
        toggle = go->Add<BGMToggle>();
    }
    engine::Image* image = nullptr;
    engine::Button* button = nullptr;
    BGMToggle* toggle = nullptr;
};

const engine::Color GREEN{0, 1, 0, 1};
const engine::Color WHITE{1, 1, 1, 1};

TEST_F(InteractionSound, TheStoredChoiceTintsTheButtonAndMutesTheScene) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // Only 1 means on: a stored 2 counts as off, while a missing key counts as on. The missing-key
    // row runs first, before a click has written the key.
    for (const Case& c :
         {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        RestartEngine();
        if (c.stored) engine::Prefs::SetInt("BGM_On", *c.stored);
        engine::AudioSource* music = AddSource("Music");
        BuildToggle();
        Step();
        EXPECT_EQ(toggle->IsOn(), c.on) << c.stored.value_or(-1);
        EXPECT_EQ(image->color, c.on ? GREEN : WHITE);
        EXPECT_EQ(music->mute, !c.on);

        button->Click();
        // The fallback of -1 matches neither state, so a missing write cannot pass.
        EXPECT_EQ(engine::Prefs::GetInt("BGM_On", -1), c.on ? 0 : 1) << "stored at once";
        EXPECT_EQ(image->color, c.on ? WHITE : GREEN);
        EXPECT_EQ(music->mute, c.on);
    }
}

TEST_F(InteractionSound, OnlySourcesActiveAtTheToggleChange) {
    engine::AudioSource* music = AddSource("Music");
    engine::AudioSource* asleep = AddSource("Asleep");
    asleep->Owner().SetActive(false);
    BuildToggle();
    Step();
    // Nothing is stored, so the sound starts on and this call turns it off.
    toggle->Toggle();
    EXPECT_TRUE(music->mute);
    EXPECT_FALSE(asleep->mute) << "inactive at the toggle";

    // Created while the sound is off, yet it plays unmuted until a toggle to off reaches it.
    engine::AudioSource* later = AddSource("Later");
    Step();
    EXPECT_FALSE(later->mute) << "keeps its own state until the next toggle";
    toggle->Toggle();
    EXPECT_FALSE(music->mute);
    toggle->Toggle();
    EXPECT_TRUE(later->mute);
}

}  // namespace
