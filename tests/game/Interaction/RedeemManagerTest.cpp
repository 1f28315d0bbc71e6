/*
 * Checks redeeming codes from the typed text to the saved reward, in a scene holding little more
 * than the input field and its button. Build scripts the configuration and creates the manager,
 * simulated time lets the services start and the configuration arrive, and Press acts as the
 * player. The answer to a press depends on that progress, so the time simulated between Build and
 * Press is part of each case. The last test calls the parser directly.
 */
#include <gtest/gtest.h>

#include <climits>

#include "CloudGameFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiRect.h"
#include "game/Interaction/RedeemManager.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/LeaderboardUi.h"

using engine::LogLevel;
using engine::Prefs;
using engine::cloud::CloudCall;
using engine::cloud::ScriptedReply;

namespace {

// Six entries give four codes: HALF is dropped for its fraction, and " twice " normalises to the
// same key as TWICE, where the later value 30 replaces 1. The zero and negative entries count as
// codes but are refused when pressed.
constexpr const char* CODES =
    R"({"codes": [{"key": "GIFT100", "value": 100}, {"key": "zero", "value": 0},
                  {"key": "MINUS", "value": -5}, {"key": "TWICE", "value": 1},
                  {"key": " twice ", "value": 30}, {"key": "HALF", "value": 2.5}]})";

