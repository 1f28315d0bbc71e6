/*
 * Checks how input action files are read: JSON text becomes an asset of maps, each holding actions
 * and the bindings that tie a control path to an action. The tests take that data through parsing,
 * lookup, error messages and registration with the engine's assets, then check how a path string
 * turns into a control. FromJson reports a failure through its error string, while LoadFile and
 * Register write it to the log, so their tests capture the log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputControl.h"
#include "support/SceneTestContext.h"

using engine::InputActionAsset;
using engine::InputControl;
using engine::InputControlKind;
using engine::Key;
using engine::MouseButton;

namespace {

// Adjacent string literals are joined, so PARKOUR_ASSET_DIR has to be defined as a quoted string.
const char* const PLAYER_ACTIONS = PARKOUR_ASSET_DIR "/InputActions/PlayerIA.inputactions";

struct ExpectedAction {
    std::string name, id;
};
struct ExpectedBinding {
    std::string path, action, id;
};

TEST(InputActionAssetTest, PlayerActionsFileHasTheGamesActionsAndBindingsInOrder) {
    // Created before the load so that anything logged during it is caught; the end of the test
    // expects nothing.
    testsupport::LogCapture log;
    auto asset = InputActionAsset::LoadFile(PLAYER_ACTIONS);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->name, "PlayerIA");
    ASSERT_EQ(asset->maps.size(), 1u);
    const InputActionAsset::Map& map = asset->maps[0];
    EXPECT_EQ(map.name, "PlayerAction");
    EXPECT_EQ(map.id, "742e4dca-da78-4295-8766-05fa6a8f9b74");

    const std::vector<ExpectedAction> actions = {
        {"Jump", "a0a465d8-806a-4703-8a2b-8164a535a7d5"},
        {"Slide", "549999c0-54f5-4b30-87b5-7d016039f1be"},
        {"Left", "fb81d302-e450-491c-a3f7-359cadca2c3b"},
        {"Right", "dec14242-e85e-4a46-81ca-86ba6c2e3d51"},
        {"Click", "4a2e8026-6661-4c00-b649-a143b5d1a7cd"},
    };
    // The sizes must match before the loop, since it indexes both lists with the same i. Comparing
    // by index also makes the order in the file part of the check.
    ASSERT_EQ(map.actions.size(), actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(map.actions[i].name, actions[i].name);
        EXPECT_EQ(map.actions[i].id, actions[i].id);
        EXPECT_EQ(map.actions[i].type, "Button");
    }

    const std::vector<ExpectedBinding> bindings = {
        {"<Keyboard>/w", "Jump", "8b21ee5f-ab20-4605-af57-2d630216d77f"},
        {"<Keyboard>/s", "Slide", "d90a07b5-c908-4895-9dd1-56d515f116ec"},
        {"<Keyboard>/a", "Left", "0ab52a29-1fba-4f5a-9bb2-aa43142c53be"},
        {"<Keyboard>/d", "Right", "22165b1c-6665-47c3-956e-8cc7642607f1"},
        {"<Mouse>/leftButton", "Click", "6397ac9e-54ab-4f14-8927-96cefb11a90b"},
        {"<Touchscreen>/primaryTouch/tap", "Click", "5b3c8204-5314-4f8c-9231-c1eaab588b8c"},
    };
    ASSERT_EQ(map.bindings.size(), bindings.size());
    for (size_t i = 0; i < bindings.size(); ++i) {
        EXPECT_EQ(map.bindings[i].path, bindings[i].path);
        EXPECT_EQ(map.bindings[i].action, bindings[i].action);
        EXPECT_EQ(map.bindings[i].id, bindings[i].id);
        // A binding works only if its path can be read as a control and its action exists in the
        // same map, so both links are followed here.
        EXPECT_TRUE(InputControl::FromPath(bindings[i].path)) << bindings[i].path;
        EXPECT_TRUE(map.FindAction(bindings[i].action)) << bindings[i].action;
    }
    EXPECT_TRUE(log.Lines().empty());
}

// Absent members become empty strings and are not refused: here the asset has no name, and Back
// and the binding have no id. Lookups return pointers into the map's own list, which is why
// addresses are compared.
TEST(InputActionAssetTest, MissingMembersAreEmptyAndLookupsGoByNameOrId) {
    std::string error;
    auto asset = InputActionAsset::FromJson(
        R"({"maps":[{"name":"Menu","actions":[{"name":"Go","id":"g-1"},{"name":"Back"}],
            "bindings":[{"path":"<Keyboard>/space","action":"Go"}]}]})",
        error);
    ASSERT_TRUE(asset) << error;
    EXPECT_EQ(asset->name, "");
    ASSERT_NE(asset->FindMap("Menu"), nullptr);
    EXPECT_EQ(asset->FindMap("PlayerAction"), nullptr);
    const InputActionAsset::Map& map = *asset->FindMap("Menu");
    EXPECT_EQ(map.FindAction("Go"), &map.actions[0]);
    EXPECT_EQ(map.FindAction("g-1"), &map.actions[0]);
    EXPECT_EQ(map.FindAction("Back"), &map.actions[1]);
    EXPECT_EQ(map.FindAction(""), nullptr);  // an action without id is not found by ""
    EXPECT_EQ(map.bindings[0].id, "");
}

// A text that must be refused and a part of the message it must produce.
struct BadJson {
    std::string text;
    std::string fragment;
};

TEST(InputActionAssetTest, RejectsMalformedJsonWithAReason) {
    // A member may be absent, but one of the wrong type is refused with the path to it, counting
    // from 0. In the case with two maps the first is an empty object and passes, so the error
    // names maps[1].bindings[0]. The byte 0xff fails earlier, as JSON, because it is not valid
    // UTF-8.
    const std::vector<BadJson> cases = {
        {"", "not valid JSON"},
        {"{", "not valid JSON"},
        {"actions: none", "not valid JSON"},
        {"{\"name\": \"\xff\"}", "not valid JSON"},
        {"[]", "top level is not an object"},
        {R"({"name": true})", "asset.name is not a string"},
        {R"({"maps": 3})", "asset.maps is not an array"},
        {R"({"maps": [1]})", "maps[0] is not an object"},
        {R"({"maps": [{"actions": {}}]})", "maps[0].actions is not an array"},
        {R"({"maps": [{"actions": [{"name": 5}]}]})", "maps[0].actions[0].name is not a string"},
        {R"({"maps": [{}, {"bindings": ["w"]}]})", "maps[1].bindings[0] is not an object"},
        {R"({"maps": [{"bindings": [{"path": ["<Keyboard>/w"]}]}]})",
         "maps[0].bindings[0].path is not a string"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputActionAsset::FromJson(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(InputActionAssetTest, FileFailuresAreLoggedWithTheFileName) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    const auto broken = dir.Path() / "Broken.inputactions";
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // it is loaded.
    std::ofstream(broken) << R"({"maps": 3})";

    EXPECT_EQ(InputActionAsset::LoadFile(dir.Path() / "Missing.inputactions"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Missing.inputactions"));
    EXPECT_EQ(InputActionAsset::LoadFile(broken), nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Broken.inputactions: asset.maps is not"));
}

// Register needs an engine whose assets can hold the result, so this runs in the scene context.
class RegisterInputActionsTest : public testsupport::SceneTestContext {};

TEST_F(RegisterInputActionsTest, KeepsTheAssetUnderItsNameOrLogsWhyNot) {
    EXPECT_TRUE(InputActionAsset::Register(E(), PLAYER_ACTIONS, "PlayerIA"));
    auto asset = E().assets.Get<InputActionAsset>("PlayerIA");
    ASSERT_TRUE(asset);
    EXPECT_NE(asset->FindMap("PlayerAction"), nullptr);

    // A failed load stores nothing, so Get gives null for that name and not an empty asset.
    EXPECT_FALSE(InputActionAsset::Register(E(), dataDir.Path() / "none.json", "Other"));
    EXPECT_EQ(E().assets.Get<InputActionAsset>("Other"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "none.json"));
}

// An empty control means that the path must be refused.
struct PathCase {
    std::string path;
    std::optional<InputControl> control;
};

// A control also has a mouse button field; Left is only a filler here, as it is for the tap below.
InputControl KeyControl(Key key) {
    return {InputControlKind::Key, key, MouseButton::Left};
}
InputControl ButtonControl(MouseButton b) {
    return {InputControlKind::MouseButton, Key::W, b};
}

// Letter case does not matter, so an uppercase W under a lowercase keyboard device still reads as
// Key::W. The whole path has to match, though: a part too many after the key, or a primaryTouch
// without its tap, gives no control.
TEST(InputControlTest, ReadsTheSupportedPathsOnly) {
    const InputControl tap{InputControlKind::Tap, Key::W, MouseButton::Left};
    const std::vector<PathCase> cases = {
        {"<Keyboard>/w", KeyControl(Key::W)},
        {"<Keyboard>/d", KeyControl(Key::D)},
        {"<Keyboard>/escape", KeyControl(Key::Escape)},
        {"<Keyboard>/space", KeyControl(Key::Space)},
        {"<Keyboard>/enter", KeyControl(Key::Enter)},
        {"<keyboard>/W", KeyControl(Key::W)},
        {"<Mouse>/leftButton", ButtonControl(MouseButton::Left)},
        {"<Mouse>/rightButton", ButtonControl(MouseButton::Right)},
        {"<Touchscreen>/primaryTouch/tap", tap},
        {"<Keyboard>/q", std::nullopt},
        {"<Keyboard>/", std::nullopt},
        {"<Keyboard>/w/extra", std::nullopt},
        {"Keyboard/w", std::nullopt},
        {"<Mouse>/scroll", std::nullopt},
        {"<Touchscreen>/primaryTouch", std::nullopt},
        {"<Gamepad>/buttonSouth", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputControl::FromPath(c.path), c.control) << c.path;
    }
}

}  // namespace
