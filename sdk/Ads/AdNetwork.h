#pragma once
// Stand-in for the publisher's advertising network: a banner, interstitials and
// rewarded adverts, with a policy in place of a server. Like the real network it
// answers on the main thread: the ready notification and the rewarded results
// come from the world's timers in the frame loop, never inside the call that
// asked for them, so callers see the same ordering they would on a phone.
//
// What is on screen is told for whoever draws the adverts: a scripted rewarded
// advert covers the screen while it plays and goes by itself; under the Player
// policy each advert counts down, a rewarded one can be skipped meanwhile, and
// once the countdown is over it waits for Close.

#include <functional>
#include <string_view>

#include "engine/frame/World.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/TimerHandle.h"
#include "sdk/Ads/AdHappening.h"
#include "sdk/Ads/AdNetworkReady.h"
#include "sdk/Ads/AdOnScreen.h"
#include "sdk/Ads/AdPolicy.h"
#include "sdk/Ads/ShowResult.h"

namespace Vorel::Sdk {

class AdNetwork final : public Engine::ISystem {
public:
    static constexpr double c_defaultInitDelay = 0.5;  ///< seconds of game time from Init to ready
    static constexpr double c_defaultWatchTime = 1.0;  ///< seconds of game time a rewarded advert plays
    static constexpr double c_playerCountdown = 5.0;   ///< seconds of game time an advert counts down under the Player policy

    using ResultCallback = std::function<void(ShowResult)>;

    explicit AdNetwork(Engine::World& world) : _world(world) {}

    /// The shared instance of the current world.
    static AdNetwork& Instance() { return Engine::World::Current().Get<AdNetwork>(); }

    /// True for 9 lower-case hexadecimal digits, the form of an application key.
    static bool IsValidAppKey(std::string_view key);

    /// How the network behaves; read by Init (None: never ready) and by each rewarded show.
    void SetPolicy(AdPolicy policy) { _policy = policy; }
    AdPolicy Policy() const { return _policy; }
    /// Game seconds from Init to ready, and how long a rewarded advert plays.
    void SetTimings(double initDelay, double watchTime);

    /// Notified once, from the frame loop, when the network is ready; subscribe before Init.
    Engine::Subject<AdNetworkReady>& Initialized() { return _initialized; }
    /// Starts the network with the game's application key; a malformed key logs an
    /// error and leaves it uninitialised. Later calls are ignored.
    void Init(std::string_view appKey);
    /// True once the ready notification went out.
    bool IsInitialized() const { return _ready; }

    /// Asks for a banner; once ready, the network shows it by itself on the next frame.
    void LoadBanner();
    /// True while a loaded banner is on screen.
    bool IsBannerShown() const { return _bannerShown; }

    /// An interstitial is ready whenever the network is and none is on screen.
    bool IsInterstitialReady() const { return _ready && _onScreen != AdOnScreen::Interstitial; }
    /// Shows an interstitial if one is ready; otherwise logs a warning.
    void ShowInterstitial();
    /// Interstitials shown so far.
    int InterstitialsShown() const { return _interstitialsShown; }

    /// One rewarded advert is loaded at a time: available once ready and while no advert covers the screen.
    bool IsRewardedAvailable() const { return _ready && !_rewardedPlaying && _onScreen == AdOnScreen::None; }
    /// Who hears how the next shown rewarded advert ended.
    void SetRewardedResultCallback(ResultCallback callback) { _resultCallback = std::move(callback); }
    /// Plays a rewarded advert; after the watch time the callback set now is called
    /// once with the policy's result. Unavailable: a warning, and no callback ever.
    void ShowRewarded();
    /// True while a rewarded advert plays.
    bool IsRewardedShowing() const { return _rewardedPlaying; }

    /// The advert covering the screen, if any.
    AdOnScreen OnScreen() const { return _onScreen; }
    /// Game seconds left of the advert's countdown; 0 once it is over or with none on screen.
    double CountdownLeft() const;
    /// Seconds the advert on screen counts down in all; 0 with none.
    double CountdownLength() const { return _onScreen == AdOnScreen::None ? 0 : _countdownLength; }
    /// The person watching decides how adverts end (the Player policy).
    bool WatcherDecides() const { return _policy == AdPolicy::Player; }
    /// Under the Player policy: a rewarded advert still counting down, which Skip ends.
    bool CanSkip() const;
    /// Under the Player policy: an advert whose countdown is over, which Close takes away.
    bool CanClose() const { return WatcherDecides() && _onScreen != AdOnScreen::None && _countdownOver; }
    /// Ends the rewarded advert on screen as skipped, when CanSkip; otherwise does nothing.
    void Skip();
    /// Takes the advert whose countdown is over off the screen, when CanClose; otherwise does nothing.
    void Close();

    /// Every request and every rewarded result, for tools and tests.
    Engine::Subject<AdHappening>& Happenings() { return _happenings; }

private:
    void BecomeReady();
    void EndRewarded(ResultCallback callback, ShowResult result);
    ShowResult PolicyResult() const;
    void PutOnScreen(AdOnScreen advert, double countdown);
    void EndCountdown();

    Engine::World& _world;
    AdPolicy _policy = AdPolicy::Finished;
    double _initDelay = c_defaultInitDelay;  ///< seconds
    double _watchTime = c_defaultWatchTime;  ///< seconds
    bool _initCalled = false;
    bool _ready = false;
    bool _bannerShown = false;
    bool _rewardedPlaying = false;
    int _interstitialsShown = 0;
    ResultCallback _resultCallback;
    ResultCallback _playing;          ///< the caller of the rewarded advert counting down under the Player policy
    AdOnScreen _onScreen = AdOnScreen::None;
    double _countdownEnd = 0;         ///< game seconds at which the advert on screen ends its countdown
    double _countdownLength = 0;      ///< seconds
    bool _countdownOver = false;
    Engine::TimerHandle _countdown;
    Engine::Subject<AdNetworkReady> _initialized;
    Engine::Subject<AdHappening> _happenings;
};

/// The happening text of a rewarded result: "failed", "skipped" or "finished".
std::string_view ToString(ShowResult result);

}  // namespace Vorel::Sdk
