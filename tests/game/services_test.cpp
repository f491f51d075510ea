/*
 * Checks how the game's own services use the SDK beneath them: remote values become level orders
 * and limits, adverts and review requests are allowed or held back, and level events go out to
 * three analytics services. A test puts its remote values in place, starts a service, steps frames
 * and then compares the advert happenings, the sent records and the log texts. The order matters:
 * remote values go in before InitAdService, and recorders subscribe before a service starts, so
 * that what it does while starting is seen too. Loops whose cases need a fresh start make a
 * SteppedWorld and a LogCapture for each case.
 */
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Services/AdServiceProxy.h"
#include "Services/AnalyticsService.h"
#include "Services/RemoteConfigProxy.h"
#include "Services/ServiceTypes.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/storage/Settings.h"
#include "engine/template/AssetDatabase.h"
#include "engine/template/StateDump.h"
#include "sdk/Ads/AdNetwork.h"
#include "sdk/Analytics/Attribution.h"
#include "sdk/Analytics/PublisherAnalytics.h"
#include "sdk/Analytics/SocialAppEvents.h"
#include "sdk/RemoteConfig/RemoteConfig.h"
#include "sdk/Review/ReviewService.h"

namespace {

using namespace Vorel;
using Services::AdServiceProxy;
using Services::RemoteConfigProxy;
using Sdk::ShowResult;
// Turns seconds into frames where a case steps its own world: 5 seconds are 300 frames.
constexpr int c_fps = 60;

class ServicesTest : public Testing::GameFixture {
protected:

