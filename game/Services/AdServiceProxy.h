#pragma once
// The adverts facade: a banner once the SDK is ready, interstitials paced by a
// start level and a cooldown, rewarded adverts, and the one-time store review.
// Its state lives with the current world.

#include <cstdint>
#include <functional>

#include "Services/AdSettings.h"
#include "engine/reactive/ReactiveProperty.h"
#include "sdk/Ads/ShowResult.h"

namespace Vorel::Services {

class AdServiceProxy {
public:
    /// Replaces the advertising settings (the application key); call before InitAdService.
    static void Configure(AdSettings settings);
    /// Starts the advertising SDK and the pacing; `levelNo` is Game's LevelNo.
    static void InitAdService(Engine::ReactiveProperty<int32_t>& levelNo);
    /// Logs "VOREL: Show interstitial." and shows one if the SDK has one ready.
    static void ShowInterstitial();
    /// Logs "VOREL: Show rewarded."; true when an advert is shown and `onComplete`
    /// will be called once, on a later frame, with its result; false when none can be shown.
    static bool ShowRewarded(std::function<void(Sdk::ShowResult)> onComplete);
    /// Asks for the store review once per installation (stored "reviewRequested").
    static void ShowRateUs();

    /// The advertising SDK has reported that it is initialised.
    static bool AdsAvailable();
    /// The store-review request may be shown; once set, never cleared.
    static bool ReviewReqAvailable();
    /// An interstitial advert may be shown now.
    static bool InterAdAvailabe();
    /// An advert the player watches covers the screen and takes every touch, so the
    /// game under it must not act on them. A scripted advert never does.
    static bool AdvertHoldsScreen();

private:
    /// After any advert: interstitials wait for the cooldown again, from now.
    static void ResetAdTimer();
};

}  // namespace Vorel::Services
