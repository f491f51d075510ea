#pragma once
// Stand-in for the social network's app-events SDK. Initialisation completes on
// a later frame (from the world's timers) and then calls its completion
// callbacks; the hide handler hears when the SDK's own screens cover the game
// (CoverGame, for tests and tools). Like the real SDK, logging before it is
// initialised throws, and every logging call throws an SdkError while
// FailNextCalls is on. Events go to "social.jsonl" once a data folder is set.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/World.h"
#include "sdk/Analytics/AnalyticsSdk.h"

namespace Vorel::Sdk {

/// Sends as service "social" (see AnalyticsSdk).
class SocialAppEvents final : public AnalyticsSdk {
public:
    /// The event the SDK logs itself when the app is activated.
    static constexpr std::string_view c_activateAppEvent = "fb_mobile_activate_app";

    using HideHandler = std::function<void(bool isGameShown)>;

    explicit SocialAppEvents(Engine::World& world) : AnalyticsSdk(world, "social", "social.jsonl") {}

    /// The shared instance of the current world.
    static SocialAppEvents& Instance() { return Engine::World::Current().Get<SocialAppEvents>(); }

    /// True once an initialisation has completed successfully.
    bool IsInitialized() const { return _initialized; }
    /// Starts initialising; on a later frame `onInitComplete` is called (whether or not it
    /// worked: ask IsInitialized). `onHideGame` replaces the hide handler. A call while one
    /// is under way adds its callback to the same completion.
    void Init(std::function<void()> onInitComplete, HideHandler onHideGame);
    /// Makes later initialisations complete without initialising (for tests).
    void SetInitFails(bool fails) { _initFails = fails; }

    void SetAdvertiserTrackingEnabled(bool on) { _advertiserTracking = on; }
    void SetAdvertiserIdCollectionEnabled(bool on) { _advertiserIdCollection = on; }
    void SetAutoLogAppEventsEnabled(bool on) { _autoLogAppEvents = on; }
    bool AdvertiserTrackingEnabled() const { return _advertiserTracking; }
    bool AdvertiserIdCollectionEnabled() const { return _advertiserIdCollection; }
    bool AutoLogAppEventsEnabled() const { return _autoLogAppEvents; }

    /// Marks the app active; logs the activation event.
    void ActivateApp();
    /// Logs the app event `name` with an optional value to sum and text parameters.
    void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                     const std::map<std::string, std::string>& params);

    /// The SDK's screens come up over the game (true) or go away (false): the hide handler hears it.
    void CoverGame(bool covered);


private:
    void CompleteInit();
    void CheckCanLog(std::string_view name) const;

    bool _initialized = false;
    bool _initFails = false;
    bool _advertiserTracking = false;
    bool _advertiserIdCollection = false;
    bool _autoLogAppEvents = false;
    std::vector<std::function<void()>> _pendingInit;
    HideHandler _hideHandler;
};

}  // namespace Vorel::Sdk