    void Remote(Engine::Json values) { Sdk::RemoteConfig::Instance().SetValues(std::move(values)); }
    // Texts of the captured lines in order, whatever their level. Comparing the whole list also
    // catches a line that should not be there.
    std::vector<std::string> Lines() const {
        std::vector<std::string> texts;
        for (auto& line : log.Lines()) texts.push_back(line.Text);
        return texts;
    }
};

// ---- remote configuration --------------------------------------------------------

std::vector<int32_t> Range(int32_t from, int32_t to) {
    // Both ends are included, so Range(1, 20) has 20 numbers. A to below from - 1 would make the
    // size negative and wrap in the cast.
    std::vector<int32_t> v(static_cast<size_t>(to - from + 1));
    std::iota(v.begin(), v.end(), from);
    return v;
}

std::string Join(const std::vector<int32_t>& numbers, const std::string& separator = ",") {
    std::string text;
    // The separator goes before each number but the first, so there is none at the end and an
    // empty list gives an empty text.
    for (size_t i = 0; i < numbers.size(); ++i) text += (i ? separator : "") + std::to_string(numbers[i]);
    return text;
}

// An order passes with at least 20 numbers, none above 20. Spaces are ignored, and signs, repeats
// and numbers below one are let through. Anything else gives 1 to 20 and logs an error, a missing
// value included.
TEST_F(ServicesTest, LevelOrderIsCheckedAndABadOneFallsBackToOneToTwenty) {
    std::vector<int32_t> swapped = Range(1, 20);
    // The accepted orders in this test all differ from 1 to 20, so a silent fallback cannot be
    // mistaken for success.
    std::swap(swapped[0], swapped[1]);
    std::vector<int32_t> signedOrder = Range(1, 20);
    signedOrder[0] = -3;
    signedOrder[1] = 0;
    struct Case {
        const char* Name;
        Engine::Json Value;  ///< null: no value
        std::vector<int32_t> Expected;
        bool Fallback;
    };
    // Cases that need a closer look: " 1 0,2,...,20" loses its spaces and starts with 10, giving
    // 20 numbers with 10 twice. "1,,2,...,20" and the trailing comma do hold 20 good numbers, but
    // the empty entry spoils them. "-3,+0,3,...,20" is 2 + 18 = 20 numbers and passes as it
    // stands. 2 to 21 has the right count but one number too high.
    const std::vector<Case> cases{
        {"no value", nullptr, Range(1, 20), true},
        {"spaces after commas", Join(swapped, ", "), swapped, false},
        {"spaces anywhere", " 1 0," + Join(Range(2, 20)) + " ", [] { auto v = Range(1, 20); v[0] = 10; return v; }(), false},
        {"19 numbers", Join(Range(1, 19)), Range(1, 20), true},
        {"21 numbers at most 20", Join(Range(1, 20)) + ",7", [] { auto v = Range(1, 20); v.push_back(7); return v; }(), false},
        {"a 21", Join(Range(2, 21)), Range(1, 20), true},
        {"trailing comma", Join(Range(1, 20)) + ",", Range(1, 20), true},
        {"doubled comma", "1,," + Join(Range(2, 20)), Range(1, 20), true},
        {"not a number", "x," + Join(Range(2, 20)), Range(1, 20), true},
        {"a fraction", "1.5," + Join(Range(2, 20)), Range(1, 20), true},
        {"beyond 32 bits", "-99999999999," + Join(Range(2, 20)), Range(1, 20), true},
        {"signs and numbers below one pass", "-3,+0," + Join(Range(3, 20)), signedOrder, false},
        {"two signs", "+-3," + Join(Range(2, 20)), Range(1, 20), true},
        {"a number, not a text", 5, Range(1, 20), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Remote(c.Value.is_null() ? Engine::Json::object() : Engine::Json{{"level_index", c.Value}});
        // Without this an error from an earlier case would count for a later one.
        log.Clear();
        EXPECT_EQ(RemoteConfigProxy::GetLevelIndexes(), c.Expected);
        EXPECT_EQ(log.Contains(Engine::LogLevel::Error, "Bad level config! Fallback to defaults."), c.Fallback);
    }
}

// The getters are read before and after the remote values arrive, so a getter that remembered its
// first answer would fail the second round. 12.5 has an exact float form, so it can be compared
// without a tolerance.
TEST_F(ServicesTest, NumberReadsTakeTheRemoteValueOrTheirDefault) {
    EXPECT_EQ(RemoteConfigProxy::GetInterStartLevel(), 0);
    EXPECT_EQ(RemoteConfigProxy::GetRateUsLevel(), 0);
    EXPECT_EQ(RemoteConfigProxy::GetInterTimerCooldown(), 0.0f);
    EXPECT_EQ(RemoteConfigProxy::GetGiftInitIndex(), 1);
    EXPECT_EQ(RemoteConfigProxy::GetGiftLevelFreq(), 4);
    Remote({{"interstitial_start_level", 3}, {"rate_us_request_level", 5}, {"interstitial_timer_cooldown", 12.5},
            {"gift_start_level", 2}, {"gift_level_freq", 6}});
    EXPECT_EQ(RemoteConfigProxy::GetInterStartLevel(), 3);
    EXPECT_EQ(RemoteConfigProxy::GetRateUsLevel(), 5);
    EXPECT_EQ(RemoteConfigProxy::GetInterTimerCooldown(), 12.5f);
    EXPECT_EQ(RemoteConfigProxy::GetGiftInitIndex(), 2);
    EXPECT_EQ(RemoteConfigProxy::GetGiftLevelFreq(), 6);
}

// ---- adverts ----------------------------------------------------------------------

class AdServiceTest : public ServicesTest {
protected:
    // Counts from zero, while the remote limits are compared with the shown level, which is one
    // higher: value 2 is shown as level 3.
    Engine::ReactiveProperty<int32_t> levelNo{0};
    std::vector<Sdk::AdHappening> ads;

    // Remote values and the subscription come before InitAdService, so the service starts with the
    // test's limits and no advert happening is missed. Tests that need other settings call
    // Configure before this.
    void Start(Engine::Json remote = Engine::Json::object()) {
        Remote(std::move(remote));
        Sdk::AdNetwork::Instance().Happenings().Subscribe([this](const Sdk::AdHappening& h) { ads.push_back(h); });
        AdServiceProxy::InitAdService(levelNo);
    }
};

TEST_F(AdServiceTest, BannerIsAskedForOnceTheNetworkIsReady) {
    Start();
    EXPECT_FALSE(AdServiceProxy::AdsAvailable());
    // 0.6 s is just past the network's start delay. The service then asks for the banner by
    // itself; the test makes no such call.
    Seconds(0.6);
    EXPECT_TRUE(AdServiceProxy::AdsAvailable());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "VOREL: Trying to show banner."));
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].Request, "banner");
    EXPECT_TRUE(Sdk::AdNetwork::Instance().IsBannerShown());
}

