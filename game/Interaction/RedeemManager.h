/// The home scene's redeem field: reads the valid codes from the remote configuration, wires
/// the redeem button, pays a code's stones once per device and answers with a floating message.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cloud/CloudServices.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

class RedeemManager : public engine::Component {
public:
    static constexpr const char* RC_KEY = "redeem_codes";
    static constexpr const char* USED_KEY = "Redeem_Used_";
    /// Limits on what the configuration and the player may hand us.
    static constexpr size_t MAX_CONFIG_BYTES = 64 * 1024;
    static constexpr size_t MAX_CODES = 1000;
    static constexpr size_t MAX_CODE_BYTES = 64;
    static constexpr float WIRE_DELAY = 0.2f;

    struct CodeEntry {
        std::string key;
        std::int32_t value = 0;
    };
    struct RedeemData {
        std::vector<CodeEntry> codes;
    };
    /// The attribute records sent with the fetch; neither has fields.
    struct UserAttr {};
    struct AppAttr {};

    enum class ParseResult { Ok, Unreadable, Partial };
    /// Reads the "redeem_codes" text (untrusted). Unreadable: not JSON of this shape, or over
    /// MAX_CONFIG_BYTES; `out` is empty. Partial: an element broke off the reading; `out` holds
    /// the elements before it. Values that are not 32-bit integers are left out, and codes past
    /// MAX_CODES are not read. `error` says what went wrong.
    static ParseResult ParseRedeemData(std::string_view json, RedeemData& out, std::string& error);
    /// Trimmed and upper-cased (ASCII only, whatever the locale); empty when the text is blank,
    /// longer than MAX_CODE_BYTES, not UTF-8 or holds control characters.
    static std::string Normalise(std::string_view code);
    /// Whether `code` is blank once trimmed.
    static bool IsBlank(std::string_view code);

    /// The newest manager; set at creation.
    static inline engine::Ref<RedeemManager> Instance;

    std::map<std::string, std::int32_t> codeRewards;
    bool configReady = false;
    engine::Ref<engine::InputField> codeInput;
    engine::Ref<engine::Button> redeemBtn;

    /// The redeem button's click handler.
    void TryRedeem();

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    engine::Routine StartSequence();
    void OnConfig(const engine::cloud::FetchResponse& response);
    void Parse(const std::string& json);
    void WireUI();
    void Float(const std::string& msg, engine::Color color);
    /// The home controller's redraw and font, when the home scene has one.
    void RefreshHomeUi();
    std::string HomeUiFont() const;

    int configHandle = 0;
};
