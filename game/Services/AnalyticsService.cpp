/*
 * Turns each progress report into separate calls to the SDKs, all speaking of the level in
 * currentLevel. The overloads that take a level store it first; the others report whatever was
 * stored last. Every send passes through Guarded, which catches and logs what the SDK throws, so
 * the next service is still called. Apart from the reports, Awake starts the social SDK, whose
 * callback finishes its setup and whose hide notice stops and restarts the game's time.
 */
#include "Services/AnalyticsService.h"

#include <functional>

#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "sdk/Analytics/Attribution.h"
#include "sdk/Analytics/PublisherAnalytics.h"
#include "sdk/Analytics/SocialAppEvents.h"

namespace Vorel::Services {
namespace {

using SocialParams = std::map<std::string, std::string>;

/// Runs one SDK call; any error it throws is logged as `failure` and play goes on.
void Guarded(const std::function<void()>& call, std::string_view failure) {
    // Catches anything, even what is not a std::exception; the error's own text is dropped and the
    // fixed line logged. An error raised later, after the call has returned, is not covered.
    try {
        call();
    } catch (...) {
        Engine::Log::Error(failure);
    }
}

}  // namespace

AnalyticsService::AnalyticsService()
    : AdjustTokens{{10, "kq7zm2"}, {20, "hv3tyb"}, {30, "xn8dju"}, {40, "rw5qfa"}, {50, "mz2kce"}} {}

void AnalyticsService::Fields(Engine::FieldList& f) {
    f.Add("AdjustTokens", &AnalyticsService::AdjustTokens);
    f.Add("currentLevel", &AnalyticsService::currentLevel);
    f.Add("LevelName", &AnalyticsService::LevelName);
    f.Add("EnableZorbin", &AnalyticsService::EnableZorbin);
    f.Add("EnableFacebook", &AnalyticsService::EnableFacebook);
}

std::string AnalyticsService::getLevelString() const { return LevelName + "_" + std::to_string(currentLevel); }

void AnalyticsService::Awake() {
    Sdk::SocialAppEvents& social = Sdk::SocialAppEvents::Instance();
    if (social.IsInitialized()) return;
    // Through a handle: the SDK may answer after this component is gone.
    Engine::Handle<AnalyticsService> self(this);
    social.Init([self] {
        if (auto* service = self.TryGet()) service->InitCallback();
    }, &AnalyticsService::OnHideGame);
}

void AnalyticsService::InitCallback() {
    Sdk::SocialAppEvents& social = Sdk::SocialAppEvents::Instance();
    // Being called back is not taken as success: the state is asked again, and on failure the
    // settings below are left alone and the app is not activated.
    if (!social.IsInitialized()) {
        Engine::Log::Error("Failed to Initialize the Facebook SDK");
        return;
    }
    social.SetAdvertiserTrackingEnabled(true);
    social.SetAdvertiserIdCollectionEnabled(true);
    social.SetAutoLogAppEventsEnabled(true);
    social.ActivateApp();
}

// The argument is true when the game is visible again, the reverse of what the method's name
// suggests: true gives scale 1, false gives 0.
void AnalyticsService::OnHideGame(bool isGameShown) { Engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

void AnalyticsService::LevelStarted(bool, int32_t level) {
    currentLevel = level;
    LevelStarted();
}

// A finish reported here counts as won; a failure goes through the one-argument overload, which
// leaves currentLevel as it is.
void AnalyticsService::LevelFinished(bool, int32_t level) {
    currentLevel = level;
    LevelFinishedZorbin(true);
    LevelFinishedFacebook(true);
}

void AnalyticsService::LevelStarted() {
    Engine::Log::Info("Level Started." + std::to_string(currentLevel));
    LevelStartedZorbin();
    LevelStartedFacebook();
    SendAttribution();
}

void AnalyticsService::LevelFinished(bool success) {
    LevelFinishedZorbin(success);
    LevelFinishedFacebook(success);
}

void AnalyticsService::TutorialFinished() {
    TutorialFinihedZorbin();
    TutorialFinishedFacebook();
}

void AnalyticsService::LevelStartedZorbin() {
    Guarded([this] { Sdk::PublisherAnalytics::Instance().LevelStarted(currentLevel); },
            "Could not send level started massage: Zorbin");
}

void AnalyticsService::LevelStartedFacebook() {
    Guarded([this] {
        const SocialParams params{{"fb_level", getLevelString()}, {"fb_description", "level_started"}, {"fb_success", "0"}};
        Sdk::SocialAppEvents::Instance().LogAppEvent("fb_mobile_content_view", std::nullopt, params);
    }, "Could not send level started massage: Facebook");
}

void AnalyticsService::LevelFinishedZorbin(bool success) {
    Guarded([this, success] {
        auto& publisher = Sdk::PublisherAnalytics::Instance();
        // The publisher has a call for each outcome; the social event keeps one name and tells
        // them apart by fb_success.
        if (success) publisher.LevelCompleted(currentLevel);
        else publisher.LevelFailed(currentLevel);
    }, "Could not send level finished massage: Zorbin");
}

void AnalyticsService::LevelFinishedFacebook(bool success) {
    Guarded([this, success] {
        const SocialParams params{{"fb_level", getLevelString()},
                                  {"fb_description", "level_completed"},
                                  {"fb_success", success ? "1" : "0"}};
        Sdk::SocialAppEvents::Instance().LogAppEvent("fb_mobile_level_achieved", std::nullopt, params);
    }, "Could not send level finished massage: Facebook");
}

void AnalyticsService::TutorialFinihedZorbin() {
    Guarded([this] {
        Sdk::PublisherParams params;
        params.Add("level", getLevelString());
        Sdk::PublisherAnalytics::Instance().CustomEvent("tutorial_Finished", currentLevel, params);
    }, "Could not send tutorial Finished massage: Zorbin");
}

void AnalyticsService::TutorialFinishedFacebook() {
    Guarded([this] {
        // The content id is LevelName alone, so unlike the other social events this one carries no
        // level number.
        const SocialParams params{{"fb_content_id", LevelName}, {"fb_description", "TutorialFinished"}, {"fb_success", "1"}};
        Sdk::SocialAppEvents::Instance().LogAppEvent("fb_mobile_tutorial_completion", std::nullopt, params);
    }, "Could not send tutorial Finished  massage: Facebook");
}

void AnalyticsService::SendAttribution() {
    // Exact match only: with the built-in table level 20 sends its token and level 21 sends
    // nothing. Starting level 20 again sends it again, as nothing is remembered here.
    auto token = AdjustTokens.find(currentLevel);
    if (token == AdjustTokens.end()) return;
    // Guarded like the others: an attribution failure must not take the level start down with it.
    bool sent = false;
    Guarded([&] {
        Sdk::Attribution::Instance().TrackEvent(Sdk::AttributionEvent(token->second));
        // Reached only if TrackEvent returned, so the success line below is not logged after a
        // throw.
        sent = true;
    }, "Could not send level started massage: Adjust");
    if (sent) Engine::Log::Info("Adjust sent: " + token->second);
}

}  // namespace Vorel::Services