TEST_F(AdServiceTest, DefaultsAllowInterstitialsAtOnceAndTheReviewOnTheNextFrame) {
    Start();
    // Asked before a frame has run. With a start level of 0 interstitials are open from the start
    // and do not wait for a cooldown.
    EXPECT_TRUE(AdServiceProxy::InterAdAvailabe());
    // Level 0 is shown level 1, not the review level 0; the zero-second timer makes it available.
    EXPECT_FALSE(AdServiceProxy::ReviewReqAvailable());
    Frames(1);
    EXPECT_TRUE(AdServiceProxy::ReviewReqAvailable());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "VOREL: Review request available!"));
}

// Start level 3 is reached by the value 2. The value 1 is shown as level 2 and still holds
// interstitials back.
TEST_F(AdServiceTest, InterstitialsStartWhenTheShownLevelLandsOnTheStartLevel) {
    Start({{"interstitial_start_level", 3}});
    EXPECT_FALSE(AdServiceProxy::InterAdAvailabe());
    levelNo.SetValue(1);
    EXPECT_FALSE(AdServiceProxy::InterAdAvailabe());
    levelNo.SetValue(2);
    EXPECT_TRUE(AdServiceProxy::InterAdAvailabe());
}

// Going from 0 straight to 5 skips the value 2, the one that opens interstitials, and the step to
// 6 does not make up for it. What opens them is the end of the cooldown that follows an advert,
// here a rewarded one.
TEST_F(AdServiceTest, AStoredLevelPastTheStartLevelWaitsForAnAdvertsCooldown) {
    Start({{"interstitial_start_level", 3}, {"interstitial_timer_cooldown", 2}});
    levelNo.SetValue(5);
    // Also gives the network time to become ready. Without it ShowRewarded below would return
    // false.
    Seconds(1);
    EXPECT_FALSE(AdServiceProxy::InterAdAvailabe());
    levelNo.SetValue(6);
    EXPECT_FALSE(AdServiceProxy::InterAdAvailabe());
    ASSERT_TRUE(AdServiceProxy::ShowRewarded([](ShowResult) {}));
    Seconds(1.9);
    EXPECT_FALSE(AdServiceProxy::InterAdAvailabe());
    Seconds(0.2);
    EXPECT_TRUE(AdServiceProxy::InterAdAvailabe());
}

// Worked through on the clock: the first advert is shown at 1 s and its cooldown would end at 31
// s. The second is shown at 21 s and moves the end to 51 s. The checks at 50.9 s and 51.1 s lie on
// either side of that.
TEST_F(AdServiceTest, ASecondAdvertInsideTheCooldownRestartsIt) {
    Start({{"interstitial_timer_cooldown", 30}});
    Seconds(1);
    AdServiceProxy::ShowInterstitial();
    EXPECT_FALSE(AdServiceProxy::InterAdAvailabe());
    Seconds(20);
    EXPECT_FALSE(AdServiceProxy::InterAdAvailabe());
    // Goes out although InterAdAvailabe() has just said no. The cooldown is an answer for the
    // caller, and ShowInterstitial does not enforce it.
    AdServiceProxy::ShowInterstitial();
    Seconds(29.9);
    EXPECT_FALSE(AdServiceProxy::InterAdAvailabe()) << "the first cooldown must not end it";
    Seconds(0.2);
    EXPECT_TRUE(AdServiceProxy::InterAdAvailabe());
    EXPECT_EQ(Sdk::AdNetwork::Instance().InterstitialsShown(), 2);
    // The review line comes first because its wait is zero seconds, while the banner has to wait
    // for the network.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"VOREL: Review request available!", "VOREL: Trying to show banner.",
                                                 "VOREL: Show interstitial.", "VOREL: Show interstitial."}));
}

