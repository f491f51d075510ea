/*
 * Checks how a finished sale is shown and paid, on a headless world fed with layouts built as
 * JSON. EvaluationFixture loads a game screen and gathers money events, claim callbacks and the
 * game's own log lines in one journal, so that a test can compare their order as well as their
 * content. ClaimPanelTest opens the claim panel directly and steps frames to place its arrow,
 * while BonusViewTest publishes a ShowBonusEvent and lets the whole screen answer. Timing is
 * counted in frames at 60 a second. A layout needs one frame after loading before its buttons or
 * event subscriptions work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Flow/LevelEvents.h"
#include "GameFixture.h"
#include "GameTypes.h"
#include "Money.h"
#include "MoneySource.h"
#include "Services/AdServiceProxy.h"
#include "Services/AdServiceState.h"
#include "Utility/MessageBus.h"
#include "Views/BonusView.h"
#include "Views/ClaimMultiplierView.h"
#include "Views/EvaluationView.h"
#include "Views/GameView.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/storage/Settings.h"
#include "engine/template/StateDump.h"
#include "engine/template/TemplateReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "sdk/Ads/AdNetwork.h"

namespace {

using namespace Vorel;
using Engine::Json;
using Utility::MessageBus;

using Testing::c_dt;
using Testing::ComponentOf;
using Testing::FindIn;
using Testing::FindObject;
constexpr float c_zMax = 60;  ///< degrees of the arrow's swing in these layouts
const Engine::Rgba c_white{1, 1, 1, 1};
const Engine::Rgba c_black{0, 0, 0, 1};

// Components come in by value and are moved into the node, so callers can pass a temporary array
// without a copy.
Json Element(const std::string& name, const std::string& id, Json components) {
    return {{"name", name}, {"id", id}, {"components", std::move(components)}};
}
// The starting value doubles as a marker: a text that still reads "editor text" later was not
// written by any view.
Json TextElement(const std::string& name, const std::string& id) {
    return Element(name, id, Json::array({{{"type", "Text"}, {"fields", {{"Value", "editor text"}}}}}));
}
Json ButtonElement(const std::string& name, const std::string& id) {
    return Element(name, id, Json::array({{{"type", "Image"}}, {{"type", "Button"}}}));
}
// Starts a panel both invisible and deaf to touches, so a test that finds it shown knows that the
// view opened it.
Json HiddenGroup() { return {{"type", "CanvasGroup"}, {"fields", {{"Alpha", 0}, {"BlocksRaycasts", false}}}}; }

/// The claim panel: an arrow over five labels (2, 3, 5, 3, 2), the caption, the money and two buttons.
Json ClaimPanel() {
    // The labels go into the children, while refs holds their ids as "@x0" to "@x4" for the view's
    // _xTexts field.
    Json labels = Json::array(), refs = Json::array();
    const char* texts[] = {"2X", "3X", "5X", "3X", "2X"};
    for (int i = 0; i < 5; ++i) {
        // Each label has two keys: for i = 2 the name "X2" is what the tests search by, and the id
        // "x2" is what the reference "@x2" resolves to.
        const std::string id = "x" + std::to_string(i);
        Json label = TextElement("X" + std::to_string(i), id);
        label["components"][0]["fields"]["Value"] = texts[i];
        labels.push_back(label);
        refs.push_back("@" + id);
    }
    Json children = Json::array({Element("Arrow", "arrow", Json::array({{{"type", "RectTransform"}}})),
                                 TextElement("Caption", "caption"), TextElement("ClaimMoney", "claimMoney"),
                                 ButtonElement("ClaimButton", "claimButton"), ButtonElement("NoThanks", "noThanks")});
    // The place among the children does not decide a label's zone; the order inside _xTexts does.
    for (auto& label : labels) children.push_back(label);
    return {{"name", "Claim"},
            {"components", Json::array({HiddenGroup(),
                                        {{"type", "ClaimMultiplierView"},
                                         {"fields",
                                          {{"_moveSpeed", 3},
                                           {"_zRotationMax", c_zMax},
                                           {"_arrow", "@arrow"},
                                           {"_xTexts", refs},
                                           {"_claimText", "@caption"},
                                           {"_claimMoney", "@claimMoney"},
                                           {"_claimButton", "@claimButton"},
                                           {"_noThanksButton", "@noThanks"}}}}})},
            {"children", children}};
}

/// One evaluation line with its text, bar and (switched off) badge.
Json Line(const std::string& name) {
    // The name prefixes the ids, which must be unique in the document, but not the child names.
    // Line("Color") has the ids ColorText, ColorFill and ColorBadge, while the tests reach the
    // same children by the paths Color/Text, Color/Fill and Color/Badge.
    return {{"name", name},
            {"id", name},
            {"components",
             Json::array({{{"type", "EvaluationView"},
                           {"fields", {{"_text", "@" + name + "Text"}, {"_fill", "@" + name + "Fill"},
                                       {"_diamond", "@" + name + "Badge"}}}}})},
            {"children", Json::array({TextElement("Text", name + "Text"),
                                      Element("Fill", name + "Fill",
                                              Json::array({{{"type", "Image"}, {"fields", {{"FillAmount", 0}}}}})),
                                      {{"name", "Badge"}, {"id", name + "Badge"}, {"active", false}}})}};
}

/// The evaluation screen of a level, hidden, with its claim panel and money emitter.
Json EvaluationScreen() {
    // The four line references resolve to the ids that Line sets equal to its name, so renaming a
    // line means changing the matching field here too.
    return {{"name", "Evaluation"},
            {"components", Json::array({HiddenGroup(),
                                        {{"type", "BonusView"},
                                         {"fields",
                                          {{"_plusColor", "#00ff00"},
                                           {"_negColor", "#ff0000"},
                                           {"_polish", "@Polish"},
                                           {"_color", "@Color"},
                                           {"_cut", "@Cut"},
                                           {"_ornament", "@Ornament"},
                                           {"_total", "@total"},
                                           {"_moneySource", "@coins"}}}}})},
            {"children", Json::array({Line("Polish"), Line("Color"), Line("Cut"), Line("Ornament"),
                                      TextElement("Total", "total"),
                                      Element("Coins", "coins",
                                              Json::array({{{"type", "MoneySource"},
                                                            {"fields", {{"Initial", {0.5, 0.3}},
                                                                        {"Target", {0.1, 0.9}}}}}})),
                                      ClaimPanel()})}};
}

/// A headless world with the game screen (its win screen hidden) and a recorder of what
/// the sale sends out: money records, level wins, claim handlers and the adverts' log lines.
class EvaluationFixture : public Testing::GameFixture {
protected:
    // Types are registered before the first Load, because the documents name their components by
    // registered type. The subscriptions come last, so building the screen adds nothing to the
    // journal.
    EvaluationFixture() {
        Engine::RegisterUiTypes();
        RegisterGameTypes();
        Engine::GameObject& game = Load({{"name", "Canvas"},
                                         {"children", Json::array({{{"name", "Screen"},
                                                                    {"components", Json::array({{{"type", "GameView"},
                                                                                                 {"fields", {{"_winScreen", "@win"}}}}})},
                                                                    {"children", Json::array({Element("Win", "win", Json::array({HiddenGroup()}))})}}})}});
        gameScreen = &FindObject(game, "Screen");
        gameView = &ComponentOf<Views::GameView>(*gameScreen);
        winScreen = &FindIn<Engine::CanvasGroup>(*gameScreen, "Win");
        // The icon template lives outside the scene and belongs to the fixture; a money source is
        // handed a plain pointer to it.
        coin = std::make_unique<Engine::GameObject>("Coin");
        coin->AddComponent<Engine::RectTransform>();
        coin->AddComponent<Money>();
        MessageBus::OnEventPersistent<Flow::AddMoneyEvent>().Subscribe([this](const Flow::AddMoneyEvent& ev) {
            journal.push_back("money " + std::to_string(ev.Amount));
        });
        // The prefix filter keeps engine log lines out, so a test can compare the whole journal
        // for equality.
        sink = Engine::Log::AddSink([this](const Engine::LogLine& line) {
            if (line.Text.starts_with("VOREL: ")) journal.push_back(line.Text);
        });
    }
    // The sink captures this fixture, so it must go before the journal does; a later log line
    // would otherwise write into a dead object.
    ~EvaluationFixture() override { Engine::Log::RemoveSink(sink); }

    Engine::GameObject& Load(const Json& doc) { return GameFixture::Load(doc, "evaluation.json"); }
    /// Starts the advertising facade on the simulated network and lets it get ready.
    void StartAds(Sdk::AdPolicy policy, double watchSeconds) {
        // Policy and timings are set before the service starts, so that its first request already
        // runs under them. The 60 frames that follow make one second, longer than the 0.5 passed
        // as the first timing.
        Sdk::AdNetwork::Instance().SetPolicy(policy);
        Sdk::AdNetwork::Instance().SetTimings(0.5, watchSeconds);
        Services::AdServiceProxy::InitAdService(levelNo);
        Frames(60);
        // A failed ASSERT leaves this helper but not the test that called it, so the test's own
        // checks still run and may fail as well.
        ASSERT_TRUE(Services::AdServiceProxy::AdsAvailable());
        journal.clear();  // the start-up lines are not the sale's
    }
    // Gives tests the live state in the world, so a flag set here is the one that the views read
    // at the next tap.
    Services::AdServiceState& AdState() { return world.Get<Services::AdServiceState>(); }
    size_t Count(const std::string& entry) const {
        size_t n = 0;
        // The comparison adds 1 for an equal entry and 0 otherwise; entries must match in full,
        // not by prefix.
        for (const auto& e : journal) n += e == entry;
        return n;
    }
    /// Money icons flying on the game screen now.
    size_t Icons() const {
        size_t n = 0;
        // Looks at direct children of the game screen and no deeper, so an icon placed under
        // another parent would not be counted.
        for (auto& child : gameScreen->Children()) n += child->GetComponent<Money>() != nullptr;
        return n;
    }

    Engine::ReactiveProperty<int32_t> levelNo{0};
    // The three pointers below refer to objects owned by the scene; they are looked up once, in
    // the constructor.
    Engine::GameObject* gameScreen = nullptr;
    Views::GameView* gameView = nullptr;
    Engine::CanvasGroup* winScreen = nullptr;
    std::unique_ptr<Engine::GameObject> coin;
    // Every source appends to this one list as it happens, so the order of the entries is the
    // order of the effects.
    std::vector<std::string> journal;
    // Id of the log sink, needed to remove it in the destructor.
    int sink = 0;
};

// ---- the claim panel ---------------------------------------------------------------

class ClaimPanelTest : public EvaluationFixture {
protected:
    ClaimPanelTest() {
        // The panel is loaded without an evaluation screen around it, so here the tests play the
        // part of its caller.
        panel = &Load(ClaimPanel());
        view = panel->GetComponent<Views::ClaimMultiplierView>();
        group = panel->GetComponent<Engine::CanvasGroup>();
        claim = &FindIn<Engine::Button>(*panel, "ClaimButton");
        noThanks = &FindIn<Engine::Button>(*panel, "NoThanks");
        Frames(1);  // the panel's first frame attaches its buttons
    }
    void Open(int32_t money) {
        // The callback stands in for whatever the panel's owner does after a claim; its journal
        // entry shows when it ran relative to the payment.
        view->InitClaimView(money, [this] { journal.push_back("claim"); });
    }
    /// A field of the panel as its state dump shows it.
    Json Field(const char* name) const {
        // The dump gives access to fields such as _t and _mult that the view has no getter for. It
        // is taken anew on each call, so a value kept by a test does not change with later frames.
        const Json dump = Engine::DumpState(*panel);
        for (const Json& component : dump["components"])
            if (component["type"] == "ClaimMultiplierView") return component["fields"][name];
        return nullptr;
    }
    // Returns how far the arrow is from the given angle about z, not the angle itself, so a result
    // near 0 means that the arrow points there.
    float ArrowAngleTo(float degrees) {
        return Engine::AngleBetween(FindIn<Engine::RectTransform>(*panel, "Arrow").GetTransform().Rotation(),
                                    Engine::Euler({0, 0, degrees}));
    }
    bool Shown() const { return group->Alpha() == 1 && group->BlocksRaycasts; }
    // Not the plain opposite of Shown: a panel that is invisible but still blocks touches fails
    // both checks.
    bool Hidden() const { return group->Alpha() == 0 && !group->BlocksRaycasts; }

    Engine::GameObject* panel = nullptr;
    Views::ClaimMultiplierView* view = nullptr;
    Engine::CanvasGroup* group = nullptr;
    Engine::Button* claim = nullptr;
    Engine::Button* noThanks = nullptr;
};

// The expected angles follow 60 * (1 - 2t): t = 0.3 gives 24 degrees, which is c_zMax * 0.4. The
// money is the total of 450 times the zone's multiplier, so the middle zone shows 2250.
TEST_F(ClaimPanelTest, TheArrowSweepsTheFiveZonesOncePerSecondWithCaptionAndMoney) {
    Open(450);
    EXPECT_TRUE(Shown());
    struct Case {
        int Frames;        ///< frames since the last row; the frame's step reads the swing before advancing
        size_t Zone;
        const char* Caption;
        const char* Money;
        int32_t Multiplier;
        float Angle;       ///< degrees about z
    };
    // The frame counts add up to 1, 7, 19, 31, 43 and 55. As a frame draws before it advances,
    // they show 0, 6, 18, 30, 42 and 54 steps of 1/60. From the second row on, each sample lies in
    // the middle of its fifth, so rounding cannot tip it into a neighbouring zone.
    const Case cases[] = {
        {1, 0, "CLAIM 2X", "+900$", 2, c_zMax},                 // _t = 0: the + end
        {6, 0, "CLAIM 2X", "+900$", 2, c_zMax * 0.8f},          // 0.1
        {12, 1, "CLAIM 3X", "+1350$", 3, c_zMax * 0.4f},        // 0.3
        {12, 2, "CLAIM 5X", "+2250$", 5, 0},                    // 0.5: the middle
        {12, 3, "CLAIM 3X", "+1350$", 3, -c_zMax * 0.4f},       // 0.7
        {12, 4, "CLAIM 2X", "+900$", 2, -c_zMax * 0.8f},        // 0.9
    };
    for (const Case& c : cases) {
        Frames(c.Frames);
        // The zone is part of the trace because the captions for 2X and 3X appear in more than one
        // row.
        SCOPED_TRACE(c.Caption + std::string(" in zone ") + std::to_string(c.Zone));
        EXPECT_EQ(FindIn<Engine::Text>(*panel, "Caption").Value, c.Caption);
        EXPECT_EQ(FindIn<Engine::Text>(*panel, "ClaimMoney").Value, c.Money);
        EXPECT_EQ(view->Multiplier(), c.Multiplier);
        EXPECT_LT(ArrowAngleTo(c.Angle), 0.05f);
        // All five labels are checked in each row, so a label that stays lit or enlarged after the
        // arrow has left it is caught.
        for (size_t i = 0; i < 5; ++i) {
            auto& label = FindIn<Engine::Text>(*panel, "X" + std::to_string(i));
            const bool lit = i == c.Zone;
            EXPECT_EQ(label.Color, lit ? c_black : c_white) << "label " << i;
            EXPECT_EQ(label.GetTransform().LocalScale(), Engine::Vec3(lit ? 1.25f : 1.0f)) << "label " << i;
        }
    }
}

TEST_F(ClaimPanelTest, AtTheFarEndTheSwingRestsAtExactlyOneAndTurnsBack) {
    Open(100);
    float previous = 0;
    int frames = 0;
    // Run until the swing has overshot 1 once and been turned round.
    while (Field("_mult").get<int>() == 1 && frames < 100) {
        previous = Field("_t").get<float>();
        Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 100);
    // The last value before the turn must be within a few steps of the end, which rules out a
    // swing that turns back early.
    EXPECT_GT(previous, 0.95f);
    // Exact equality is meant: the overshoot has to be cut to 1 and not merely come close to it.
    EXPECT_EQ(Field("_t").get<float>(), 1.0f);
    Frames(1);  // the resting frame: the arrow at the - end, the last label lit
    EXPECT_LT(ArrowAngleTo(-c_zMax), 1e-3f);
    EXPECT_EQ(FindIn<Engine::Text>(*panel, "X4").Color, c_black);
    // The frame drew the arrow at 1 and then advanced, so the field is already on its way back
    // while the arrow still rests.
    EXPECT_LT(Field("_t").get<float>(), 1.0f);
    Frames(1);
    // One step is 1/60 of a swing of 120 degrees, about 2 degrees, so the limit of 0.5 tells
    // movement from rounding.
    EXPECT_GT(ArrowAngleTo(-c_zMax), 0.5f);  // moving back toward the + end
    EXPECT_EQ(Field("_mult").get<int>(), -1);
}

TEST_F(ClaimPanelTest, NoThanksComesBackAfterThreeSecondsAndTakesThePlainTotal) {
    Open(450);
    EXPECT_FALSE(noThanks->Owner().ActiveSelf());
    // Three seconds are 180 frames. Checking after 179 and again after 181 brackets that moment
    // without depending on which side of it the exact frame falls.
    Frames(179);
    EXPECT_FALSE(noThanks->Owner().ActiveSelf());
    Frames(2);
    EXPECT_TRUE(noThanks->Owner().ActiveSelf());

    // With interstitials off the journal must end with the claim; the next test covers the other
    // branch.
    AdState().InterAdAvailabe = false;
    noThanks->Click();
    EXPECT_EQ(journal, (std::vector<std::string>{"money 450", "claim"}));
    EXPECT_TRUE(Hidden());
    EXPECT_FALSE(view->Active());
}

TEST_F(ClaimPanelTest, NoThanksWithInterstitialsAllowedAsksForOneAfterClosing) {
    StartAds(Sdk::AdPolicy::Finished, 1);
    Open(450);
    Frames(180);
    // Set right before the tap, so the three seconds of waiting cannot change what the tap reads.
    AdState().InterAdAvailabe = true;
    noThanks->Click();
    // The order matters: the payment and the callback are done before the interstitial is asked
    // for, so the sale does not wait for an advert.
    EXPECT_EQ(journal, (std::vector<std::string>{"money 450", "claim", "VOREL: Show interstitial."}));
    EXPECT_EQ(Sdk::AdNetwork::Instance().InterstitialsShown(), 1);
    EXPECT_TRUE(Hidden());
}

TEST_F(ClaimPanelTest, ClaimWithoutAnAdvertGivesThePlainTotalAtOnce) {
    Open(450);  // the advertising network never started
    Frames(31);  // the arrow over the middle, 5X
    claim->Click();
    // The request is logged even though no network can answer it, and the 450 is paid within the
    // same click, without a frame passing.
    EXPECT_EQ(journal, (std::vector<std::string>{"VOREL: Show rewarded.", "money 450", "claim"}));
    EXPECT_TRUE(Hidden());
    EXPECT_FALSE(view->Active());
    // Ten more frames would move a running swing by 10/60, so an unchanged value shows that it has
    // stopped.
    const Json stopped = Field("_t");
    Frames(10);
    EXPECT_EQ(Field("_t"), stopped);  // the arrow stays where it stopped
}

// One advert outcome and the payment it must lead to. Name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct AdvertCase {
    Sdk::AdPolicy Policy;
    const char* Name;
    int32_t Amount;  ///< for a total of 450 over the middle zone
};

// The base is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ClaimAdvertTest : public ClaimPanelTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(ClaimAdvertTest, OnlyAFinishedAdvertMultipliesTheTotal) {
    // An advert of three steps is short enough that the arrow is still over the middle when it
    // ends. Four frames after the tap the swing has drawn at most 34/60, about 0.57, so the
    // multiplier is still 5.
    StartAds(GetParam().Policy, 3 * c_dt);
    Open(450);
    Frames(31);
    ASSERT_EQ(view->Multiplier(), 5);
    claim->Click();
    EXPECT_EQ(journal, (std::vector<std::string>{"VOREL: Show rewarded."}));
    EXPECT_TRUE(Shown());  // open and swinging while the advert plays
    EXPECT_TRUE(view->Active());
    Frames(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"VOREL: Show rewarded.", "money " + std::to_string(GetParam().Amount),
                                                 "claim"}));
    EXPECT_TRUE(Hidden());
    EXPECT_FALSE(view->Active());
}

// The last argument names each run after its outcome instead of its index. A finished advert pays
// 450 * 5 = 2250, the other two the plain 450.
INSTANTIATE_TEST_SUITE_P(Results, ClaimAdvertTest,
                         ::testing::Values(AdvertCase{Sdk::AdPolicy::Finished, "Finished", 2250},
                                           AdvertCase{Sdk::AdPolicy::Skipped, "Skipped", 450},
                                           AdvertCase{Sdk::AdPolicy::Failed, "Failed", 450}),
                         [](const ::testing::TestParamInfo<AdvertCase>& result) { return std::string(result.param.Name); });

// The tap happens over 2X, which would pay 900; the advert runs for 30 frames, and by then the
// arrow is near 0.5, over 5X, hence 2250.
TEST_F(ClaimPanelTest, TheMultiplierIsTheOneUnderTheArrowWhenTheResultArrives) {
    StartAds(Sdk::AdPolicy::Finished, 0.5);
    Open(450);
    Frames(1);
    ASSERT_EQ(view->Multiplier(), 2);  // tapped over the + end
    claim->Click();
    Frames(32);  // the arrow has swung to the middle when the advert ends
    // Entry 0 is the advert request. The checked at() makes a missing payment fail the test
    // instead of reading past the end.
    EXPECT_EQ(journal.at(1), "money 2250");
}

TEST_F(ClaimPanelTest, ThePanelPaysOnceWhateverIsTappedDuringTheAdvertOrAfterItCloses) {
    StartAds(Sdk::AdPolicy::Finished, 1);
    Open(450);
    Frames(181);  // the no-thanks button is back
    claim->Click();
    Frames(10);
    claim->Click();
    noThanks->Click();  // both while the advert plays
    // A single request after three taps shows that the second claim tap starts no other advert and
    // that no thanks does not pay while one is playing.
    EXPECT_EQ(journal, (std::vector<std::string>{"VOREL: Show rewarded."}));
    // Together with the ten frames above this makes 70, past the advert's 60, so its result has
    // arrived.
    Frames(60);
    ASSERT_EQ(Count("claim"), 1u);
    // A copy of the journal, so that the taps after closing are compared with what had been paid
    // before them.
    const auto paid = journal;
    claim->Click();
    noThanks->Click();
    Frames(120);
    EXPECT_EQ(journal, paid);

    // And a panel closed by no thanks answers no later tap either.
    journal.clear();
    AdState().InterAdAvailabe = false;
    Open(300);
    Frames(181);
    noThanks->Click();
    noThanks->Click();
    claim->Click();
    // Two more seconds leave time for a late payment or advert result to show up before the
    // journal is compared.
    Frames(120);
    EXPECT_EQ(journal, (std::vector<std::string>{"money 300", "claim"}));
}

// The advert outlives the panel, so its result arrives when the view no longer exists. After the
// destruction the fixture's pointers into the panel are stale, which is why just the journal is
// read from there on.
TEST_F(ClaimPanelTest, AnAdvertEndingAfterThePanelIsGonePaysNothing) {
    StartAds(Sdk::AdPolicy::Finished, 1);
    Open(450);
    Frames(5);
    claim->Click();
    scene.DestroyImmediate(*panel);
    Frames(90);
    EXPECT_EQ(journal, (std::vector<std::string>{"VOREL: Show rewarded."}));
}

// ---- the evaluation screen ---------------------------------------------------------

class BonusViewTest : public EvaluationFixture {
protected:
    // The win handler is subscribed before a screen is opened, so that it hears the first win. The
    // suffix it adds when the claim is already open makes a wrong order visible in the journal.
    BonusViewTest() {
        MessageBus::OnEvent<Flow::LevelWinEvent>().Subscribe([this](const Flow::LevelWinEvent& ev) {
            // What the level and the game screen do with a win, as far as this screen can see.
            journal.push_back("win " + std::to_string(ev.Bonus) + (ClaimOpen() ? " with the claim open" : ""));
            gameView->ShowWinScreen(true, ev.Bonus);
        });
        OpenScreen();
    }
    /// A fresh level's screen, as after a level change.
    void OpenScreen() {
        // The old screen goes before the new one is loaded, so that one published event is
        // answered by one screen. On the first call there is none to remove.
        if (screen) scene.DestroyImmediate(*screen);
        screen = &Load(EvaluationScreen());
        coins = &FindIn<MoneySource>(*screen, "Coins");
        // Set from code because the template is not part of the layout document that describes the
        // source.
        coins->MoneyTemplate = coin.get();
        claimView = &FindIn<Views::ClaimMultiplierView>(*screen, "Claim");
        Frames(1);  // the screen's first frame subscribes it
    }
    // Judges by the alpha alone, which is enough to tell the order of win and claim.
    bool ClaimOpen() { return FindIn<Engine::CanvasGroup>(*screen, "Claim").Alpha() == 1; }
    void Show(float color, float cut, float cutMax, float ornament, float colorMax = 100) {
        Flow::ShowBonusEvent ev;
        ev.Color = color;
        ev.ColorMax = colorMax;
        ev.Cut = cut;
        ev.CutMax = cutMax;
        ev.Ornament = ornament;
        ev.OrnamentMax = 200;
        // The conversion cuts off the fraction: 12.5 + 400 + 200 gives a total of 612.
        ev.Total = static_cast<int32_t>(color + cut + ornament);
        MessageBus::Publish(ev);
    }
    std::string Text(const std::string& line) { return FindIn<Engine::Text>(*screen, line + "/Text").Value; }
    float Fill(const std::string& line) { return FindIn<Engine::Image>(*screen, line + "/Fill").FillAmount(); }
    bool Badge(const std::string& line) { return FindObject(*screen, line + "/Badge").ActiveSelf(); }

    Engine::GameObject* screen = nullptr;
    MoneySource* coins = nullptr;
    Views::ClaimMultiplierView* claimView = nullptr;
};

// A bar's target is the mark divided by its maximum, at most 0.9, and 0 where the maximum is 0.
// The badge needs a fill above 0.8. The cut is nice above half its maximum, so 100 of 200 is awful
// and 101 is nice; colour and ornament turn to "Wrong" at 0.
TEST_F(BonusViewTest, EachLineReadsItsMarkAndFillsItsBarInHalfASecond) {
    struct Line {
        const char* Text;
        float Fill;
        bool Badge;
    };
    struct Case {
        float Color, Cut, CutMax, Ornament, ColorMax;
        Line Lines[3];  ///< colour, cut, ornament
    };
    const Case cases[] = {
        {100, 200, 200, 200, 100, {{"Color: 100$", 0.9f, true}, {"Nice Cut: 200$", 0.9f, true}, {"Ornament: 200$", 0.9f, true}}},
        {0, 100, 200, 0, 100, {{"Wrong Color: 0$", 0, false}, {"Awful Cut: 100$", 0.5f, false}, {"Wrong Ornament: 0$", 0, false}}},
        // A little above half is nice; exactly 0.8 reaches 0.8 and earns no badge.
        {100, 101, 200, 200, 100, {{"Color: 100$", 0.9f, true}, {"Nice Cut: 101$", 0.505f, false}, {"Ornament: 200$", 0.9f, true}}},
        {100, 160, 200, 0, 100, {{"Color: 100$", 0.9f, true}, {"Nice Cut: 160$", 0.8f, false}, {"Wrong Ornament: 0$", 0, false}}},
        {12.5f, 400, 400, 200, 100, {{"Color: 12.5$", 0.125f, false}, {"Nice Cut: 400$", 0.9f, true}, {"Ornament: 200$", 0.9f, true}}},
        // Criteria worth nothing (no cut gate on the level, no colour on the order): empty bars, no badges.
        {100, 0, 0, 200, 0, {{"Color: 100$", 0, false}, {"Awful Cut: 0$", 0, false}, {"Ornament: 200$", 0.9f, true}}},
        {0, 40, 0, 0, 0, {{"Wrong Color: 0$", 0, false}, {"Nice Cut: 40$", 0, false}, {"Wrong Ornament: 0$", 0, false}}},
    };
    const char* names[] = {"Color", "Cut", "Ornament"};
    for (const Case& c : cases) {
        // A new screen for each row, so bars and badges start from the layout and not from the row
        // before.
        OpenScreen();
        Show(c.Color, c.Cut, c.CutMax, c.Ornament, c.ColorMax);
        // Read before any frame has passed, so the texts must be written while the event is
        // handled.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(names[i]), c.Lines[i].Text);
        Frames(15);  // the bars are half way
        // One step runs in the event and fifteen in the frames, so 16 of 30 are done: a target of
        // 0.9 stands at 0.48.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(Fill(names[i]), c.Lines[i].Fill * 16 / 30, 1e-4f) << c.Lines[i].Text;
        // More frames than the bars need, which also shows that they stay at their target
        // afterwards.
        Frames(30);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(c.Lines[i].Text);
            EXPECT_NEAR(Fill(names[i]), c.Lines[i].Fill, 1e-6f);
            EXPECT_EQ(Badge(names[i]), c.Lines[i].Badge);
        }
        EXPECT_EQ(Text("Polish"), "editor text");  // the polish line is the layout's own
        EXPECT_EQ(FindIn<Engine::Text>(*screen, "Total").Value, "editor text");
    }
}

TEST_F(BonusViewTest, TheBadgePopsInWhenItsBarPassesPointEight) {
    // Full marks for colour and none for the rest, so the colour line is the one that can earn a
    // badge.
    Show(100, 0, 200, 0);
    Engine::Transform& badge = FindObject(*screen, "Color/Badge").GetTransform();
    // The first step ran in the event (0.03), one more per frame: the 27th step reaches 0.81.
    Frames(25);
    EXPECT_FALSE(Badge("Color"));
    EXPECT_LE(Fill("Color"), 0.8f);
    Frames(1);
    EXPECT_TRUE(Badge("Color"));
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // Takes the distance from 1 on either side, so the punch counts whether it enlarges or
        // shrinks the badge first.
        largest = std::max(largest, std::abs(badge.LocalScale().x - 1));
    }
    EXPECT_GT(largest, 0.1f);  // punched
    Frames(5);
    EXPECT_EQ(badge.LocalScale(), Engine::Vec3(1));  // and settled back
    EXPECT_TRUE(Badge("Color"));
}

TEST_F(BonusViewTest, AShownSaleAsksForADueReviewThenShowsThenWinsThenOpensTheClaim) {
    // Not due: no request.
    Show(100, 150, 200, 200);
    // The bonus sent with the win is 0 although the total is 450: the money goes through the
    // claim, not through the win.
    EXPECT_EQ(journal, (std::vector<std::string>{"win 0"}));
    EXPECT_FALSE(Engine::Settings::HasKey("reviewRequested"));

    journal.clear();
    OpenScreen();
    AdState().ReviewReqAvailable = true;
    auto& canvas = ComponentOf<Engine::CanvasGroup>(*screen);
    // Records whether the screen was visible at the very moment of the request. It refers to the
    // local canvas, so it is removed as soon as Show returns.
    const int watch = Engine::Log::AddSink([&](const Engine::LogLine& line) {
        if (line.Text == "VOREL: Show rate us.") journal.push_back(canvas.Alpha() == 0 ? "screen hidden" : "screen shown");
    });
    Show(100, 150, 200, 200);
    Engine::Log::RemoveSink(watch);
    // The win entry carries no suffix, so the claim panel was still closed when the win was sent.
    EXPECT_EQ(journal, (std::vector<std::string>{"VOREL: Show rate us.", "screen hidden", "win 0"}));
    EXPECT_EQ(Engine::Settings::GetInt("reviewRequested"), 1);
    EXPECT_EQ(canvas.Alpha(), 1);
    EXPECT_TRUE(canvas.BlocksRaycasts);
    EXPECT_EQ(winScreen->Alpha(), 1);  // the win screen was up before the claim panel opened
    EXPECT_TRUE(ClaimOpen());
    EXPECT_TRUE(claimView->Active());
}

TEST_F(BonusViewTest, TheClaimSendsAnIconPerFull200AndMovesOnAfterTheMoney) {
    struct Case {
        float Color, Cut, Ornament;  ///< their sum is the total
        size_t Icons;
    };
    // The totals are 199, 399, 400, 450 and 0. Whole division by 200 gives 0, 1, 2, 2 and 0 icons,
    // so the rows sit on both sides of a full 200.
    const Case cases[] = {{100, 99, 0, 0}, {100, 99, 200, 1}, {100, 100, 200, 2}, {100, 150, 200, 2}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        const int32_t total = static_cast<int32_t>(c.Color + c.Cut + c.Ornament);
        SCOPED_TRACE("total " + std::to_string(total));
        OpenScreen();
        journal.clear();
        // Counted before the claim and subtracted below, so an icon left from an earlier row would
        // not spoil the count.
        const size_t before = Icons();
        Show(c.Color, c.Cut, 200, c.Ornament);
        FindIn<Engine::Button>(*screen, "Claim/ClaimButton").Click();  // no advert to show: the plain total
        // A total of 0 still sends a money event, with the amount 0.
        EXPECT_EQ(journal, (std::vector<std::string>{"win 0", "VOREL: Show rewarded.", "money " + std::to_string(total)}));
        EXPECT_EQ(Icons() - before, c.Icons);
        // The game screen moves on 1.5 s after the claim.
        ASSERT_EQ(winScreen->Alpha(), 1);
        // 85 frames are about 1.42 s and 95 about 1.58 s, so the two checks enclose the 1.5 s.
        Frames(85);
        EXPECT_EQ(winScreen->Alpha(), 1);
        Frames(10);
        EXPECT_EQ(winScreen->Alpha(), 0);
        Frames(150);  // let the icons arrive and go
    }
}

}  // namespace
