/// The home scene's online-services objects: the leaderboard manager's surviving object with
/// its own canvas, the popup "LeaderboardPopup" and its ten rows, and the redeem manager.
#pragma once

namespace engine {
class Button;
class Engine;
class GameObject;
}  // namespace engine

class LeaderboardManager;

namespace scenes {

struct LeaderboardUi {
    /// The surviving manager (the one made now on the first home load, the first one later).
    LeaderboardManager* manager = nullptr;
    /// "LeaderboardPopup", active so that the home menu finds it by name at its first frame
    /// (it closes it there); its rows are the manager's.
    engine::GameObject* popup = nullptr;
    /// "LBClose", under the popup.
    engine::Button* closeButton = nullptr;
};

/// Call once from the home scene's builder. The first load makes the manager's object, which
/// survives every later load, with the popup, its rows and the name field (bound to
/// SetPlayerName). Later loads make the copy that removes itself, open the surviving popup
/// again for the home menu to find, and send a best score above 0 through SubmitScore.
LeaderboardUi BuildLeaderboardUi(engine::Engine& e);

/// The home scene's "RedeemManager" object (one per home load).
void BuildRedeemManager(engine::Engine& e);

/// Both of the above: the one call the home scene's builder makes.
LeaderboardUi BuildOnlineServices(engine::Engine& e);

}  // namespace scenes