// The log line is written before it is known whether an advert can be shown, so it is no proof of
// one. The cooldown starts with a real advert.
TEST_F(AdServiceTest, AnInterstitialBeforeTheNetworkIsReadyOnlyLogs) {
    Start({{"interstitial_timer_cooldown", 30}});
    AdServiceProxy::ShowInterstitial();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "VOREL: Show interstitial."));
    EXPECT_TRUE(AdServiceProxy::InterAdAvailabe()) << "no advert shown, no cooldown";
    EXPECT_TRUE(ads.empty());
}

// False tells the caller that no result will come, so it must not wait for the callback.
TEST_F(AdServiceTest, RewardedWithNoNetworkReturnsFalseAndNeverCallsBack) {
    struct Case {
        const char* Name;
        Sdk::AdPolicy Policy;
        double WaitFirst;
    };
    for (const Case& c : {Case{"not ready yet", Sdk::AdPolicy::Finished, 0.0}, Case{"never ready", Sdk::AdPolicy::None, 5.0}}) {
        SCOPED_TRACE(c.Name);
        Testing::SteppedWorld caseWorld;
        Engine::LogCapture caseLog;
        Engine::ReactiveProperty<int32_t> level{0};
        Sdk::AdNetwork::Instance().SetPolicy(c.Policy);
        AdServiceProxy::InitAdService(level);
        caseWorld.Frames(static_cast<int>(c.WaitFirst * c_fps));
        int calls = 0;
        EXPECT_FALSE(AdServiceProxy::ShowRewarded([&](ShowResult) { ++calls; }));
        EXPECT_TRUE(caseLog.Contains(Engine::LogLevel::Info, "VOREL: Show rewarded."));
        // In the first case the network becomes ready during these five seconds. The callback must
        // still not run, so the request was dropped and not put off.
        caseWorld.Frames(5 * c_fps);
        EXPECT_EQ(calls, 0);
    }
}

// True means that an answer will follow, but not yet: the call returns first, and 0.5 s is still
// short of the watch time of about one second.
TEST_F(AdServiceTest, RewardedResultComesOnceFromTheFrameLoopAfterTheCall) {
    Start({{"interstitial_timer_cooldown", 10}});
    Seconds(1);
    std::vector<ShowResult> results;
    ASSERT_TRUE(AdServiceProxy::ShowRewarded([&](ShowResult r) { results.push_back(r); }));
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(AdServiceProxy::InterAdAvailabe()) << "a rewarded advert starts the cooldown too";
    Seconds(0.5);
    EXPECT_TRUE(results.empty());
    Seconds(5);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    // The banner from the start, the rewarded advert beginning, and the same advert ending with
    // its result.
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_EQ(ads[1].Request, "rewarded");
    EXPECT_EQ(ads[2].Result, "finished");
}

TEST_F(AdServiceTest, AMalformedApplicationKeyLeavesAdvertsOff) {
    // Comes before Start, because InitAdService is what starts the network with the configured
    // key.
    AdServiceProxy::Configure(Services::AdSettings{"not-a-key"});
    Start();
    Seconds(2);
    EXPECT_FALSE(AdServiceProxy::AdsAvailable());
    EXPECT_FALSE(AdServiceProxy::ShowRewarded([](ShowResult) {}));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    // The default settings hold a well-formed key, so tests that skip Configure get a working
    // network.
    EXPECT_EQ(Services::AdSettings{}.AppKey, "5f0c2e7d1");
}

