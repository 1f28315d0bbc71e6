/*
 * Sets up a single surviving manager, brings the cloud services online, signs the player in as a
 * guest and pushes names and scores. Start-up is a chain of routines begun on the first frame:
 * InitializeNimbo waits for the services, then for SignIn, which sets isReady. SubmitScore turns
 * calls away until that flag is set. The display name is kept in the preferences, and the cloud is
 * sent a copy from there at sign-in, on a change and before each score.
 */
#include "game/Interaction/LeaderboardManager.h"

#include "engine/cloud/CloudServices.h"
#include "engine/cloud/wire/CloudText.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"

using engine::Log;
using engine::Prefs;
using engine::cloud::CloudServices;

namespace {

void LogInitFailure(const engine::TaskError& error) {
    Log::Error("Nimbo Init failed: " + error.type + " - " + error.message);
}

}  // namespace

void LeaderboardManager::OnCreated() {
    // An instance that finds another one alive gives up its own object and leaves Instance alone,
    // so listeners and sign-in state on the first stay in use.
    if (LeaderboardManager* other = Instance.Get(); other && other != this) {
        GetEngine().Destroy(&Owner());
        return;
    }
    Instance = this;
    GetEngine().KeepAcrossLoads(&Owner());
}

void LeaderboardManager::OnFirstFrame() {
    // A duplicate that still gets its first frame stops here, before it can start a second
    // initialisation.
    if (Instance.Get() != this) return;
    if (!OnNameChanged) OnNameChanged.emplace();
    if (!OnScoresLoaded) OnScoresLoaded.emplace();
    if (!OnError) OnError.emplace();
    engine::Ref<LeaderboardManager> self(this);
    OnScoresLoaded->AddListener([self](const std::vector<LeaderboardEntry>& entries) {
        if (LeaderboardManager* m = self.Get()) m->RefreshUI(entries);
    });
    StartRoutine(InitializeNimbo());
}

engine::Routine LeaderboardManager::InitializeNimbo() {
    CloudServices& cloud = GetEngine().Get<CloudServices>();
    Log::Info(std::string("Nimbo Init start, state=") + engine::cloud::ToString(cloud.State()));
    engine::Task<void> init = co_await cloud.Initialize();
    if (!init.IsSucceeded()) {
        if (init.IsFaulted()) LogInitFailure(init.Error());
        co_return;
    }
    Log::Info(std::string("Nimbo Init done, state=") + engine::cloud::ToString(cloud.State()));
    // SignIn runs as its own routine and reports through this source, so each of its exits has to
    // complete it; a path that did not would leave this routine waiting forever.
    engine::TaskSource<void> signIn;
    StartRoutine(SignIn(signIn));
    engine::Task<void> signedIn = co_await signIn.GetTask();
    if (signedIn.IsFaulted()) LogInitFailure(signedIn.Error());
}

engine::Routine LeaderboardManager::SignIn(engine::TaskSource<void> done) {
    CloudServices& cloud = GetEngine().Get<CloudServices>();
    if (cloud.IsSignedIn()) {
        isReady = true;
        done.Succeed();
        co_return;
    }
    engine::Task<void> guest = co_await cloud.SignInAnonymously();
    if (!guest.IsSucceeded()) {
        done.Complete(engine::FailureOf<void>(guest));
        co_return;
    }
    // Set before the name push, so a refused name makes the sign-in report failure but still
    // leaves score submission open.
    isReady = true;
    const std::string name = PlayerName();
    if (!name.empty()) {
        engine::Task<std::string> push = co_await cloud.UpdatePlayerName(name);
        if (!push.IsSucceeded()) {
            done.Complete(engine::FailureOf<void>(push));
            co_return;
        }
    }
    Log::Info("Nimbo signed in as: " + PlayerName());
    done.Succeed();
}

std::string LeaderboardManager::PlayerName() const {
    if (!Prefs::HasKey(NAME_KEY)) {
        // Stored without a save: it lasts once anything else saves the preferences.
        Prefs::SetString(NAME_KEY, "Player" + std::to_string(engine::Rng::Int(1000, 9999)));
    }
    return Prefs::GetString(NAME_KEY);
}

void LeaderboardManager::SetPlayerName(const std::string& name) {
    // Trimmed and cut on a character boundary (a UTF-16 pair is never split); control
    // characters and broken bytes are dropped first, since the service would refuse them, and
    // so are invisible characters, which the board could not show: a name of nothing else is
    // ignored like a blank one.
    const std::string result = engine::cloud::SanitizeForDisplay(name);
    if (result.empty()) return;
    Prefs::SetString(NAME_KEY, result);
    Prefs::Save();
    // A name chosen before sign-in is only stored here; SignIn reads it back through PlayerName
    // and pushes it then.
    if (isReady) GetEngine().Get<CloudServices>().UpdatePlayerName(result).Forget();
    // The event is still unset if a name is stored before the first frame.
    if (OnNameChanged) OnNameChanged->Invoke(result);
}

void LeaderboardManager::SubmitScore(std::int32_t score) {
    if (!isReady) {
        Log::Warning("Leaderboard not ready");
        return;
    }
    StartRoutine(Submit(score));
}

engine::Routine LeaderboardManager::Submit(std::int32_t score) {
    CloudServices& cloud = GetEngine().Get<CloudServices>();
    // The name goes first and a failed push ends the routine, so no score is sent after a name the
    // service did not accept.
    engine::Task<std::string> push = co_await cloud.UpdatePlayerName(PlayerName());
    if (!push.IsSucceeded()) {
        if (push.IsFaulted()) Log::Error("Submit score failed: " + push.Error().message);
        co_return;
    }
    // A double holds every 32-bit integer exactly, so the conversion loses nothing.
    engine::Task<engine::cloud::ScoreEntry> added =
        co_await cloud.AddScore(LEADERBOARD_ID, static_cast<double>(score));
    if (!added.IsSucceeded()) {
        if (added.IsFaulted()) Log::Error("Submit score failed: " + added.Error().message);
        co_return;
    }
    Log::Info("Score " + std::to_string(score) + " submitted as '" + PlayerName() + "'");
}
