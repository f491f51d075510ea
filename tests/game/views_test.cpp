/*
 * Drives the game's screen widgets, built from JSON object trees, and checks what they put into
 * images, texts and groups. The fixtures load a document, look up the view and its parts, and feed
 * the view through a bound reactive value, a persistent record on the message bus, or a level-end
 * call with a completion callback. Tests advance a set number of frames, so counts, fills and
 * delays are checked at chosen moments. For the unlock and gift panels the record is published
 * before the level-end call, which decides from it whether to wait for the player or complete at
 * once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Flow/UnlockEvents.h"
#include "GameFixture.h"
#include "Models/Accessory.h"
#include "Models/PlayerBase.h"
#include "Models/Unlockable.h"
#include "Services/AdServiceProxy.h"
#include "Utility/MessageBus.h"
#include "Utility/Utils.h"
#include "Views/AccessoryUnlockView.h"
#include "Views/OrderView.h"
#include "Views/ProgressView.h"
#include "Views/ScoreView.h"
#include "Views/UnlockableView.h"
#include "Views/ViewTypes.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/storage/Settings.h"
#include "engine/template/TemplateReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "sdk/Ads/AdNetwork.h"

namespace {

using namespace Vorel;
using Engine::Json;
using Utility::MessageBus;

using Testing::ComponentOf;
using Testing::FindIn;
const Engine::Rgba c_green{0, 1, 0, 1};
const Engine::Rgba c_red{1, 0, 0, 1};
const Engine::Rgba c_white{1, 1, 1, 1};

class ViewsTest : public Testing::GameFixture {
protected:
    ViewsTest() {
        Engine::RegisterUiTypes();
        Views::RegisterViewTypes();
    }

    /// Builds an object tree from a document, as the scene file would.
    Engine::GameObject& Load(const Json& doc) { return GameFixture::Load(doc, "views.json"); }
};

// The id is what an @ reference elsewhere in the document resolves to; the name is what the tests
// use to find the object afterwards.
Json Element(const std::string& name, const std::string& id, Json components) {
    return {{"name", name}, {"id", id}, {"components", std::move(components)}};
}
Json ImageElement(const std::string& name, const std::string& id) {
    return Element(name, id, Json::array({{{"type", "Image"}}}));
}
// Starts with a text of its own, so that an expected label can only come from the view having
// written it.
Json TextElement(const std::string& name, const std::string& id) {
    return Element(name, id, Json::array({{{"type", "Text"}, {"fields", {{"Value", "editor text"}}}}}));
}
Json ButtonElement(const std::string& name, const std::string& id) {
    return Element(name, id, Json::array({{{"type", "Image"}}, {{"type", "Button"}}}));
}
Json HiddenGroup() { return {{"type", "CanvasGroup"}, {"fields", {{"Alpha", 0}, {"BlocksRaycasts", false}}}}; }

// ---- Utils.LerpInt -------------------------------------------------------------

TEST(LerpIntTest, InterpolatesClampsAndRoundsUp) {
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t From, To;
        float T;
        int32_t Expected;
    };
    // Halfway results show the direction of rounding: 10 to 0 at 0.95 is 0.5 and gives 1, while 0
    // to -10 at 0.55 is -5.5 and gives -5. Factors of -1 and 2 are held to the ends, and a NaN
    // factor yields the start value.
    const Case cases[] = {
        {0, 100, 0.5f, 50},  {0, 10, 0.01f, 1},  // 0.1 rounds up
        {10, 0, 0.95f, 1},   {0, -10, 0.55f, -5},  // up is toward plus infinity
        {3, 7, -1, 3},       {3, 7, 2, 7},        {5, 5, 0.5f, 5},
        // The full 32-bit span neither overflows nor rounds past its ends.
        {lo, hi, 0, lo},     {lo, hi, 1, hi},     {hi, lo, 1, lo},
        {0, 7, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utility::Utils::LerpInt(c.From, c.To, c.T), c.Expected)
            << "LerpInt(" << c.From << ", " << c.To << ", " << c.T << ")";
}

// ---- ProgressView ------------------------------------------------------------

Json ProgressNodeRef(int i, bool withBar) {
    // Makes one entry of the view's node list. For i = 1 the references are @icon1, @text1 and
    // @bar1; without a bar the field is still present but null.
    const std::string n = std::to_string(i);
    Json node = {{"Icon", "@icon" + n}, {"Text", "@text" + n}};
    node["Bar"] = withBar ? Json("@bar" + n) : Json(nullptr);
    return node;
}

// Builds a strip with one node per flag, where the flag says whether that node has a bar. The
// child objects and the reference list are filled in the same order, so position i in _nodes
// belongs to the child with number i.
Json ProgressStrip(const std::vector<bool>& bars) {
    Json nodes = Json::array(), children = Json::array();
    for (size_t i = 0; i < bars.size(); ++i) {
        const std::string n = std::to_string(i);
        // The names repeat under every node, but the ids carry the node number: the references are
        // made from the root, where a repeated name would not say which part is meant.
        Json parts = Json::array({ImageElement("Icon", "icon" + n), TextElement("Text", "text" + n)});
        if (bars[i]) parts.push_back(ImageElement("Bar", "bar" + n));
        children.push_back({{"name", "Node" + n}, {"children", parts}});
        nodes.push_back(ProgressNodeRef(static_cast<int>(i), bars[i]));
    }
    return {{"name", "Progress"},
            {"components", Json::array({{{"type", "ProgressView"},
                                         {"fields",
                                          {{"_nodes", nodes},
                                           {"_activeTextColor", "#ffff00"},
                                           {"_pendingTextColor", "#808080"},
                                           {"_activeIcon", "node_active"},
                                           {"_pendingIcon", "node_pending"},
                                           {"_passiveIcon", "node_passive"}}}}})},
            {"children", children}};
}

TEST_F(ViewsTest, ProgressStripShowsTheGroupOfThreeAroundTheLevelIndex) {
    Engine::GameObject& strip = Load(ProgressStrip({true, true, true}));
    const Engine::Rgba yellow{1, 1, 0, 1};
    const Engine::Rgba grey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};
    struct Node {
        const char* Number;
        const char* Sprite;
        bool TextOn;
        float Fill;
    };
    struct Case {
        int32_t Level;
        Node Nodes[3];
    };
    // The level index starts at 0 and the strip shows the block of three containing it. Index 4
    // falls in the block 3 to 5, labelled 4, 5 and 6, with the second node current. Nodes before
    // the current one lose their number and have an empty bar, the current one has an empty bar
    // too, and later ones have a full bar.
    const Case cases[] = {
        {0, {{"1", "node_active", true, 0}, {"2", "node_pending", true, 1}, {"3", "node_pending", true, 1}}},
        {2, {{"1", "node_passive", false, 0}, {"2", "node_passive", false, 0}, {"3", "node_active", true, 0}}},
        {3, {{"4", "node_active", true, 0}, {"5", "node_pending", true, 1}, {"6", "node_pending", true, 1}}},
        {4, {{"4", "node_passive", false, 0}, {"5", "node_active", true, 0}, {"6", "node_pending", true, 1}}},
    };
    // The first case comes from the value held at Bind, the others as changes.
    Engine::ReactiveProperty<int32_t> levelNo{cases[0].Level};
    strip.GetComponent<Views::ProgressView>()->Bind(levelNo);
    for (const Case& c : cases) {
        levelNo.SetValue(c.Level);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("level " + std::to_string(c.Level) + ", node " + std::to_string(i));
            const std::string n = std::to_string(i);
            const Node& want = c.Nodes[i];
            auto& text = FindIn<Engine::Text>(strip, "Node" + n + "/Text");
            EXPECT_EQ(text.Value, want.Number);
            EXPECT_EQ(text.Enabled(), want.TextOn);
            // A passed node has its text switched off, so its colour is left unchecked.
            if (want.TextOn) {
                EXPECT_EQ(text.Color, want.Sprite == std::string("node_active") ? yellow : grey);
            }
            EXPECT_EQ(FindIn<Engine::Image>(strip, "Node" + n + "/Icon").Sprite, want.Sprite);
            EXPECT_EQ(FindIn<Engine::Image>(strip, "Node" + n + "/Bar").FillAmount(), want.Fill);
        }
    }
}

TEST_F(ViewsTest, ProgressNodesWithoutABarOrMissingFromTheStripStillShowTheRest) {
    // Three bars, the middle one left out; and a strip laid out with two nodes only.
    Engine::GameObject& strip = Load(ProgressStrip({true, false, true}));
    Engine::GameObject& shortStrip = Load(ProgressStrip({true, true}));
    Engine::ReactiveProperty<int32_t> levelNo{0};
    strip.GetComponent<Views::ProgressView>()->Bind(levelNo);
    shortStrip.GetComponent<Views::ProgressView>()->Bind(levelNo);

    EXPECT_EQ(FindIn<Engine::Text>(strip, "Node1/Text").Value, "2");
    EXPECT_EQ(FindIn<Engine::Image>(strip, "Node1/Icon").Sprite, "node_pending");
    EXPECT_EQ(strip.FindChild("Node1/Bar"), nullptr);
    EXPECT_EQ(FindIn<Engine::Image>(strip, "Node0/Bar").FillAmount(), 0);
    EXPECT_EQ(FindIn<Engine::Image>(strip, "Node2/Bar").FillAmount(), 1);

    levelNo.SetValue(2);  // the current node would be the missing third
    // Index 2 is the last of its block, which puts both existing nodes behind the current one.
    EXPECT_EQ(FindIn<Engine::Image>(shortStrip, "Node0/Icon").Sprite, "node_passive");
    EXPECT_EQ(FindIn<Engine::Image>(shortStrip, "Node1/Icon").Sprite, "node_passive");
}

TEST_F(ViewsTest, OrderViewShowsTheLevelsOrderSprite) {
    Engine::GameObject& hud = Load({{"name", "Order"},
                                    {"components", Json::array({{{"type", "OrderView"}, {"fields", {{"_icon", "@pic"}}}}})},
                                    {"children", Json::array({ImageElement("Picture", "pic")})}});
    hud.GetComponent<Views::OrderView>()->Bind("order_red_ring");
    EXPECT_EQ(FindIn<Engine::Image>(hud, "Picture").Sprite, "order_red_ring");
}

// ---- ScoreView -----------------------------------------------------------------

class ScoreViewTest : public ViewsTest {
protected:
    // The document gives the view no reference to its label, so the view has to locate the text by
    // itself. The player sits on a separate object and survives the widget being destroyed.
    ScoreViewTest() {
        Engine::GameObject& hud = Load({{"name", "Score"},
                                        {"components", Json::array({{{"type", "ScoreView"}}})},
                                        {"children", Json::array({TextElement("Label", "label")})}});
        view = hud.GetComponent<Views::ScoreView>();
        text = &FindIn<Engine::Text>(hud, "Label");
        player = &scene.CreateObject("Gem").AddComponent<Models::PlayerBase>();
    }
    /// Binds the body at `value` and lets the first count finish.
    void SettleAt(int32_t value) {
        // The score is set before Bind, so the first count runs towards it. The count lasts about
        // 30 frames and 40 leave a margin. A failed assertion below ends this helper, not the
        // calling test.
        player->Score.SetValue(value);
        view->Bind(*player);
        Frames(40);
        ASSERT_EQ(text->Value, "Value: " + std::to_string(value));
        ASSERT_EQ(text->Color, c_white);
    }
    /// No count left running among the world's timers.
    bool Idle() { return world.Timers().PendingCount() == 0; }

    Views::ScoreView* view = nullptr;
    Engine::Text* text = nullptr;
    Models::PlayerBase* player = nullptr;
};

// Half a second is 30 frames here. From 300 to 457 the distance is 157, so after 15 frames the
// value is 378.5 and shows as 379. At 29 frames it is still short of the target, and at 32 it must
// have arrived.
TEST_F(ScoreViewTest, ARiseCountsUpInGreenOverHalfASecondAndEndsWhite) {
    SettleAt(300);
    player->Score.SetValue(457);
    EXPECT_EQ(text->Color, c_green);
    EXPECT_EQ(text->Value, "Value: 300");  // the number moves from the next frame on
    Frames(15);                            // t = 0.5
    EXPECT_EQ(text->Value, "Value: 379");
    EXPECT_EQ(text->Color, c_green);
    Frames(14);
    EXPECT_LT(view->Shown(), 457);
    EXPECT_EQ(text->Color, c_green);
    Frames(3);
    EXPECT_EQ(text->Value, "Value: 457");
    EXPECT_EQ(text->Color, c_white);
    EXPECT_TRUE(Idle());
}

TEST_F(ScoreViewTest, AFallCountsDownInRedAndAnEqualValueTintsRed) {
    SettleAt(457);
    player->Score.SetValue(200);
    EXPECT_EQ(text->Color, c_red);
    Frames(15);
    EXPECT_EQ(text->Value, "Value: 329");  // 457 - 128.5, rounded up
    Frames(17);
    EXPECT_EQ(text->Value, "Value: 200");
    EXPECT_EQ(text->Color, c_white);

    // A body already at the number shown: the count stays put, in red, then white.
    auto& other = scene.CreateObject("Other gem").AddComponent<Models::PlayerBase>();
    other.Score.SetValue(200);
    view->Bind(other);
    EXPECT_EQ(text->Color, c_red);
    Frames(15);
    EXPECT_EQ(text->Value, "Value: 200");
    EXPECT_EQ(text->Color, c_red);
    Frames(17);
    EXPECT_EQ(text->Value, "Value: 200");
    EXPECT_EQ(text->Color, c_white);
    EXPECT_TRUE(Idle());
}

TEST_F(ScoreViewTest, AChangeDuringACountRestartsFromTheNumberOnScreen) {
    SettleAt(300);
    player->Score.SetValue(457);
    Frames(15);
    ASSERT_EQ(text->Value, "Value: 379");
    // Halfway from 379 to 100 is 239.5, shown as 240. The replaced count had 15 frames to go, so
    // the 30 extra frames further down would reveal it if it still wrote 457.
    player->Score.SetValue(100);
    EXPECT_EQ(text->Color, c_red);
    Frames(15);
    // From 379, not from 300 (which would show 200).
    EXPECT_EQ(text->Value, "Value: 240");
    Frames(17);
    EXPECT_EQ(text->Value, "Value: 100");
    EXPECT_EQ(text->Color, c_white);
    Frames(30);  // the stopped count does not come back
    EXPECT_EQ(text->Value, "Value: 100");
    EXPECT_TRUE(Idle());
}

TEST_F(ScoreViewTest, ADestroyedWidgetStopsCounting) {
    SettleAt(300);
    player->Score.SetValue(457);
    Frames(5);
    // Destroy is given two frames to take effect. The view and its text are gone after that, so
    // the test goes on with the player and the timers only.
    scene.Destroy(view->Owner());
    Frames(2);
    EXPECT_TRUE(Idle());
    player->Score.SetValue(10);  // nobody listens any more
    Frames(2);
    EXPECT_TRUE(Idle());
}

// ---- UnlockableView ------------------------------------------------------------

class UnlockableViewTest : public ViewsTest {
protected:
    // The claim panel is a child with a group of its own, so it can be shown and hidden apart from
    // the outer panel. It starts hidden, while the outer group keeps its defaults.
    UnlockableViewTest() {
        panel = &Load(
            {{"name", "Unlock"},
             {"components", Json::array({{{"type", "CanvasGroup"}},
                                         {{"type", "UnlockableView"},
                                          {"fields",
                                           {{"_back", "@back"},
                                            {"_fill", "@fill"},
                                            {"_percent", "@percent"},
                                            {"_claimGroup", "@claim"},
                                            {"_unlockedText", "@message"},
                                            {"_unlockedIcon", "@icon"},
                                            {"_claimButton", "@button"}}}}})},
             {"children", Json::array({ImageElement("Back", "back"), ImageElement("Fill", "fill"),
                                       TextElement("Percent", "percent"),
                                       {{"name", "Claim"},
                                        {"id", "claim"},
                                        {"components", Json::array({HiddenGroup()})},
                                        {"children", Json::array({TextElement("Message", "message"),
                                                                  ImageElement("Icon", "icon"),
                                                                  ButtonElement("Button", "button")})}}})}});
        view = panel->GetComponent<Views::UnlockableView>();
        group = panel->GetComponent<Engine::CanvasGroup>();
        claimGroup = &FindIn<Engine::CanvasGroup>(*panel, "Claim");
        fill = &FindIn<Engine::Image>(*panel, "Fill");
        percent = &FindIn<Engine::Text>(*panel, "Percent");
        item.Name = "Princess";
        item.Icon = "princess";
        item.DarkIcon = "princess_dark";
    }
    /// The progress record of a win, as the progression publishes it.
    void Win(float oldPercent, float progress) {
        // The event holds a pointer to the item, so the new progress is written before publishing;
        // the view reacts during the publish call and reads it from there. The earlier share
        // travels in the event itself.
        item.Progress = progress;
        Flow::ShowUnlockProgressEvent ev;
        ev.Show = true;
        ev.Unlockable = &item;
        ev.OldPercent = oldPercent;
        MessageBus::PublishPersistent(ev);
    }
    void NothingLeft() { MessageBus::PublishPersistent(Flow::ShowUnlockProgressEvent{}); }
    // The callback runs when the level end is settled, also when there was nothing to claim, so
    // the counter measures completions rather than claimed items.
    std::function<void()> CountClaims() {
        return [this] { ++claims; };
    }

    Models::Unlockable item;
    Engine::GameObject* panel = nullptr;
    Views::UnlockableView* view = nullptr;
    Engine::CanvasGroup* group = nullptr;
    Engine::CanvasGroup* claimGroup = nullptr;
    Engine::Image* fill = nullptr;
    Engine::Text* percent = nullptr;
    int claims = 0;
};

TEST_F(UnlockableViewTest, TheFillRunsOverOneSecondToTheRoundedUpPercentage) {
    struct Case {
        float Old, Progress;
        const char* Halfway;
        const char* Final;
    };
    // Percentages round up: a third is 33.3 and shows 34%, and the midpoint of the first row is
    // 16.7 and shows 17%. In the second row the midpoint is 50, but a fill a tiny fraction above
    // it already shows 51%.
    const Case cases[] = {
        {0, 1 / 3.0f, "17%", "34%"},
        {1 / 3.0f, 2 / 3.0f, "51%", "67%"},
        {2 / 3.0f, 1, "84%", "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Final);
        group->SetAlpha(0);
        Frames(1);  // a frame time for the first pass of the fill
        Win(c.Old, c.Progress);
        EXPECT_EQ(group->Alpha(), 1);
        EXPECT_EQ(FindIn<Engine::Image>(*panel, "Back").Sprite, "princess_dark");
        EXPECT_EQ(fill->Sprite, "princess");
        // The fill has already taken one step when Win returns. The 29 frames that follow make 30
        // steps, half of the second, and the next 31 carry it past the end.
        EXPECT_GT(fill->FillAmount(), c.Old);
        Frames(29);
        EXPECT_NEAR(fill->FillAmount(), (c.Old + c.Progress) / 2, 1e-4f);
        EXPECT_EQ(percent->Value, c.Halfway);
        Frames(31);
        EXPECT_NEAR(fill->FillAmount(), c.Progress, 1e-6f);
        EXPECT_EQ(percent->Value, c.Final);
    }
}

TEST_F(UnlockableViewTest, AnItemInProgressOffersNoClaim) {
    // Progress below 1 means nothing to claim, so the callback runs inside OnLevelEnd and the
    // claim panel stays hidden.
    Win(0, 1 / 3.0f);
    view->OnLevelEnd(CountClaims());
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(claimGroup->Alpha(), 0);
    EXPECT_FALSE(claimGroup->BlocksRaycasts);
}

TEST_F(UnlockableViewTest, ACompletedItemWaitsOnItsClaimPanelUntilTapped) {
    Win(2 / 3.0f, 1);
    // With progress at 1 the callback is kept back until the button is tapped, so the count is
    // still 0 after this call.
    view->OnLevelEnd(CountClaims());
    EXPECT_EQ(claims, 0);
    EXPECT_EQ(claimGroup->Alpha(), 1);
    EXPECT_TRUE(claimGroup->BlocksRaycasts);
    EXPECT_EQ(FindIn<Engine::Text>(*panel, "Claim/Message").Value, "Princess cut unlocked!");
    EXPECT_EQ(FindIn<Engine::Image>(*panel, "Claim/Icon").Sprite, "princess");
    Frames(120);
    EXPECT_EQ(claimGroup->Alpha(), 1);  // only the button closes it

    auto& button = FindIn<Engine::Button>(*panel, "Claim/Button");
    button.Click();
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(claimGroup->Alpha(), 0);
    EXPECT_FALSE(claimGroup->BlocksRaycasts);
    button.Click();  // a second tap on the closed panel claims nothing more
    EXPECT_EQ(claims, 1);

    // The next win of the next item does not bring the old claim back.
    Win(0, 1 / 3.0f);
    view->OnLevelEnd(CountClaims());
    EXPECT_EQ(claims, 2);
    EXPECT_EQ(claimGroup->Alpha(), 0);
}

TEST_F(UnlockableViewTest, WithEveryItemEarnedTheViewHidesAndOffersNothing) {
    // The completed win is replaced by a record with nothing in it before the level ends. The
    // latest record decides, so no claim is offered, yet the callback still has to run for the
    // level end to complete.
    Win(2 / 3.0f, 1);
    NothingLeft();
    EXPECT_EQ(group->Alpha(), 0);
    view->OnLevelEnd(CountClaims());
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(claimGroup->Alpha(), 0);
}

// ---- AccessoryUnlockView -----------------------------------------------------

class GiftViewTest : public ViewsTest {
protected:
    GiftViewTest() {
        panel = &Load({{"name", "Gift"},
                       {"components", Json::array({{{"type", "CanvasGroup"}},
                                                   {{"type", "AccessoryUnlockView"},
                                                    {"fields",
                                                     {{"_icon", "@icon"},
                                                      {"_claimButton", "@claim"},
                                                      {"_loseButton", "@lose"}}}}})},
                       {"children", Json::array({ImageElement("Icon", "icon"), ButtonElement("Claim", "claim"),
                                                 ButtonElement("Lose", "lose")})}});
        view = panel->GetComponent<Views::AccessoryUnlockView>();
        group = panel->GetComponent<Engine::CanvasGroup>();
        claim = &FindIn<Engine::Button>(*panel, "Claim");
        lose = &FindIn<Engine::Button>(*panel, "Lose");
        // The id decides the settings key the tests look for: 7 is stored as Acc7.
        ring.Id = 7;
        ring.Icon = "ring_gold";
    }
    void Offer(bool show) {
        Flow::UnlockAccessoryEvent ev;
        ev.Show = show;
        if (show) ev.Accessory = &ring;
        MessageBus::PublishPersistent(ev);
    }
    void OpenGift() {
        Offer(true);
        view->OnLevelEnd([this] { ++completions; });
    }
    /// Starts the advertising facade against the simulated network and lets it get ready.
    void StartAds(Sdk::AdPolicy policy) {
        // The policy fixes how the simulated advert will end. It is set before the service starts,
        // and 60 frames then give the network time to become ready.
        Sdk::AdNetwork::Instance().SetPolicy(policy);
        Services::AdServiceProxy::InitAdService(levelNo);
        Frames(60);
        ASSERT_TRUE(Services::AdServiceProxy::AdsAvailable());
    }
    // Shown and Hidden each test both the alpha and the raycast flag, so a half-closed panel
    // satisfies neither; one is not simply the negation of the other.
    bool Shown() const { return group->Alpha() == 1 && group->BlocksRaycasts; }
    bool Hidden() const { return group->Alpha() == 0 && !group->BlocksRaycasts; }
    size_t RewardedRequests() const {
        size_t n = 0;
        // Counts requests by their log line, matched as a whole, so changing that message means
        // changing this text too. Each comparison adds 0 or 1.
        for (const auto& line : log.Texts(Engine::LogLevel::Info)) n += line == "VOREL: Show rewarded.";
        return n;
    }

    Models::Accessory ring;
    Engine::ReactiveProperty<int32_t> levelNo{0};
    Engine::GameObject* panel = nullptr;
    Views::AccessoryUnlockView* view = nullptr;
    Engine::CanvasGroup* group = nullptr;
    Engine::Button* claim = nullptr;
    Engine::Button* lose = nullptr;
    int completions = 0;
};

TEST_F(GiftViewTest, StartsHiddenWithTheClaimButtonPulsingForEver) {
    EXPECT_TRUE(Hidden());
    Engine::Transform& button = claim->GetTransform();
    struct Case {
        int Frames;
        float Scale;
    };
    // Grow by 0.2 over a second, shrink back over the next, and again.
    const Case cases[] = {{60, 1.2f}, {60, 1.0f}, {60, 1.2f}, {600, 1.2f}};
    // The frame counts add up from case to case. The last one ends at frame 780, which is 13
    // seconds, an odd number, so the button is at its largest.
    for (const Case& c : cases) {
        Frames(c.Frames);
        EXPECT_NEAR(button.LocalScale().x, c.Scale, 1e-3f);
        EXPECT_NEAR(button.LocalScale().z, c.Scale, 1e-3f);
    }
}

TEST_F(GiftViewTest, ADueGiftShowsItsIconAndHoldsTheLoseButtonBackForThreeSeconds) {
    OpenGift();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(FindIn<Engine::Image>(*panel, "Icon").Sprite, "ring_gold");
    EXPECT_FALSE(lose->Owner().ActiveSelf());
    // Three seconds are 180 frames, so the button is checked one frame before and one frame after
    // that.
    Frames(179);
    EXPECT_FALSE(lose->Owner().ActiveSelf());
    Frames(2);
    EXPECT_TRUE(lose->Owner().ActiveSelf());
    EXPECT_EQ(completions, 0);
}

TEST_F(GiftViewTest, NoGiftDueKeepsThePanelHiddenAndCompletesAtOnce) {
    Offer(true);
    Offer(false);  // the latest record counts
    view->OnLevelEnd([this] { ++completions; });
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(lose->Owner().ActiveSelf());
}

TEST_F(GiftViewTest, TurningTheGiftDownCompletesOnceAndLeavesItLocked) {
    OpenGift();
    Frames(181);
    lose->Click();
    lose->Click();
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ring.IsUnlocked);
    // Checked by key presence, so a stored 0 would fail as well as a stored 1.
    EXPECT_FALSE(Engine::Settings::HasKey("Acc7"));
}

TEST_F(GiftViewTest, ClaimWithoutAnAdvertClosesThePanelAndLeavesItLocked) {
    OpenGift();  // the advertising network never started: nothing to show
    claim->Click();
    // The request is made and logged even though no advert can play; it ends at once, closing the
    // panel and completing.
    EXPECT_EQ(RewardedRequests(), 1u);
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(completions, 1);
    // Leaves room for a late result that might still unlock the ring.
    Frames(180);
    EXPECT_FALSE(ring.IsUnlocked);
    EXPECT_FALSE(Engine::Settings::HasKey("Acc7"));
}

struct AdvertCase {
    Sdk::AdPolicy Policy;
    bool Unlocks;
};

// Takes the parameter interface beside the existing fixture; TestWithParam would bring in a second
// testing::Test base.
class GiftAdvertTest : public GiftViewTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(GiftAdvertTest, OnlyAFinishedAdvertUnlocksAndStoresTheAccessory) {
    StartAds(GetParam().Policy);
    OpenGift();
    claim->Click();
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(completions, 0);  // the advert is playing
    EXPECT_FALSE(ring.IsUnlocked);
    // Longer than the simulated advert, so its result has arrived. The completion count is 1 for
    // every policy, while the unlock and its stored key depend on the policy.
    Frames(90);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ring.IsUnlocked, GetParam().Unlocks);
    EXPECT_EQ(Engine::Settings::HasKey("Acc7"), GetParam().Unlocks);
    if (GetParam().Unlocks) {
        EXPECT_EQ(Engine::Settings::GetInt("Acc7"), 1);
    }
}

// Runs the test once per result. The lambda supplies the last part of each test's name, which
// googletest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Results, GiftAdvertTest,
                         ::testing::Values(AdvertCase{Sdk::AdPolicy::Finished, true},
                                           AdvertCase{Sdk::AdPolicy::Skipped, false},
                                           AdvertCase{Sdk::AdPolicy::Failed, false}),
                         [](const ::testing::TestParamInfo<AdvertCase>& result) {
                             switch (result.param.Policy) {
                                 case Sdk::AdPolicy::Finished: return std::string("Finished");
                                 case Sdk::AdPolicy::Skipped: return std::string("Skipped");
                                 default: return std::string("Failed");
                             }
                         });

TEST_F(GiftViewTest, ASecondTapWhileTheAdvertPlaysIsIgnored) {
    StartAds(Sdk::AdPolicy::Finished);
    OpenGift();
    claim->Click();
    // Ten frames are too few for the advert to end, so the second tap arrives while the first
    // request is open. It must neither log another request nor complete the gift.
    Frames(10);
    claim->Click();  // the advert is still playing
    EXPECT_EQ(RewardedRequests(), 1u);
    EXPECT_EQ(completions, 0);
    Frames(90);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(ring.IsUnlocked);
    lose->Click();  // an answered gift takes no second answer
    EXPECT_EQ(completions, 1);
}

}  // namespace