// The one remote number serves twice, as a shown level and as a number of seconds. With 5, the
// value 2 is shown as level 3 and does not match, so the request opens between 4.9 s and 5.1 s.
TEST_F(AdServiceTest, ReviewBecomesAvailableOnTheReviewLevelOrAfterAsManySeconds) {
    Start({{"rate_us_request_level", 5}});
    levelNo.SetValue(2);
    Seconds(4.9);
    EXPECT_FALSE(AdServiceProxy::ReviewReqAvailable());
    Seconds(0.2);
    EXPECT_TRUE(AdServiceProxy::ReviewReqAvailable());

    // A new world without a single frame, so no time can have passed. The value 4 is shown as
    // level 5 and opens the request at once.
    Engine::World second;
    Engine::ReactiveProperty<int32_t> level{0};
    Remote({{"rate_us_request_level", 5}});
    AdServiceProxy::InitAdService(level);
    level.SetValue(4);
    EXPECT_TRUE(AdServiceProxy::ReviewReqAvailable());
}

// The request is used up by asking, not by the store's success. With error -2 no flow opens, and
// the second call does not try again.
TEST_F(AdServiceTest, RateUsAsksTheStoreOnceAndIsStoredEvenWhenTheStoreFails) {
    struct Case {
        int StoreError;
        int FlowsLaunched;
    };
    for (const Case& c : {Case{0, 1}, Case{-2, 0}}) {
        SCOPED_TRACE(c.StoreError);
        Testing::SteppedWorld caseWorld;
        Engine::LogCapture caseLog;
        Sdk::ReviewService::Instance().SetRequestError(c.StoreError);
        AdServiceProxy::ShowRateUs();
        // Checked before a frame runs, so the flag is stored inside the call and not when the
        // store answers.
        EXPECT_EQ(Engine::Settings::GetInt("reviewRequested"), 1);
        caseWorld.Frames(3);
        EXPECT_EQ(Sdk::ReviewService::Instance().FlowsLaunched(), c.FlowsLaunched);
        AdServiceProxy::ShowRateUs();
        caseWorld.Frames(3);
        EXPECT_EQ(Sdk::ReviewService::Instance().FlowsLaunched(), c.FlowsLaunched);
        std::vector<std::string> texts;
        for (auto& line : caseLog.Lines()) texts.push_back(line.Text);
        // One line for two calls: the second returns before it logs.
        EXPECT_EQ(texts, std::vector<std::string>{"VOREL: Show rate us."});
    }
}

TEST_F(AdServiceTest, RateUsDoesNothingOnceStored) {
    Engine::Settings::SetInt("reviewRequested", 1);
    std::vector<std::string> kinds;
    // Listens to the store itself, so a request that failed to open a flow would be noticed too.
    Sdk::ReviewService::Instance().Happenings().Subscribe([&](const Sdk::ReviewHappening& h) { kinds.push_back(h.Kind); });
    AdServiceProxy::ShowRateUs();
    Frames(3);
    EXPECT_TRUE(kinds.empty());
    EXPECT_TRUE(log.Lines().empty());
}

// ---- analytics ----------------------------------------------------------------------

using Params = std::map<std::string, std::string>;

// The parts of a sent record that the tests compare. The defaulted comparison covers all four, so
// an extra or missing parameter makes two records differ.
struct Sent {
    std::string Service;
    std::string Event;
    std::optional<int32_t> Level;
    Params Parameters;
    bool operator==(const Sent&) const = default;
};

// Lets a failed comparison print readable records. A dash stands for no level, which keeps it
// apart from level 0.
std::ostream& operator<<(std::ostream& os, const Sent& s) {
    os << s.Service << " " << s.Event << " " << (s.Level ? std::to_string(*s.Level) : "-");
    for (auto& [k, v] : s.Parameters) os << " " << k << "=" << v;
    return os;
}

// Collects what the three analytics services send into one list. Because they share it, the order
// between services can be checked as well as the content.
class AnalyticsTest : public ServicesTest {
protected:
    Services::AnalyticsService* service = nullptr;
    std::vector<Sent> sent;

