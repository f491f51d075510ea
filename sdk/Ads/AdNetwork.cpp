/*
 * Simulates an advertising network on the world's timers. Init checks the key and, after a delay,
 * BecomeReady opens the network to requests. A rewarded advert then takes one of two paths: a
 * scripted policy ends it with one timer, while the Player policy ends it through EndCountdown or
 * Skip. Both paths report through EndRewarded. Playing and covering the screen are tracked apart,
 * because a watched advert gives its result when the countdown ends but stays up until Close.
 */
#include "sdk/Ads/AdNetwork.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/log/Log.h"

namespace Vorel::Sdk {

std::string_view ToString(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "failed";
        case ShowResult::Skipped: return "skipped";
        case ShowResult::Finished: return "finished";
    }
    // Reached only by a value outside the enumeration, which reads as a failure.
    return "failed";
}

bool AdNetwork::IsValidAppKey(std::string_view key) {
    return key.size() == 9 &&
           std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void AdNetwork::SetTimings(double initDelay, double watchTime) {
    _initDelay = std::max(0.0, initDelay);
    _watchTime = std::max(0.0, watchTime);
}

void AdNetwork::Init(std::string_view appKey) {
    if (_initCalled) {
        Engine::Log::Warning("Ad network: already started; the second initialisation is ignored.");
        return;
    }
    if (!IsValidAppKey(appKey)) {
        // The key is not echoed: it identifies the game's account with the network.
        Engine::Log::Error("Ad network: the application key must be 9 lower-case hexadecimal digits; adverts stay off.");
        return;
    }
    // Set only once the key has passed, so Init can be tried again after a malformed key; with
    // policy None the one start is used up.
    _initCalled = true;
    if (_policy == AdPolicy::None) return;
    _world.Timers().After(_initDelay, [this] { BecomeReady(); });
}

void AdNetwork::BecomeReady() {
    // Set before notifying, so a subscriber can request adverts from inside its handler.
    _ready = true;
    _initialized.OnNext(AdNetworkReady{});
}

void AdNetwork::LoadBanner() {
    _happenings.OnNext({"banner", ""});
    if (!_ready) {
        Engine::Log::Warning("Ad network: banner requested before the network is ready; none is loaded.");
        return;
    }
    _world.Timers().After(0, [this] { _bannerShown = true; });
}

void AdNetwork::ShowInterstitial() {
    _happenings.OnNext({"interstitial", ""});
    if (!IsInterstitialReady()) {
        Engine::Log::Warning("Ad network: no interstitial is ready.");
        return;
    }
    ++_interstitialsShown;
    // A scripted interstitial is over as soon as it is counted; a watched one stays for its countdown.
    if (WatcherDecides()) PutOnScreen(AdOnScreen::Interstitial, c_playerCountdown);
}

void AdNetwork::PutOnScreen(AdOnScreen advert, double countdown) {
    _onScreen = advert;
    _countdownLength = countdown;
    // An end time, not a running count: started at 12 with a countdown of 5 it holds 17, so
    // CountdownLeft gives 2.5 at 14.5.
    _countdownEnd = _world.GetClock().Time + countdown;
    _countdownOver = false;
    if (WatcherDecides()) _countdown = _world.Timers().After(countdown, [this] { EndCountdown(); });
}

void AdNetwork::EndCountdown() {
    _countdownOver = true;
    if (_onScreen == AdOnScreen::Rewarded && _rewardedPlaying) EndRewarded(std::exchange(_playing, nullptr), ShowResult::Finished);
}

double AdNetwork::CountdownLeft() const {
    if (_onScreen == AdOnScreen::None || _countdownOver) return 0;
    return std::max(0.0, _countdownEnd - _world.GetClock().Time);
}

bool AdNetwork::CanSkip() const {
    return WatcherDecides() && _onScreen == AdOnScreen::Rewarded && _rewardedPlaying && !_countdownOver;
}

void AdNetwork::Skip() {
    if (!CanSkip()) return;
    // Left running, this timer could end the countdown of a later advert too early.
    _countdown.Cancel();
    // Cleared before the result goes out, so the callback can show the next rewarded advert at
    // once.
    _onScreen = AdOnScreen::None;
    EndRewarded(std::exchange(_playing, nullptr), ShowResult::Skipped);
}

void AdNetwork::Close() {
    if (CanClose()) _onScreen = AdOnScreen::None;
}

ShowResult AdNetwork::PolicyResult() const {
    switch (_policy) {
        case AdPolicy::Finished: return ShowResult::Finished;
        case AdPolicy::Skipped: return ShowResult::Skipped;
        case AdPolicy::Failed:
        case AdPolicy::None:
        case AdPolicy::Player: break;
    }
    return ShowResult::Failed;
}

void AdNetwork::ShowRewarded() {
    _happenings.OnNext({"rewarded", ""});
    if (!IsRewardedAvailable()) {
        Engine::Log::Warning("Ad network: no rewarded advert is available.");
        return;
    }
    _rewardedPlaying = true;
    if (WatcherDecides()) {
        // Copied at the start, so a callback set during play applies only to the next advert.
        _playing = _resultCallback;
        PutOnScreen(AdOnScreen::Rewarded, c_playerCountdown);
        return;
    }
    PutOnScreen(AdOnScreen::Rewarded, _watchTime);
    // The callback and result are fixed now, so each shown advert answers exactly
    // the caller that showed it, once, whatever is set while it plays.
    _world.Timers().After(_watchTime, [this, callback = _resultCallback, result = PolicyResult()] {
        _onScreen = AdOnScreen::None;
        EndRewarded(callback, result);
    });
}

void AdNetwork::EndRewarded(ResultCallback callback, ShowResult result) {
    _rewardedPlaying = false;
    _happenings.OnNext({"rewarded", std::string(ToString(result))});
    if (callback) callback(result);
}

}  // namespace Vorel::Sdk
