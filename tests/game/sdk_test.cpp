/*
 * Drives the ad network, the store review service and three analytics services through their
 * public calls and steps the game's frames in between. Many answers come from the frame loop and
 * not from inside the call that asked, so a test subscribes or sets a callback, makes the call,
 * runs frames and compares what it collected. A frame lasts a sixtieth of a second, which turns
 * delays into frame counts. The services are reached through Instance(), and the network has to be
 * started with Init and given about half a second before it serves adverts. The analytics tests
 * compare records kept in memory and JSON lines written to a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/log/Log.h"
#include "sdk/Ads/AdNetwork.h"
#include "sdk/Analytics/AnalyticsFolder.h"
#include "sdk/Analytics/Attribution.h"
#include "sdk/Analytics/PublisherAnalytics.h"
#include "sdk/Analytics/SocialAppEvents.h"
#include "sdk/Review/ReviewManager.h"
#include "sdk/Review/ReviewService.h"
#include "sdk/SdkError.h"

namespace {

using namespace Vorel::Sdk;

class SdkTest : public Vorel::Testing::GameFixture {};

// ---- adverts ------------------------------------------------------------------

class AdNetworkTest : public SdkTest {
protected:
    // Fetched while the fixture is built, so a test that makes a world of its own has to ask for
    // Instance() again.
    AdNetwork& network = AdNetwork::Instance();
    std::vector<AdHappening> happenings;
    // Counts the announcements, which IsInitialized() alone could not tell apart if the network
    // announced itself twice.
    int readyCount = 0;

    // Both subscriptions are in place before a test calls Init, so nothing the network tells from
    // its start onwards is missed.
    void SetUp() override {
        network.Happenings().Subscribe([this](const AdHappening& h) { happenings.push_back(h); });
        network.Initialized().Subscribe([this](const AdNetworkReady&) { ++readyCount; });
    }
};

TEST_F(AdNetworkTest, BecomesReadyFromTheFrameLoopAfterTheDelayOnlyOnce) {
    network.Init("5f0c2e7d1");
    EXPECT_FALSE(network.IsInitialized());
    Frames(29);  // 0.483 s
    EXPECT_EQ(readyCount, 0);
    // 31 frames are 0.517 s, so the delay runs out between the two checks.
    Frames(2);
    EXPECT_EQ(readyCount, 1);
    EXPECT_TRUE(network.IsInitialized());
    EXPECT_TRUE(network.IsInterstitialReady());
    EXPECT_TRUE(network.IsRewardedAvailable());

    // A second Init on a running network must not announce readiness again. 60 frames are one
    // second, about twice the delay, so a repeat would have shown up.
    network.Init("5f0c2e7d1");
    Frames(60);
    EXPECT_EQ(readyCount, 1);
}

// The keys differ from a good one in a single way: empty, eight digits, ten digits, upper case, a
// letter beyond f, and a space as the ninth character. What passes is nine lower-case hexadecimal
// digits.
TEST_F(AdNetworkTest, AMalformedApplicationKeyKeepsTheNetworkOff) {
    for (const char* key : {"", "5f0c2e7d", "5f0c2e7d12", "5F0C2E7D1", "5f0c2e7g1", "5f0c2e7d "}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(AdNetwork::IsValidAppKey(key));
    }
    EXPECT_TRUE(AdNetwork::IsValidAppKey("0123456af"));

    network.Init("5F0C2E7D1");
    Frames(120);
    EXPECT_FALSE(network.IsInitialized());
    EXPECT_EQ(readyCount, 0);
    // IsValidAppKey was asked seven times above without logging. The one error comes from Init.
    ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    // A rejected key does not use up the start: the right key still works.
    network.Init("5f0c2e7d1");
    Frames(60);
    EXPECT_TRUE(network.IsInitialized());
}

// With this policy even a well-formed key leaves the network off. Ten seconds pass before the
// checks and ten after the show calls, so a late start or a late answer would be noticed.
TEST_F(AdNetworkTest, PolicyNoneNeverBecomesReadyAndServesNothing) {
    network.SetPolicy(AdPolicy::None);
    network.Init("5f0c2e7d1");
    Frames(600);
    EXPECT_FALSE(network.IsInitialized());
    EXPECT_FALSE(network.IsInterstitialReady());
    EXPECT_FALSE(network.IsRewardedAvailable());
    bool called = false;
    network.SetRewardedResultCallback([&](ShowResult) { called = true; });
    network.ShowRewarded();
    network.ShowInterstitial();
    Frames(600);
    EXPECT_FALSE(called);
    EXPECT_EQ(network.InterstitialsShown(), 0);
}

// Each policy runs in its own world and must give its own result. The record of an advert has two
// entries: one when it starts, with an empty Result, and one when it ends, with the result's text.
TEST_F(AdNetworkTest, RewardedAdvertEndsWithThePolicyResultOnceAfterTheWatchTime) {
    struct Case {
        AdPolicy Policy;
        ShowResult Expected;
        const char* Text;
    };
    for (const Case& c : {Case{AdPolicy::Finished, ShowResult::Finished, "finished"},
                          Case{AdPolicy::Skipped, ShowResult::Skipped, "skipped"},
                          Case{AdPolicy::Failed, ShowResult::Failed, "failed"}}) {
        SCOPED_TRACE(c.Text);
        Vorel::Testing::SteppedWorld caseWorld;
        // Asked for after caseWorld exists. The fixture's reference was taken earlier and is not
        // used here.
        AdNetwork& net = AdNetwork::Instance();
        std::vector<AdHappening> seen;
        net.Happenings().Subscribe([&](const AdHappening& h) { seen.push_back(h); });
        net.SetPolicy(c.Policy);
        net.Init("5f0c2e7d1");
        caseWorld.Frames(31);

        std::vector<ShowResult> results;
        net.SetRewardedResultCallback([&](ShowResult r) { results.push_back(r); });
        net.ShowRewarded();
        EXPECT_TRUE(results.empty()) << "answered inside the call that asked";
        EXPECT_TRUE(net.IsRewardedShowing());
        EXPECT_FALSE(net.IsRewardedAvailable());
        // 58 frames are 0.967 s and 61 are 1.017 s, so the watch time of about one second ends
        // between the two checks. The 300 frames after that give a second answer time to appear,
        // and the comparison with a one-element vector would catch it.
        caseWorld.Frames(58);
        EXPECT_TRUE(results.empty());
        caseWorld.Frames(3);
        caseWorld.Frames(300);
        EXPECT_EQ(results, std::vector<ShowResult>{c.Expected});
        EXPECT_TRUE(net.IsRewardedAvailable());
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].Request, "rewarded");
        EXPECT_EQ(seen[0].Result, "");
        EXPECT_EQ(seen[1].Request, "rewarded");
        EXPECT_EQ(seen[1].Result, c.Text);
    }
}

// The callback belongs to the advert from the moment ShowRewarded is called. Replacing it while
// the advert plays affects the next show, which is why the order is first, second and not second
// twice.
TEST_F(AdNetworkTest, EachShownAdvertAnswersTheCallbackSetWhenItWasShown) {
    network.Init("5f0c2e7d1");
    Frames(31);
    std::vector<std::string> calls;
    network.SetRewardedResultCallback([&](ShowResult) { calls.push_back("first"); });
    network.ShowRewarded();
    // Setting another callback mid-advert does not steal this advert's result.
    network.SetRewardedResultCallback([&](ShowResult) { calls.push_back("second"); });
    Frames(61);
    network.ShowRewarded();
    Frames(61);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

// A request that cannot be served is dropped and not kept for later, so the callback runs for the
// one advert that did play.
TEST_F(AdNetworkTest, ShowingWhatIsNotThereWarnsAndNeverCallsBack) {
    bool called = false;
    network.SetRewardedResultCallback([&](ShowResult) { called = true; });
    network.ShowRewarded();  // not ready
    network.ShowInterstitial();
    network.LoadBanner();
    network.Init("5f0c2e7d1");
    Frames(31);
    network.ShowRewarded();
    network.ShowRewarded();  // the first is still playing
    Frames(120);
    EXPECT_TRUE(called);
    // One warning each for the rewarded advert, the interstitial and the banner asked for before
    // the start, and one for the second rewarded advert while the first is playing.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning).size(), 4u);
    // The banner was asked for too early, and becoming ready afterwards does not bring it up.
    EXPECT_FALSE(network.IsBannerShown());
}

TEST_F(AdNetworkTest, BannerShowsItselfOnTheFrameAfterItLoadsAndInterstitialsAreCounted) {
    network.Init("5f0c2e7d1");
    Frames(31);
    network.LoadBanner();
    EXPECT_FALSE(network.IsBannerShown());
    Frames(1);
    EXPECT_TRUE(network.IsBannerShown());
    network.ShowInterstitial();
    // Two in the same frame both count, because under this policy an interstitial does not take up
    // the screen.
    network.ShowInterstitial();
    EXPECT_EQ(network.InterstitialsShown(), 2);
    std::vector<std::string> requests;
    for (auto& h : happenings) requests.push_back(h.Request);
    EXPECT_EQ(requests, (std::vector<std::string>{"banner", "interstitial", "interstitial"}));
}

// Under the Player policy an advert ends through Skip and Close and not by a scripted result.
// During the countdown it can be skipped but not closed. Afterwards it can be closed but not
// skipped.
TEST_F(AdNetworkTest, AWatchedAdvertCountsDownAndThePersonWatchingEndsIt) {
    network.SetPolicy(AdPolicy::Player);
    network.Init("5f0c2e7d1");
    Frames(31);
    std::vector<ShowResult> results;
    network.SetRewardedResultCallback([&](ShowResult r) { results.push_back(r); });

    // Skipped halfway: skipped at once, and the screen is free again.
    network.ShowRewarded();
    EXPECT_EQ(network.OnScreen(), AdOnScreen::Rewarded);
    EXPECT_DOUBLE_EQ(network.CountdownLength(), AdNetwork::c_playerCountdown);
    Frames(120);
    // 120 frames are two seconds. The tolerance of 0.02 is a little more than one frame of 0.0167
    // s.
    EXPECT_NEAR(network.CountdownLeft(), AdNetwork::c_playerCountdown - 2, 0.02);
    EXPECT_TRUE(network.CanSkip());
    EXPECT_FALSE(network.CanClose());
    network.Close();  // not before the countdown is over
    EXPECT_EQ(network.OnScreen(), AdOnScreen::Rewarded);
    network.Skip();
    // No frame runs between Skip and this check, so here the callback is called from inside Skip.
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped}));
    EXPECT_EQ(network.OnScreen(), AdOnScreen::None);
    network.Skip();  // nothing left to skip
    EXPECT_EQ(results.size(), 1u);

    // Watched to the end: finished when the countdown runs out, then it waits to be closed.
    network.ShowRewarded();
    // 299 frames are 4.983 s and 301 are 5.017 s, so the countdown of five seconds ends between
    // the checks. The result is given at that point, without waiting for Close.
    Frames(299);
    EXPECT_EQ(results.size(), 1u);
    Frames(2);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));
    EXPECT_EQ(network.OnScreen(), AdOnScreen::Rewarded);
    EXPECT_FALSE(network.CanSkip());
    EXPECT_FALSE(network.IsRewardedAvailable()) << "the finished advert still covers the screen";
    network.Skip();
    EXPECT_EQ(results.size(), 2u) << "a finished advert cannot be skipped into another result";
    network.Close();
    EXPECT_EQ(network.OnScreen(), AdOnScreen::None);
    EXPECT_TRUE(network.IsRewardedAvailable());

    // An interstitial stays for its countdown and then until closed.
    network.ShowInterstitial();
    EXPECT_EQ(network.OnScreen(), AdOnScreen::Interstitial);
    EXPECT_FALSE(network.IsInterstitialReady());
    Frames(301);
    EXPECT_TRUE(network.CanClose());
    network.Close();
    EXPECT_EQ(network.OnScreen(), AdOnScreen::None);
    // Still the two rewarded results: closing an interstitial does not go through the rewarded
    // callback.
    EXPECT_EQ(results.size(), 2u);
}

// No policy is set here, and the advert ends as Finished, so that is what a network does unless
// told otherwise. Its end is fixed in advance, and Skip and Close must not change the result or
// bring it forward.
TEST_F(AdNetworkTest, AScriptedAdvertIsOnScreenWhilePlayingAndIgnoresSkipAndClose) {
    network.Init("5f0c2e7d1");
    Frames(31);
    std::vector<ShowResult> results;
    network.SetRewardedResultCallback([&](ShowResult r) { results.push_back(r); });
    network.ShowRewarded();
    Frames(30);
    EXPECT_EQ(network.OnScreen(), AdOnScreen::Rewarded);
    // Half of the one-second watch time has passed after 30 frames.
    EXPECT_NEAR(network.CountdownLeft(), 0.5, 0.02);
    EXPECT_FALSE(network.CanSkip());
    network.Skip();
    network.Close();
    Frames(31);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Finished}));
    EXPECT_EQ(network.OnScreen(), AdOnScreen::None);
    network.ShowInterstitial();
    EXPECT_EQ(network.OnScreen(), AdOnScreen::None) << "a scripted interstitial is only counted";
}

// ---- store review ---------------------------------------------------------------

class ReviewTest : public SdkTest {
protected:
    ReviewService& service = ReviewService::Instance();
    std::vector<std::string> happenings;
    void SetUp() override {
        service.Happenings().Subscribe(
            [this](const ReviewHappening& h) { happenings.push_back(h.Kind + ":" + std::to_string(h.ErrorCode)); });
    }
};

// Follows one request through to its flow: the answer comes a frame later with an info, the info
// opens a flow, and the closing callback comes a frame after that.
TEST_F(ReviewTest, ARequestAnswersOnALaterFrameWithAnInfoThatLaunchesOneFlow) {
    ReviewManager manager;
    std::optional<ReviewInfo> got;
    // Not a code the test expects, so it also shows whether the callback has run yet.
    int code = -1;
    manager.RequestReviewFlow([&](int errorCode, std::optional<ReviewInfo> info) {
        code = errorCode;
        got = info;
    });
    EXPECT_EQ(code, -1) << "answered inside the request";
    Frames(1);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(got.has_value());

    bool closed = false;
    // Launched through another manager than the one that asked. The info stays valid, so what has
    // been handed out is not tied to one manager object.
    ReviewManager().LaunchReviewFlow(*got, [&] { closed = true; });
    EXPECT_EQ(service.FlowsLaunched(), 1);
    Frames(1);
    EXPECT_TRUE(closed);
    // The same info does not open a second flow, nor does one never handed out.
    manager.LaunchReviewFlow(*got);
    manager.LaunchReviewFlow(ReviewInfo{999});
    EXPECT_EQ(service.FlowsLaunched(), 1);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning).size(), 2u);
    // The two refused launches leave warnings but no happening, so the list ends with the single
    // real launch.
    EXPECT_EQ(happenings, (std::vector<std::string>{"requested:0", "completed:0", "launched:0"}));
}

TEST_F(ReviewTest, AFailingStoreAnswersWithItsErrorCodeAndNoInfo) {
    service.SetRequestError(-100);
    // Both start at the opposite of what is expected, so the test cannot pass if the callback is
    // not called.
    int code = 0;
    bool hadInfo = true;
    // The manager is a temporary that is gone at the end of this statement, and the answer still
    // arrives on the next frame.
    ReviewManager().RequestReviewFlow([&](int errorCode, std::optional<ReviewInfo> info) {
        code = errorCode;
        hadInfo = info.has_value();
    });
    Frames(1);
    EXPECT_EQ(code, -100);
    EXPECT_FALSE(hadInfo);
    EXPECT_EQ(happenings, (std::vector<std::string>{"requested:0", "completed:-100"}));
}

// ---- analytics ------------------------------------------------------------------

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    // A line that is not valid JSON makes parse throw and fails the test. A file that cannot be
    // opened gives an empty list.
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<std::string> ReadRawLines(const std::filesystem::path& file) {
    // Keeps the text as written. Parsing into nlohmann::json sorts an object's keys, so their
    // order in the file can be checked only on the raw line.
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class AnalyticsSdkTest : public SdkTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // A random name keeps runs apart. The folder is named here but not created, which lets a
        // test check that nothing was written.
        dir = std::filesystem::temp_directory_path() / ("vorel_sdk_test_" + std::to_string(std::random_device{}()));
    }
    // remove_all accepts a folder that does not exist, so tests that wrote nothing need no special
    // case.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The social SDK completes its start on a later frame, hence the frame before the check. A
    // failed ASSERT leaves this helper but not the test that called it.
    void InitSocial() {
        SocialAppEvents::Instance().Init({}, {});
        Frames(1);
        ASSERT_TRUE(SocialAppEvents::Instance().IsInitialized());
    }
};

TEST_F(AnalyticsSdkTest, EachServiceAppendsJsonLinesToItsOwnFile) {
    SetAnalyticsDataFolder(dir);
    InitSocial();
    // With the one frame from InitSocial this makes 60, so the events below carry the time 1.0.
    Frames(59);  // one second in
    auto& publisher = PublisherAnalytics::Instance();
    publisher.LevelStarted(3);
    publisher.LevelCompleted(3, PublisherParams().Add("level", "_3"));
    publisher.LevelFailed(4);
    publisher.CustomEvent("tutorial_Finished", 4, PublisherParams().Add("level", "_4"));
    SocialAppEvents::Instance().LogAppEvent("fb_mobile_content_view", 2.5, {{"fb_level", "_3"}});
    Attribution::Instance().TrackEvent(AttributionEvent("kq7zm2"));

    EXPECT_EQ(publisher.FilePath(), dir / "analytics" / "publisher.jsonl");
    const std::vector<std::string> raw = ReadRawLines(dir / "analytics" / "publisher.jsonl");
    ASSERT_EQ(raw.size(), 4u);
    // Keys in the order tools read them.
    EXPECT_EQ(raw[1].substr(0, 8), "{\"time\":");
    EXPECT_NE(raw[1].find("\"event\":\"level_completed\",\"level\":3,\"params\":{\"level\":\"_3\"}}"), std::string::npos) << raw[1];

    const auto pub = ReadLines(dir / "analytics" / "publisher.jsonl");
    EXPECT_NEAR(pub[0]["time"].get<double>(), 1.0, 1e-6);
    const std::vector<std::string> names{pub[0]["event"], pub[1]["event"], pub[2]["event"], pub[3]["event"]};
    EXPECT_EQ(names, (std::vector<std::string>{"level_started", "level_completed", "level_failed", "tutorial_Finished"}));
    // An event without parameters still writes an empty object, and one without a level writes
    // null, as the social line shows below. Readers can count on both keys.
    EXPECT_EQ(pub[0]["params"], nlohmann::json::object());
    EXPECT_EQ(pub[2]["level"], 4);

    const auto social = ReadLines(dir / "analytics" / "social.jsonl");
    ASSERT_EQ(social.size(), 1u);
    EXPECT_EQ(social[0]["event"], "fb_mobile_content_view");
    EXPECT_TRUE(social[0]["level"].is_null());
    EXPECT_EQ(social[0]["params"]["fb_level"], "_3");
    EXPECT_EQ(social[0]["value"], 2.5);

    const auto attribution = ReadLines(dir / "analytics" / "attribution.jsonl");
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["event"], "kq7zm2");
}

// Each pass makes a new world and sets the folder again, as a new run of the game would.
// Truncating the file on opening would leave one line, with level 2.
TEST_F(AnalyticsSdkTest, ALaterRunAppendsToTheSameFile) {
    for (int run = 1; run <= 2; ++run) {
        Engine::World runWorld;
        PublisherAnalytics::Instance().SetDataFolder(dir);
        PublisherAnalytics::Instance().LevelStarted(run);
    }
    const auto lines = ReadLines(dir / "analytics" / "publisher.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["level"], 1);
    EXPECT_EQ(lines[1]["level"], 2);
}

// No folder is set, so the path is empty and nothing reaches the disk. Listeners and Records()
// must still hold the same single event.
TEST_F(AnalyticsSdkTest, WithoutAFolderEventsStayInMemoryAndReachListeners) {
    std::vector<AnalyticsRecord> heard;
    PublisherAnalytics::Instance().Sent().Subscribe([&](const AnalyticsRecord& r) { heard.push_back(r); });
    PublisherAnalytics::Instance().LevelStarted(7);
    EXPECT_TRUE(PublisherAnalytics::Instance().FilePath().empty());
    EXPECT_FALSE(std::filesystem::exists(dir));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].Service, "publisher");
    EXPECT_EQ(heard[0].Event, "level_started");
    EXPECT_EQ(heard[0].Level, 7);
    EXPECT_EQ(PublisherAnalytics::Instance().Records(), heard);
}

TEST_F(AnalyticsSdkTest, FailingServicesThrowAndSendNothing) {
    // LogAppEvent throws before the SDK has started as well, so without this the throw below would
    // say nothing about FailNextCalls.
    InitSocial();
    auto& publisher = PublisherAnalytics::Instance();
    auto& social = SocialAppEvents::Instance();
    auto& attribution = Attribution::Instance();
    publisher.FailNextCalls(true);
    social.FailNextCalls(true);
    attribution.FailNextCalls(true);
    // The switch stays on until it is turned off: four publisher calls in a row throw. The
    // exception comes before a record is kept.
    EXPECT_THROW(publisher.LevelStarted(1), SdkError);
    EXPECT_THROW(publisher.LevelCompleted(1), SdkError);
    EXPECT_THROW(publisher.LevelFailed(1), SdkError);
    EXPECT_THROW(publisher.CustomEvent("x", 1, {}), SdkError);
    EXPECT_THROW(social.LogAppEvent("fb_mobile_content_view", std::nullopt, {}), SdkError);
    EXPECT_THROW(attribution.TrackEvent(AttributionEvent("kq7zm2")), SdkError);
    EXPECT_TRUE(publisher.Records().empty());
    EXPECT_TRUE(social.Records().empty());
    EXPECT_TRUE(attribution.Records().empty());

    publisher.FailNextCalls(false);
    publisher.LevelStarted(1);
    EXPECT_EQ(publisher.Records().size(), 1u);
}

// The second Init is made while the first is still under way. Both completion callbacks must run,
// and the visibility callback given with the second call must be taken on.
TEST_F(AnalyticsSdkTest, SocialSdkInitialisesOnALaterFrameAndRefusesToLogBefore) {
    auto& social = SocialAppEvents::Instance();
    EXPECT_THROW(social.LogAppEvent("fb_mobile_content_view", std::nullopt, {}), SdkError);
    int completions = 0;
    std::vector<bool> shown;
    social.Init([&] { ++completions; }, {});
    social.Init([&] { ++completions; }, [&](bool isShown) { shown.push_back(isShown); });
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(social.IsInitialized());
    social.ActivateApp();
    ASSERT_EQ(social.Records().size(), 1u);
    EXPECT_EQ(social.Records()[0].Event, SocialAppEvents::c_activateAppEvent);
    social.CoverGame(true);
    social.CoverGame(false);
    // The callback is told whether the game is shown, the reverse of CoverGame's argument:
    // covering gives false, uncovering gives true.
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

// Completion means that the attempt is over, not that it worked. A caller has to ask
// IsInitialized() to know.
TEST_F(AnalyticsSdkTest, SocialInitCanFailAndStillCompletes) {
    auto& social = SocialAppEvents::Instance();
    social.SetInitFails(true);
    bool completed = false;
    social.Init([&] { completed = true; }, {});
    Frames(1);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(social.IsInitialized());
}

// A token is six characters of lower-case letters and digits. The samples are empty, one short,
// one long, upper case and with a dash. TrackEvent does not throw for them but logs one error
// each, five in all.
TEST_F(AnalyticsSdkTest, AttributionDropsMalformedTokensWithAnError) {
    for (const char* token : {"", "kq7zm", "kq7zm22", "KQ7ZM2", "kq7-m2"}) {
        SCOPED_TRACE(token);
        EXPECT_FALSE(Attribution::IsValidToken(token));
        Attribution::Instance().TrackEvent(AttributionEvent(token));
    }
    EXPECT_TRUE(Attribution::Instance().Records().empty());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 5u);
}

TEST_F(AnalyticsSdkTest, AnUnwritableFolderLogsAndKeepsEventsInMemory) {
    std::filesystem::create_directories(dir);
    // A plain file takes the name the service needs for its folder, so the folder cannot be made.
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // service looks.
    std::ofstream(dir / "analytics") << "a file where the folder should be";
    PublisherAnalytics::Instance().SetDataFolder(dir);
    PublisherAnalytics::Instance().LevelStarted(1);
    EXPECT_TRUE(PublisherAnalytics::Instance().FilePath().empty());
    EXPECT_EQ(PublisherAnalytics::Instance().Records().size(), 1u);
    // Setting the folder and sending the event together log one error, not one for each event.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
}

}  // namespace