    void SetUp() override {
        auto record = [this](const Sdk::AnalyticsRecord& r) { sent.push_back({r.Service, r.Event, r.Level, r.Params}); };
        Sdk::PublisherAnalytics::Instance().Sent().Subscribe(record);
        Sdk::SocialAppEvents::Instance().Sent().Subscribe(record);
        Sdk::Attribution::Instance().Sent().Subscribe(record);
    }
    // Creating the service starts the social SDK, which completes on the next frame and sends an
    // activation event. The frame and the two clears keep that out of the test's own results.
    // Tests about the start itself do not use this.
    void Create() {
        service = &scene.CreateObject("Game").AddComponent<Services::AnalyticsService>();
        Frames(1);
        sent.clear();
        log.Clear();
    }
    // A start is reported with success "0" as text, since the level is not yet won.
    static Sent ContentView(const std::string& level) {
        return {"social", "fb_mobile_content_view", std::nullopt,
                {{"fb_level", level}, {"fb_description", "level_started"}, {"fb_success", "0"}}};
    }
    static Sent Achieved(const std::string& level, const char* success) {
        return {"social", "fb_mobile_level_achieved", std::nullopt,
                {{"fb_level", level}, {"fb_description", "level_completed"}, {"fb_success", success}}};
    }
};

// Level 10 has an attribution token, so starting it reaches all three services: publisher, social,
// then attribution. Sending a token does not use it up, and a level without one reaches two
// services.
TEST_F(AnalyticsTest, StartingLevelTenReportsToAllThreeAndSendsItsToken) {
    Create();
    Services::IAnalyticsService& reports = *service;
    reports.LevelStarted(true, 10);
    const std::vector<Sent> expected{{"publisher", "level_started", 10, {}},
                                     ContentView("_10"),
                                     {"attribution", "kq7zm2", std::nullopt, {}}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Level Started.10", "Adjust sent: kq7zm2"}));

    // A retry of the same level sends its token again; level 11 has none.
    sent.clear();
    reports.LevelStarted(true, 10);
    EXPECT_EQ(sent, expected);
    sent.clear();
    log.Clear();
    reports.LevelStarted(false, 11);
    EXPECT_EQ(sent, (std::vector<Sent>{{"publisher", "level_started", 11, {}}, ContentView("_11")}));
    EXPECT_EQ(Lines(), std::vector<std::string>{"Level Started.11"});
}

// Fixes the default table, with a token at each tenth level from 10 to 50. The attribution record
// is the third sent, after publisher and social.
TEST_F(AnalyticsTest, EveryTokenLevelSendsItsToken) {
    Create();
    const std::map<int32_t, std::string> tokens{
        {10, "kq7zm2"}, {20, "hv3tyb"}, {30, "xn8dju"}, {40, "rw5qfa"}, {50, "mz2kce"}};
    EXPECT_EQ(service->AdjustTokens, tokens);
    for (const auto& [level, token] : tokens) {
        sent.clear();
        service->LevelStarted(true, level);
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[2], (Sent{"attribution", token, std::nullopt, {}}));
    }
}