const engine::Color YELLOW{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
const engine::Color ORANGE{1, 0.5f, 0.2f, 1};
const engine::Color GREEN{0, 1, 0, 1};
const engine::Color RED{1, 0, 0, 1};

/// A home screen with just the redeem field, as the scene data lays it out.
class RedeemManagerTest : public CloudGameFixture {
protected:
    // A larger configLatency leaves time to press before the configuration arrives. Values that a
    // test changes after Build, but before it simulates any time, are the ones the manager
    // receives.
    void Build(int configLatency = 0) {
        scripted->config.values["redeem_codes"] = CODES;
        scripted->Script(CloudCall::FetchConfig, ScriptedReply::Ok(configLatency));
        engine::Transform& canvas = engine::MakeCanvas(E())->transform;
        field = engine::UiObject(E(), "CodeInput", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                 {300, 60})
                    ->Add<engine::InputField>();
        button = engine::UiObject(E(), "RedeemBtn", canvas, {0.5f, 0.4f}, {0.5f, 0.5f}, {0, 0},
                                  {200, 60})
                     ->Add<engine::Button>();
        scenes::BuildRedeemManager(E());
        manager = RedeemManager::Instance.Get();
    }
    /// Types `code` and presses the button; returns the newest message and its colour.
    std::pair<std::string, engine::Color> Press(const std::string& code) {
        field->SetText(code);
        button->Click();
        auto messages = LabelsNamed("FloatMsg");
        // No label means the click reached no handler, which is how a button that was never wired
        // shows itself.
        if (messages.empty()) return {"(none)", {}};
        return {messages.back()->Text(), messages.back()->color};
    }

    engine::InputField* field = nullptr;
    engine::Button* button = nullptr;
    RedeemManager* manager = nullptr;
};

TEST_F(RedeemManagerTest, EveryOutcomeHasItsMessageAndColour) {
    ShopManager::SetStoneCount(10);
    Build(60);
    Simulate(0.25);
    EXPECT_EQ(Press("  ").first, "配置加载中...") << "before the config, even when blank";
    Simulate(0.5);
    ASSERT_TRUE(manager->configReady);
    EXPECT_TRUE(log.Has(LogLevel::Info, "Remote Config loaded: 4 redeem codes"))
        << "the duplicate counts once, the non-integer value not at all";
    // The cases run in order on one store, so each stone count builds on the last: 10, then 110
    // after GIFT100, then 140 after "twice". The second GIFT100 is refused although it is typed
    // differently, because both forms normalise to one key.
    struct Case {
        std::string typed;
        std::string message;
        engine::Color color;
        int stones;
    } cases[] = {
        {" \t", "请输入兑换码", YELLOW, 10},
        {"  gift100 ", "兑换成功! +100", GREEN, 110},
        {"GIFT100", "已被用过", ORANGE, 110},
        {"NOPE", "无效兑换码", RED, 110},
        {"zero", "无效兑换码", RED, 110},
        {"minus", "无效兑换码", RED, 110},
        {"half", "无效兑换码", RED, 110},  // not a whole number: not a reward
        {"twice", "兑换成功! +30", GREEN, 140},
        {std::string(65, 'A'), "无效兑换码", RED, 140},
        {"GI\x01"
         "FT",
         "无效兑换码", RED, 140},
    };
    for (const Case& c : cases) {
        const auto [message, color] = Press(c.typed);
        EXPECT_EQ(message, c.message) << c.typed;
        EXPECT_EQ(color, c.color) << c.typed;
        EXPECT_EQ(ShopManager::StoneCount(), c.stones) << c.typed;
        const bool paid = c.message.rfind("兑换成功", 0) == 0;
        EXPECT_EQ(field->Text().empty(), paid) << "only a success clears the field: " << c.typed;
    }
    EXPECT_EQ(Prefs::GetInt("Redeem_Used_GIFT100"), 1) << "marked in normalised form";
    EXPECT_FALSE(Prefs::HasKey("Redeem_Used_ZERO"));
    EXPECT_FALSE(Prefs::HasKey("Redeem_Used_" + std::string(65, 'A')));
}

TEST_F(RedeemManagerTest, AUsedCodeStaysUsedAfterARestartAndAConfigChange) {
    Build();
    Simulate(0.3);
    Press("GIFT100");
    Restart();
    Build();
    // The code is gone from the new configuration, yet the answer is "already used" and not
    // "invalid", so the used mark is checked before the code is looked up. The test does not save,
    // so the redemption must have.
    scripted->config.values["redeem_codes"] = R"({"codes": []})";
    Simulate(0.3);
    EXPECT_EQ(Press("gift100").first, "已被用过");
    EXPECT_EQ(ShopManager::StoneCount(), 100);
}

TEST_F(RedeemManagerTest, ARewardSaturatesTheStoneCount) {
    // Only 10 below the maximum, so adding 100 would overflow an int. The count stops at INT_MAX
    // while the message still names the full reward.
    ShopManager::SetStoneCount(INT_MAX - 10);
    Build();
    Simulate(0.3);
    EXPECT_EQ(Press("GIFT100").first, "兑换成功! +100");
    EXPECT_EQ(ShopManager::StoneCount(), INT_MAX);
    Restart();
    EXPECT_EQ(ShopManager::StoneCount(), INT_MAX) << "pay-out and mark saved together";
    EXPECT_EQ(Prefs::GetInt("Redeem_Used_GIFT100"), 1);
}

TEST_F(RedeemManagerTest, MessagesRiseAndFadeEachOnItsOwnClock) {
    Build();
    Simulate(0.3);
    Press("x");
    Simulate(0.5);
    Press("y");
    Press("z");
    auto messages = LabelsNamed("FloatMsg");
    ASSERT_EQ(messages.size(), 3u);
    auto* first = messages[0]->Get<engine::UiRect>();
    EXPECT_GT(first->anchoredPosition.y, -80);
    EXPECT_FLOAT_EQ(messages[0]->color.a, 1) << "the fade waits 0.6 s";
    EXPECT_FLOAT_EQ(messages[2]->Get<engine::UiRect>()->anchoredPosition.y, -80);
    Simulate(0.95);  // 1.45 s after the first: it is gone, the others are not
    EXPECT_EQ(LabelsNamed("FloatMsg").size(), 2u);
    // The other two messages were made at 0.5 s and were 0.95 s old at the last check. This brings
    // them to 1.45 s, the age at which the first was already gone.
    Simulate(0.5);
    EXPECT_EQ(LabelsNamed("FloatMsg").size(), 0u);
}

TEST_F(RedeemManagerTest, TheStartGoesOnWithTheInitialisationAndLeavesItsFailureUnread) {
    scripted->Script(CloudCall::Initialize, ScriptedReply::Ok(3));
    Build();
    engine::cloud::CloudServices& cloud = E().Get<engine::cloud::CloudServices>();
    int frames = 0;
    // Before each frame the services are not up yet, so no configuration request may have been
    // made. The limit of 10 frames ends the loop if initialisation does not finish.
    for (; frames < 10 && cloud.State() != engine::cloud::InitState::Initialized; ++frames) {
        EXPECT_EQ(Count(CloudCall::FetchConfig), 0u);
        Step();
    }
    ASSERT_EQ(cloud.State(), engine::cloud::InitState::Initialized);
    EXPECT_EQ(Count(CloudCall::FetchConfig), 1u) << "asked in the frame the services came up";

    Restart();
    scripted->Script(CloudCall::Initialize, ScriptedReply::Fail("NoNetwork", "offline"));
    Build();
    Step(3);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Unobserved task failure: NoNetwork - offline"))
        << "the failure is not the redeem field's to catch";
}

TEST_F(RedeemManagerTest, WithoutServicesOrConfigurationPressesSayWhy) {
    scripted->Script(CloudCall::Initialize, ScriptedReply::Fail("NoNetwork", "offline"));
    Build();
    Simulate(0.5);
    EXPECT_EQ(Count(CloudCall::FetchConfig), 0u);
    EXPECT_EQ(Press("GIFT100").first, "(none)") << "never wired";

    Restart();
    Build();
    // An empty value leaves the manager waiting, so a press still says that the configuration is
    // loading. Unparsable text, tried next, ends the wait with no codes, so the same press is
    // answered as invalid.
    scripted->config.values.clear();
    Simulate(0.3);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Remote Config key 'redeem_codes' is empty"));
    EXPECT_EQ(Press("GIFT100").first, "配置加载中...");

    Restart();
    Build();
    scripted->config.values["redeem_codes"] = "not json";
    Simulate(0.3);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Redeem parse: "));
    EXPECT_EQ(Press("GIFT100").first, "无效兑换码");
}

TEST_F(RedeemManagerTest, UntrustedConfigurationIsBounded) {
    using R = RedeemManager;
    R::RedeemData data;
    std::string error;
    EXPECT_EQ(R::ParseRedeemData(std::string(R::MAX_CONFIG_BYTES + 1, ' '), data, error),
              R::ParseResult::Unreadable);
    std::string many = R"({"codes": [)";
    // Makes 1005 distinct keys, C0 to C1004, so that the list passes MAX_CODES. The parser keeps
    // the first part and reports Partial.
    for (int i = 0; i < 1005; ++i)
        many +=
            (i ? "," : "") + std::string(R"({"key":"C)") + std::to_string(i) + R"(","value":1})";
    many += "]}";
    EXPECT_EQ(R::ParseRedeemData(many, data, error), R::ParseResult::Partial);
    EXPECT_EQ(data.codes.size(), R::MAX_CODES);
    EXPECT_EQ(R::ParseRedeemData(R"({"codes": [{"key":"A","value":1}, {"value":2},
                                  {"key":"B","value":3}]})",
                                 data, error),
              R::ParseResult::Partial);
    ASSERT_EQ(data.codes.size(), 1u) << "what came before the broken element stays";
    // An unusable value is handled more mildly than a missing key: 4294967296 is 2^32 and does not
    // fit an int, so A alone is skipped and reading goes on. The lowest int, -2147483648, still
    // fits, so B is kept.
    EXPECT_EQ(R::ParseRedeemData(R"({"codes": [{"key":"A","value":4294967296},
                                  {"key":"B","value":-2147483648}]})",
                                 data, error),
              R::ParseResult::Ok);
    ASSERT_EQ(data.codes.size(), 1u);
    EXPECT_EQ(data.codes[0].key, "B");
    EXPECT_EQ(R::Normalise("  ab-Ç9 "), "AB-Ç9") << "ASCII only is upper-cased";
}

}  // namespace
