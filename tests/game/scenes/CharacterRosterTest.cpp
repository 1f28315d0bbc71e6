// The one character list both scenes build their models from.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "game/scenes/CharacterRoster.h"
#include "support/SceneTestContext.h"

namespace {

using scenes::CharacterUse;

class CharacterRosterTest : public testsupport::SceneTestContext {};

TEST_F(CharacterRosterTest, EveryRowIsAModelWithItsAnimatorAndTappableParts) {
    ASSERT_GE(scenes::RosterNames().size(), 2u);
    // The first two names are pinned by position because the stored character choice is a row
    // number: 0 runs Lumeko and 1 runs Olvanet.
    EXPECT_STREQ(scenes::RosterNames()[0], "Lumeko");
    EXPECT_STREQ(scenes::RosterNames()[1], "Olvanet");
    for (CharacterUse use : {CharacterUse::Run, CharacterUse::Home}) {
        const auto& templates = scenes::CharacterTemplates(E(), use);
        ASSERT_EQ(templates.size(), scenes::RosterNames().size());
        EXPECT_EQ(&templates, &scenes::CharacterTemplates(E(), use)) << "built once";
        for (size_t row = 0; row < templates.size(); ++row) {
            const engine::GameObject& model = *templates[row];
            SCOPED_TRACE(model.Name());
            EXPECT_EQ(model.Name(), scenes::RosterNames()[row]);
            const auto* animator = model.Get<engine::Animator>();
            ASSERT_NE(animator, nullptr);
            const auto& controller = *animator->controller;
            EXPECT_EQ(controller.defaultState, "Idle");
            // The two uses need different states, with only Idle and Kick in both lists; a state
            // missing from one use's controller fails for that use alone.
            for (const char* state :
                 use == CharacterUse::Run
                     ? std::vector<const char*>{"Idle", "Run", "Jump", "Slide", "Kick", "Death"}
                     : std::vector<const char*>{"Idle", "Smile", "Kick", "Crying"}) {
                EXPECT_NE(controller.FindState(state), nullptr) << state;
            }
            for (const char* tag : {"Head", "Body"}) {
                bool found = false;
                for (auto* box : model.GetAllInChildren<engine::BoxCollider>(true)) {
                    // The tag must be on the very object that holds the box, and a trigger box
                    // does not count. One match is enough for each tag, wherever it sits in the
                    // model.
                    found |= box->Owner().HasTag(tag) && !box->isTrigger;
                }
                EXPECT_TRUE(found) << tag;
            }
        }
    }
}

TEST_F(CharacterRosterTest, ACopyIsNamedAfterItsRow) {
    engine::GameObject* copy =
        E().Instantiate(*scenes::CharacterTemplates(E(), CharacterUse::Run)[1]);
    EXPECT_EQ(copy->Name(), "Olvanet (Copy)");
    // The copy gets one frame before its state is read; by then it must be in the controller's
    // default state.
    E().Frame(1.0 / 144);
    EXPECT_TRUE(copy->Get<engine::Animator>()->IsInState("Idle"));
}

}  // namespace