// The two overloads behave differently. With a level, LevelFinished reports level_completed and
// success "1" whatever the flag says. Without one it uses currentLevel, and false gives
// level_failed and success "0". Finishing writes nothing to the log.
TEST_F(AnalyticsTest, FinishedReportsCompletedThroughTheInterfaceAndFailedOnlyWhenAskedDirectly) {
    struct Case {
        const char* Name;
        std::function<void(Services::AnalyticsService&)> Report;
        std::vector<Sent> Expected;
    };
    // The cases share one service, so what one sets is still there for the next. LevelName is set
    // in the last case, as it would turn "_4" into "Gem_4" in an earlier one. The tutorial sends
    // the joined text to the publisher but the bare name to the social service.
    const std::vector<Case> cases{
        {"interface, success", [](auto& s) { s.LevelFinished(true, 3); },
         {{"publisher", "level_completed", 3, {}}, Achieved("_3", "1")}},
        {"interface, failure still completed", [](auto& s) { s.LevelFinished(false, 3); },
         {{"publisher", "level_completed", 3, {}}, Achieved("_3", "1")}},
        {"direct, failure", [](auto& s) { s.currentLevel = 4; s.LevelFinished(false); },
         {{"publisher", "level_failed", 4, {}}, Achieved("_4", "0")}},
        {"tutorial", [](auto& s) { s.currentLevel = 2; s.LevelName = "Gem"; s.TutorialFinished(); },
         {{"publisher", "tutorial_Finished", 2, {{"level", "Gem_2"}}},
          {"social", "fb_mobile_tutorial_completion", std::nullopt,
           {{"fb_content_id", "Gem"}, {"fb_description", "TutorialFinished"}, {"fb_success", "1"}}}}},
    };
    Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        sent.clear();
        log.Clear();
        c.Report(*service);
        EXPECT_EQ(sent, c.Expected);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// The underscore stays when there is no name, so level 7 reads "_7" and not "7".
TEST_F(AnalyticsTest, LevelStringJoinsTheNameAndTheLevel) {
    Create();
    service->currentLevel = 7;
    EXPECT_EQ(service->getLevelString(), "_7");
    service->LevelName = "Gem";
    service->currentLevel = 4;
    EXPECT_EQ(service->getLevelString(), "Gem_4");
    EXPECT_EQ(service->GetLevelInt(), 4);
    service->LevelStarted(true, 4);
    // Level 4 has no token, so there are two records and the social one is last.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], ContentView("Gem_4"));
}

// Each send is guarded by itself: an exception from one service becomes a log line in its place,
// and the services after it still get their call.
TEST_F(AnalyticsTest, AFailingServiceIsLoggedAndTheOthersStillGoOut) {
    struct Case {
        const char* Name;
        bool Publisher, Social, Attribution;
        std::function<void(Services::AnalyticsService&)> Report;
        std::vector<std::string> Lines;
        std::vector<std::string> Services;  ///< who still sent, in order
    };
    // The start cases use level 10 because its token brings in all three services. Finishing and
    // the tutorial do not use attribution, so with the other two failing nothing is sent. The log
    // texts are compared letter by letter, down to the two spaces in the last one.
    const std::vector<Case> cases{
        {"social on start", false, true, false, [](auto& s) { s.LevelStarted(true, 10); },
         {"Level Started.10", "Could not send level started massage: Facebook", "Adjust sent: kq7zm2"},
         {"publisher", "attribution"}},
        {"publisher on start", true, false, false, [](auto& s) { s.LevelStarted(true, 10); },
         {"Level Started.10", "Could not send level started massage: Zorbin", "Adjust sent: kq7zm2"},
         {"social", "attribution"}},
        {"attribution on start", false, false, true, [](auto& s) { s.LevelStarted(true, 10); },
         {"Level Started.10", "Could not send level started massage: Adjust"},
         {"publisher", "social"}},
        {"both on finish", true, true, false, [](auto& s) { s.LevelFinished(true, 3); },
         {"Could not send level finished massage: Zorbin", "Could not send level finished massage: Facebook"}, {}},
        {"both on tutorial", true, true, false, [](auto& s) { s.TutorialFinished(); },
         {"Could not send tutorial Finished massage: Zorbin", "Could not send tutorial Finished  massage: Facebook"}, {}},
    };
    Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // All three switches are set for each case, off as well as on, because a switch keeps its
        // state until it is set again.
        Sdk::PublisherAnalytics::Instance().FailNextCalls(c.Publisher);
        Sdk::SocialAppEvents::Instance().FailNextCalls(c.Social);
        Sdk::Attribution::Instance().FailNextCalls(c.Attribution);
        sent.clear();
        log.Clear();
        c.Report(*service);
        EXPECT_EQ(Lines(), c.Lines);
        std::vector<std::string> services;
        for (auto& s : sent) services.push_back(s.Service);
        EXPECT_EQ(services, c.Services);
    }
}

