/*
 * Simulates an advertising network with flags and world timers. Init schedules readiness, which
 * opens the way for banners, interstitials and rewarded adverts; a request made before that is
 * reported as a happening but only logs a warning. A rewarded advert holds `_rewardedPlaying`
 * until its timer ends it, and the policy decides the result.
 */
#include "sdk/Ads/AdNetwork.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"

namespace Vorel::Sdk {

std::string_view ToString(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "failed";
        case ShowResult::Skipped: return "skipped";
        case ShowResult::Finished: return "finished";
    }
    return "failed";
}

bool AdNetwork::IsValidAppKey(std::string_view key) {
    return key.size() == 9 &&
           std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void AdNetwork::SetTimings(double initDelay, double watchTime) {
    // Negative times become 0; a timer already scheduled keeps its old delay.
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
    // Set only after the key passes, so a malformed key can be followed by another Init. Under
    // policy None the call still counts as started, and changing the policy later does not make
    // the network ready.
    _initCalled = true;
    if (_policy == AdPolicy::None) return;
    _world.Timers().After(_initDelay, [this] { BecomeReady(); });
}

void AdNetwork::BecomeReady() {
    // Set before notifying, so a subscriber can load a banner or show an advert from inside its
    // handler.
    _ready = true;
    _initialized.OnNext(AdNetworkReady{});
}

void AdNetwork::LoadBanner() {
    _happenings.OnNext({"banner", ""});
    if (!_ready) {
        Engine::Log::Warning("Ad network: banner requested before the network is ready; none is loaded.");
        return;
    }
    // Goes through the timers even with no delay, so the banner is not yet shown when this call
    // returns.
    _world.Timers().After(0, [this] { _bannerShown = true; });
}

void AdNetwork::ShowInterstitial() {
    _happenings.OnNext({"interstitial", ""});
    if (!IsInterstitialReady()) {
        Engine::Log::Warning("Ad network: no interstitial is ready.");
        return;
    }
    ++_interstitialsShown;
}

ShowResult AdNetwork::PolicyResult() const {
    switch (_policy) {
        case AdPolicy::Finished: return ShowResult::Finished;
        case AdPolicy::Skipped: return ShowResult::Skipped;
        // None is reached when the policy was changed after the network became ready; it then
        // counts as a failure.
        case AdPolicy::Failed:
        case AdPolicy::None: break;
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
    // The callback and result are fixed now, so each shown advert answers exactly
    // the caller that showed it, once, whatever is set while it plays.
    _world.Timers().After(_watchTime, [this, callback = _resultCallback, result = PolicyResult()] {
        EndRewarded(callback, result);
    });
}

void AdNetwork::EndRewarded(ResultCallback callback, ShowResult result) {
    // Cleared before anyone is told, so a listener or the callback may show the next rewarded
    // advert at once.
    _rewardedPlaying = false;
    _happenings.OnNext({"rewarded", std::string(ToString(result))});
    if (callback) callback(result);
}

}  // namespace Vorel::Sdk
