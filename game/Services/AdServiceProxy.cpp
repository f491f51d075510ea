/*
 * Decides when adverts and the review request may appear, keeping its flags in one AdServiceState
 * held by the current World. Configure must come before InitAdService, which passes the app key to
 * the network, sets the flags for the present level and watches later level changes. Both advert
 * calls refuse until the network has reported itself ready. An advert of either kind then goes
 * through ResetAdTimer, which clears the interstitial flag until the cooldown has run.
 */
#include "Services/AdServiceProxy.h"

#include "Services/AdServiceState.h"
#include "Services/AndroidReviewService.h"
#include "Services/RemoteConfigProxy.h"
#include "engine/log/Log.h"
#include "engine/storage/Settings.h"
#include "sdk/Ads/AdNetwork.h"
#include "Utility/Utils.h"

namespace Vorel::Services {
namespace {

constexpr std::string_view c_reviewRequestedKey = "reviewRequested";

AdServiceState& State() { return Engine::World::Current().Get<AdServiceState>(); }

/// Shown level number `levelNo + 1` against the remote start and review levels.
/// An equality: passing a level without landing on it sets nothing.
void CheckLevel(AdServiceState& state, int32_t levelNo) {
    const int32_t shown = Utility::Utils::ShownLevel(levelNo);
    if (shown == RemoteConfigProxy::GetInterStartLevel()) state.InterAdAvailabe = true;
    if (shown == RemoteConfigProxy::GetRateUsLevel()) state.ReviewReqAvailable = true;
}

}  // namespace

void AdServiceProxy::Configure(AdSettings settings) { State().Settings = std::move(settings); }

void AdServiceProxy::InitAdService(Engine::ReactiveProperty<int32_t>& levelNo) {
    AdServiceState& state = State();
    Engine::World& world = Engine::World::Current();
    Sdk::AdNetwork& network = Sdk::AdNetwork::Instance();

    const int32_t shown = Utility::Utils::ShownLevel(levelNo.Value());
    // At start a level already past the threshold counts too: with a start level of 5 and a shown
    // level of 8 the flag is set at once, where the equality in CheckLevel would leave it alone.
    if (shown >= RemoteConfigProxy::GetInterStartLevel()) state.InterAdAvailabe = true;
    if (shown == RemoteConfigProxy::GetRateUsLevel()) state.ReviewReqAvailable = true;
    levelNo.Subscribe([&state](const int32_t& value) { CheckLevel(state, value); });

    // Subscribed before Init, so that a ready signal raised during Init is not missed.
    network.Initialized().Subscribe([&state, &network](const Sdk::AdNetworkReady&) {
        state.AdsAvailable = true;
        network.LoadBanner();
        Engine::Log::Info("VOREL: Trying to show banner.");
    });
    network.Init(state.Settings.AppKey);

    world.Timers().After(RemoteConfigProxy::GetRateUsLevel(), [&state] {
        Engine::Log::Info("VOREL: Review request available!");
        state.ReviewReqAvailable = true;
    });
    state.InterCooldown = RemoteConfigProxy::GetInterTimerCooldown();
}

void AdServiceProxy::ResetAdTimer() {
    AdServiceState& state = State();
    state.InterAdAvailabe = false;
    // The earlier countdown has to go first: with a cooldown of 30 s and adverts at 0 s and 20 s,
    // it would set the flag again at 30 s instead of 50 s.
    state.InterCounter.Cancel();
    state.InterCounter = Engine::World::Current().Timers().After(state.InterCooldown, [&state] {
        state.InterAdAvailabe = true;
    });
}

void AdServiceProxy::ShowInterstitial() {
    Engine::Log::Info("VOREL: Show interstitial.");
    Sdk::AdNetwork& network = Sdk::AdNetwork::Instance();
    // The cooldown flag is not tested here; a caller that wants it to count asks InterAdAvailabe()
    // first.
    if (!State().AdsAvailable || !network.IsInterstitialReady()) return;
    network.ShowInterstitial();
    ResetAdTimer();
}

bool AdServiceProxy::ShowRewarded(std::function<void(Sdk::ShowResult)> onComplete) {
    Engine::Log::Info("VOREL: Show rewarded.");
    Sdk::AdNetwork& network = Sdk::AdNetwork::Instance();
    // On false the callback is dropped without being called, so the caller must handle the refusal
    // itself.
    if (!State().AdsAvailable || !network.IsRewardedAvailable()) return false;
    network.SetRewardedResultCallback(std::move(onComplete));
    network.ShowRewarded();
    ResetAdTimer();
    return true;
}

void AdServiceProxy::ShowRateUs() {
    if (Engine::Settings::GetInt(c_reviewRequestedKey, 0) != 0) return;
    Engine::Log::Info("VOREL: Show rate us.");
    AndroidReviewService::RequestReview();
    // Stored whatever the store does with the request: the game asks once per installation.
    Engine::Settings::SetInt(c_reviewRequestedKey, 1);
}

bool AdServiceProxy::AdsAvailable() { return State().AdsAvailable; }
bool AdServiceProxy::ReviewReqAvailable() { return State().ReviewReqAvailable; }
bool AdServiceProxy::InterAdAvailabe() { return State().InterAdAvailabe; }

bool AdServiceProxy::AdvertHoldsScreen() {
    const Sdk::AdNetwork& network = Sdk::AdNetwork::Instance();
    return network.WatcherDecides() && network.OnScreen() != Sdk::AdOnScreen::None;
}

}  // namespace Vorel::Services