TEST_F(AnalyticsTest, CreationStartsTheSocialSdkOnceAndSwitchesItOn) {
    auto& social = Sdk::SocialAppEvents::Instance();
    // Made by hand and not with Create(), which would clear the activation event this test looks
    // for.
    service = &scene.CreateObject("Game").AddComponent<Services::AnalyticsService>();
    EXPECT_FALSE(social.IsInitialized());
    Frames(1);
    ASSERT_TRUE(social.IsInitialized());
    EXPECT_TRUE(social.AdvertiserTrackingEnabled());
    EXPECT_TRUE(social.AdvertiserIdCollectionEnabled());
    EXPECT_TRUE(social.AutoLogAppEventsEnabled());
    EXPECT_EQ(sent, (std::vector<Sent>{{"social", "fb_mobile_activate_app", std::nullopt, {}}}));

    // A second service finds the SDK running and leaves it alone.
    scene.CreateObject("Other").AddComponent<Services::AnalyticsService>();
    Frames(2);
    // A second start would have sent another activation event within these two frames.
    EXPECT_EQ(sent.size(), 1u);
}

// The completion callback runs after a failure too, so the service has to look at the outcome. It
// then logs an error and sends no activation event.
TEST_F(AnalyticsTest, ASocialSdkThatFailsToStartIsLogged) {
    Sdk::SocialAppEvents::Instance().SetInitFails(true);
    scene.CreateObject("Game").AddComponent<Services::AnalyticsService>();
    Frames(1);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{"Failed to Initialize the Facebook SDK"});
    EXPECT_TRUE(sent.empty());
}

// Covering the game sets the time scale to 0, which stops scaled time, and uncovering sets it back
// to 1.
TEST_F(AnalyticsTest, TheGameStandsStillWhileTheSocialSdkCoversIt) {
    Create();
    Sdk::SocialAppEvents::Instance().CoverGame(true);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    Sdk::SocialAppEvents::Instance().CoverGame(false);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(AnalyticsTest, FieldsLoadFromADocumentUnderTheirNames) {
    // Comes before parsing, so that the template's "AnalyticsService" can be matched to a type.
    Services::RegisterServiceTypes();
    Engine::AssetDatabase assets(VOREL_ASSET_DIR);
    auto tmpl = assets.ParseTemplate(R"({"name": "Game", "components": [{"type": "AnalyticsService", "fields": {
        "AdjustTokens": {"7": "abc123"}, "currentLevel": 3, "LevelName": "Gem",
        "EnableZorbin": false, "EnableFacebook": false}}]})", "game.json");
    auto& copy = scene.Instantiate(*tmpl);
    Frames(1);
    const Engine::Json fields = Engine::DumpState(copy)["components"][0]["fields"];
    // The loaded table replaces the five default tokens and is not merged with them. JSON keys are
    // texts, so level 7 is written as "7" and becomes a number in the component.
    EXPECT_EQ(fields["AdjustTokens"], (Engine::Json{{"7", "abc123"}}));
    EXPECT_EQ(fields["currentLevel"], 3);
    EXPECT_EQ(fields["LevelName"], "Gem");
    EXPECT_EQ(fields["EnableZorbin"], false);
    EXPECT_EQ(fields["EnableFacebook"], false);

    // The component has started the social SDK as well; only what LevelStarted does below should
    // be left.
    sent.clear();
    log.Clear();
    copy.GetComponent<Services::AnalyticsService>()->LevelStarted(true, 7);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Adjust sent: abc123"));

    // "ten" cannot be read as a level number. The error comes while the template is parsed, before
    // an object is made from it.
    EXPECT_THROW(assets.ParseTemplate(R"({"name": "G", "components": [{"type": "AnalyticsService",
        "fields": {"AdjustTokens": {"ten": "abc123"}}}]})", "bad.json"), Engine::TemplateError);
}

}  // namespace
