/*
 * Loads the table of codes from the remote configuration and checks what the player types against
 * it. Two things run side by side after the cloud start: the fetch, whose listener fills
 * codeRewards and sets configReady, and a short wait before the button is wired. TryRedeem tests
 * configReady because a click can come before the fetch does. Configured and typed codes both pass
 * through Normalise, so they meet as equal keys.
 */
#include "game/Interaction/RedeemManager.h"

#include <algorithm>
#include <climits>

#include "engine/cloud/wire/CloudText.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/Parkour/ShopManager.h"

using engine::Log;
using engine::Prefs;

namespace {

const engine::Color YELLOW{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
const engine::Color ORANGE{1, 0.5f, 0.2f, 1};
const engine::Color GREEN{0, 1, 0, 1};
const engine::Color RED{1, 0, 0, 1};

}  // namespace

void RedeemManager::OnCreated() {
    Instance = this;
}

void RedeemManager::OnFirstFrame() {
    StartRoutine(StartSequence());
}

engine::Routine RedeemManager::StartSequence() {
    engine::cloud::CloudServices& cloud = GetEngine().Get<engine::cloud::CloudServices>();
    engine::Task<void> init = cloud.Initialize();
    // A failed start is not ours to catch: the task logs it if nobody else looks at it.
    co_await init.Settled();
    // Without the services there is no table to fetch, so the sequence ends before the button is
    // wired.
    if (!init.IsSucceeded()) co_return;
    engine::Ref<RedeemManager> self(this);
    // The listener is added before the fetch is started so that its completion cannot be missed;
    // the handle is kept for OnDestroyed to remove it.
    configHandle = cloud.AddFetchCompleted([self](const engine::cloud::FetchResponse& response) {
        if (RedeemManager* m = self.Get()) m->OnConfig(response);
    });
    cloud.FetchConfigs({}, {});  // an empty UserAttr and AppAttr: no attributes to send
    co_await engine::WaitSeconds(WIRE_DELAY);
    WireUI();
}

void RedeemManager::OnDestroyed() {
    // Zero means no listener was ever added, as when the start failed or is still pending.
    if (configHandle == 0) return;
    if (auto* cloud = GetEngine().Find<engine::cloud::CloudServices>()) {
        cloud->RemoveFetchCompleted(configHandle);
    }
    configHandle = 0;
}

void RedeemManager::OnConfig(const engine::cloud::FetchResponse&) {
    const std::string text = GetEngine().Get<engine::cloud::CloudServices>().GetString(RC_KEY, "");
    if (text.empty()) {
        // An empty value leaves the table and configReady as an earlier fetch set them.
        Log::Warning("Remote Config key 'redeem_codes' is empty");
        return;
    }
    Parse(text);
    configReady = true;
    Log::Info("Remote Config loaded: " + std::to_string(codeRewards.size()) + " redeem codes");
}

void RedeemManager::Parse(const std::string& json) {
    RedeemData data;
    std::string error;
    const ParseResult result = ParseRedeemData(json, data, error);
    if (result == ParseResult::Unreadable) {
        Log::Warning("Redeem parse: " + error);
        return;
    }
    // Cleared only once the text proved readable, so an unreadable one keeps the earlier table,
    // while a partial one replaces it with the entries read before the break.
    codeRewards.clear();
    for (const CodeEntry& entry : data.codes) {
        const std::string code = Normalise(entry.key);
        // Keys that normalise alike share one entry and the last wins: "abc" worth 5 followed by "
        // ABC " worth 8 leaves ABC at 8.
        if (!code.empty()) codeRewards[code] = entry.value;
    }
    if (result == ParseResult::Partial) Log::Warning("Redeem parse: " + error);
}

void RedeemManager::WireUI() {
    engine::Engine& e = GetEngine();
    engine::GameObject* input = e.Find("CodeInput");
    codeInput = input ? input->Get<engine::InputField>() : nullptr;
    engine::GameObject* button = e.Find("RedeemBtn");
    redeemBtn = button ? button->Get<engine::Button>() : nullptr;
    if (engine::Button* b = redeemBtn.Get()) {
        // Clearing first keeps this the button's only click listener, so one press makes one
        // attempt.
        b->onClick.RemoveAllListeners();
        engine::Ref<RedeemManager> self(this);
        b->onClick.AddListener([self] {
            if (RedeemManager* m = self.Get()) m->TryRedeem();
        });
    }
}

void RedeemManager::TryRedeem() {
    if (!configReady) {
        Float("配置加载中...", YELLOW);
        return;
    }
    engine::InputField* field = codeInput.Get();
    if (!field) return;
    if (IsBlank(field->Text())) {
        Float("请输入兑换码", YELLOW);
        return;
    }
    // Anything that cannot be a code never reaches a stored key.
    const std::string code = Normalise(field->Text());
    if (code.empty()) {
        Float("无效兑换码", RED);
        return;
    }
    const std::string usedKey = std::string(USED_KEY) + code;
    // Tested before the table, so a used code is still reported as used after the configuration
    // drops it.
    if (Prefs::GetInt(usedKey, 0) == 1) {
        Float("已被用过", ORANGE);
        return;
    }
    auto it = codeRewards.find(code);
    // A code configured with zero or a negative reward is answered like an unknown one, so
    // redeeming never takes stones away.
    if (it == codeRewards.end() || it->second <= 0) {
        Float("无效兑换码", RED);
        return;
    }
    const std::int32_t reward = it->second;
    // Summed in 64 bits and capped below: 2147483600 held plus 100 gives 2147483700, stored as
    // 2147483647 instead of overflowing.
    const long long total = static_cast<long long>(ShopManager::StoneCount()) + reward;
    // The mark goes in first: the stone write saves both at once, so a kill can neither pay
    // twice nor mark without paying.
    Prefs::SetInt(usedKey, 1);
    ShopManager::SetStoneCount(static_cast<int>(std::min<long long>(total, INT_MAX)));
    field->SetText("");
    Float("兑换成功! +" + std::to_string(reward), GREEN);
    RefreshHomeUi();
}
