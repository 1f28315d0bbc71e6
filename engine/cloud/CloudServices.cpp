/*
 * Puts one cloud backend behind a single service and keeps what outlives a call: the
 * initialisation task, the last fetched configuration and the fetch handlers. The constructor
 * chooses the backend, and most calls pass straight through to it. Callbacks hold a weak reference
 * to the generation object, so replacing the backend or destroying the service makes late answers
 * expire instead of touching newer state.
 */
#include "engine/cloud/CloudServices.h"

#include <algorithm>
#include <cstdlib>

#include "engine/cloud/HttpBackend.h"
#include "engine/cloud/LocalBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::cloud {

const char* ToString(InitState state) {
    switch (state) {
        case InitState::Uninitialized:
            return "Uninitialized";
        case InitState::Initializing:
            return "Initializing";
        case InitState::Initialized:
            return "Initialized";
    }
    return "Uninitialized";
}

CloudServices::CloudServices(Engine& e) : Service(e) {
    std::string url = e.Config().cloudUrl;
    // The environment is read when the configuration names no URL. A URL that cannot be parsed
    // leads to the local backend, without a second look at the environment.
    if (url.empty()) {
        if (const char* fromEnv = std::getenv(CLOUD_URL_ENV)) url = fromEnv;
    }
    if (!url.empty()) {
        auto http = HttpBackend::Create(e.Get<AsyncService>(), url, {e.DataDir(), {}});
        if (http) {
            Log::Info("Cloud: using the server at " + http->Endpoint());
            backend = std::move(http);
            return;
        }
        Log::Warning("Cloud: '" + url + "' is not an http://HOST:PORT address; staying local");
    }
    backend = std::make_unique<LocalBackend>(e.Get<AsyncService>(), e.DataDir(),
                                             LocalBackend::DefaultConfigFile());
}

CloudServices::~CloudServices() = default;

void CloudServices::SetBackend(std::unique_ptr<CloudBackend> replacement) {
    backend = std::move(replacement);
    initTask = {};
    config = {};
    // The new object matters more than its number: releasing the old one expires the weak
    // references held by pending callbacks. Fetch handlers stay subscribed across the swap.
    generation = std::make_shared<int>(*generation + 1);
}

InitState CloudServices::State() const {
    // A failed start drops its task, so a held task is under way or has succeeded.
    if (!initTask.IsValid()) return InitState::Uninitialized;
    return initTask.IsSucceeded() ? InitState::Initialized : InitState::Initializing;
}

Task<void> CloudServices::Initialize() {
    // Callers arriving during or after a successful start share its task, so the backend is
    // started once.
    if (initTask.IsValid()) return initTask;
    initTask = backend->Initialize();
    initTask.Watch([this, alive = std::weak_ptr<int>(generation)](const Task<void>& t) {
        // A failed start may be tried again by the next caller.
        if (!alive.expired() && !t.IsSucceeded()) initTask = {};
    });
    return initTask;
}

void CloudServices::FetchConfigs(const Attributes& user, const Attributes& app) {
    Task<ConfigValues> fetch = backend->FetchConfig({user, app});
    fetch.ThenAlways([this, alive = std::weak_ptr<int>(generation)](const Task<ConfigValues>& t) {
        if (alive.expired()) return;
        FetchResponse response;
        if (t.IsSucceeded()) {
            // The configuration is replaced on success alone; after a failed or cancelled fetch
            // GetString goes on answering from the previous values.
            config = t.Result();
        } else if (t.IsFaulted()) {
            response.status = FetchStatus::Failure;
            response.error = t.Error();
            Log::Warning("Remote config fetch failed: " + response.error.type + " - " +
                         response.error.message);
        } else {
            response.status = FetchStatus::Cancelled;
        }
        const auto handlers = fetchHandlers;  // a handler may leave the event while it runs
        for (const auto& [handle, handler] : handlers) {
            // The loop runs over a copy, so a handler removed by an earlier one is still in it and
            // must be looked up again. One added meanwhile waits for the next fetch.
            const bool stillSubscribed =
                std::any_of(fetchHandlers.begin(), fetchHandlers.end(),
                            [h = handle](auto& e) { return e.first == h; });
            if (stillSubscribed) handler(response);
        }
    });
}

int CloudServices::AddFetchCompleted(FetchHandler handler) {
    fetchHandlers.emplace_back(nextHandle, std::move(handler));
    // Handles count up from 1 and are not reused, so removing a stale one cannot hit another
    // subscriber.
    return nextHandle++;
}

void CloudServices::RemoveFetchCompleted(int handle) {
    std::erase_if(fetchHandlers, [handle](const auto& h) { return h.first == handle; });
}

std::string CloudServices::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = config.values.find(std::string(key));
    // The default stands in for a missing key, not for a key whose value is empty.
    return it == config.values.end() ? std::string(defaultValue) : it->second;
}

}  // namespace engine::cloud
