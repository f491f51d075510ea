// The life of the game and its levels, played through a small main scene: a
// Game with a recording analytics service, a game screen, and level templates
// made of the stand-in body, the free runner and the basic bonus.

#include <gtest/gtest.h>

#include <limits>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Flow/FlowTypes.h"
#include "Models/ModelTypes.h"
#include "Flow/Game.h"
#include "Flow/LevelEvents.h"
#include "Flow/RunnerLevel.h"
#include "GameFixture.h"
#include "Services/IAnalyticsService.h"
#include "Utility/MessageBus.h"
#include "Views/GameView.h"
#include "engine/core/Reflect.h"
#include "engine/fx/FxTypes.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/log/Log.h"
#include "engine/storage/Settings.h"
#include "engine/template/AssetDatabase.h"
#include "engine/ui/UiTypes.h"
#include "sdk/RemoteConfig/RemoteConfig.h"

namespace {

using namespace Vorel;
using Utility::MessageBus;
namespace fs = std::filesystem;

/// Writes down every report, so tests can compare what analytics were told.
class RecordingAnalytics : public Engine::Component, public Services::IAnalyticsService {
public:
    // Reports in the order they came in, as "started N" or "finished N". The bool argument is not
    // written down, so a test cannot check it.
    std::vector<std::string> Calls;
    void LevelStarted(bool, int32_t level) override { Calls.push_back("started " + std::to_string(level)); }
    void LevelFinished(bool, int32_t level) override { Calls.push_back("finished " + std::to_string(level)); }
};

using Testing::FindIn;
using Testing::FindObject;

// Each test writes its level files, calls LoadMain and then steps time and taps. The game, view
// and analytics pointers stay null until LoadMain has run.
class FlowTest : public Testing::GameFixture {
protected:
    FlowTest() {
        Engine::RegisterUiTypes();
        Engine::RegisterFxTypes();
        RegisterFlowTypes();
        Models::RegisterModelTypes();
        // The recorder is registered like a game component, so main.json can put it on the same
        // object as the Game.
        Engine::RegisterType<RecordingAnalytics>("RecordingAnalytics");
        // The folder must exist before the first Write, since an ofstream does not create missing
        // directories.
        fs::create_directories(root / "levels");
        Engine::Input::SetSource(fingers);
    }
    ~FlowTest() override { fs::remove_all(root); }

    // The stream is a temporary that is flushed and closed at the end of the statement, so the
    // file is complete before anything loads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    /// A level template whose gem-less body runs 8 units a second toward a finish `length` ahead.
    void WriteLevel(const std::string& name, float length = 40) {
        // The name is used as file name, object name and _sprite alike; LevelTemplate reads the
        // object name back. At 8 units a second the default length of 40 takes 5 seconds to run.
        Write("levels/" + name + ".json", R"({"name": ")" + name + R"(", "components": [
            {"type": "RunnerLevel", "fields": {"CutType": "Octa", "Accessory": "NECKLACE", "_sprite": ")" +
                                                  name + R"("}}],
          "children": [
            {"name": "Body", "components": [{"type": "StandInBody"}, {"type": "BasicController"}]},
            {"name": "Finish", "tag": "Finish", "position": [0, 0, )" +
                                                  std::to_string(length) + R"(]},
            {"name": "Bonus", "components": [{"type": "BasicBonus"}]}]})");
    }

    /// The main scene: the game with `levels`, and a game screen.
    void LoadMain(const std::vector<std::string>& levels, bool debugMode = false, const std::string& debugLevel = "") {
        // Puts a separator before each entry but the first: the levels a and b become two template
        // references joined by a comma. An empty vector gives an empty JSON array.
        std::string list;
        for (auto& l : levels) list += (list.empty() ? "" : ", ") + std::string(R"({"template": "levels/)") + l + R"(.json"})";
        // Without a debug level the field is written as null, which is what the missing debug
        // level test relies on.
        std::string debug = debugLevel.empty() ? "null" : R"({"template": "levels/)" + debugLevel + R"(.json"})";
        // The retry button's anchors stretch it over the whole fail screen, so a touch there need
        // not aim. Both end screens start invisible and not blocking, and their animators have the
        // "play" trigger that a test can count.
        Write("main.json", R"({"objects": [
          {"name": "Game", "components": [
             {"type": "Game", "fields": {"DebugMode": )" + std::string(debugMode ? "true" : "false") +
                                   R"(, "DebugLevel": )" + debug + R"(, "_levels": [)" + list + R"(]}},
             {"type": "RecordingAnalytics"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
             {"name": "Screen", "components": [{"type": "GameView", "fields": {
                "_winScreen": "@win", "_failScreen": "@fail", "_retry": "@retry", "_levelText": "@levelText",
                "_money": "@money", "_splash": "@splash", "_levelSide": "@side", "_control": "@hint"}}]},
             {"name": "Splash", "id": "splash", "components": [{"type": "CanvasGroup"}]},
             {"name": "Side", "id": "side", "children": [
                {"name": "LevelText", "id": "levelText", "components": [{"type": "Text"}]},
                {"name": "Money", "id": "money", "components": [{"type": "Text"}]}]},
             {"name": "Hint", "id": "hint"},
             {"name": "Win", "id": "win", "components": [{"type": "CanvasGroup", "fields": {"Alpha": 0, "BlocksRaycasts": false}}, {"type": "Animator", "fields": {"Parameters": [{"Name": "play", "Kind": "Trigger"}]}}]},
             {"name": "Fail", "id": "fail", "components": [{"type": "CanvasGroup", "fields": {"Alpha": 0, "BlocksRaycasts": false}}, {"type": "Animator", "fields": {"Parameters": [{"Name": "play", "Kind": "Trigger"}]}}],
              "children": [{"name": "Retry", "id": "retry", "components": [
                 {"type": "RectTransform", "fields": {"AnchorMin": [0, 0], "AnchorMax": [1, 1]}},
                 {"type": "Image"}, {"type": "Button"}]}]}]}]})");
        db.LoadScene("main.json", scene);
        // Found once after loading. The level is not kept like this, because the game replaces it
        // during a test.
        game = scene.FindObjectOfType<Flow::Game>();
        view = scene.FindObjectOfType<Views::GameView>();
        analytics = scene.FindObjectOfType<RecordingAnalytics>();
    }

    void Tap() {
        // Press and release get a frame each, so the game sees a touch begin and end; without the
        // frame between them both would fall into the same update.
        fingers->Press(1, {540, 960});
        Frames(1);
        fingers->Release(1);
        Frames(1);
    }
    // Searches afresh on each call, because a win or a retry replaces the level. Returns null
    // before the game's first frame and when no level could be made.
    Flow::RunnerLevel* Level() { return scene.FindObjectOfType<Flow::RunnerLevel>(); }
    std::string LevelTemplate() {
        auto* t = game->CurrentTemplate();
        return t ? t->Name : "";
    }
    float Alpha(const char* path) {
        return FindIn<Engine::CanvasGroup>(scene, std::string("Canvas/") + path).Alpha();
    }
    std::string TextOf(const char* path) {
        return FindIn<Engine::Text>(scene, std::string("Canvas/") + path).Value;
    }

    std::shared_ptr<Engine::ScriptedFingerSource> fingers = std::make_shared<Engine::ScriptedFingerSource>();
    // Process id and test name make the folder unique, so tests running in parallel processes do
    // not overwrite each other's files.
    fs::path root = fs::temp_directory_path() / ("vorel-flow-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Must stay declared after root, since members are initialised in the order of their
    // declaration and this one is built from that path.
    Engine::AssetDatabase db{root};
    Flow::Game* game = nullptr;
    Views::GameView* view = nullptr;
    RecordingAnalytics* analytics = nullptr;
};

TEST_F(FlowTest, FirstRunStartsAtLevelOneWithNothingAndStoresBoth) {
    WriteLevel("a");
    LoadMain({"a"});
    // The default of -1 tells a stored 0 from a key that was not written at all.
    EXPECT_EQ(Engine::Settings::GetInt("Level", -1), 0);
    EXPECT_EQ(Engine::Settings::GetInt("Money", -1), 0);
    // The level number counts from 0 and the text from 1.
    EXPECT_EQ(TextOf("Side/LevelText"), "level 1");
    EXPECT_EQ(TextOf("Side/Money"), "0");
    EXPECT_EQ(Level(), nullptr);  // the level is copied on the game's first frame
    Frames(1);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(LevelTemplate(), "a");
    EXPECT_EQ(Level()->CutType, Flow::CutType::Octa);
}

TEST_F(FlowTest, StoredProgressPicksThePlaceAndClaimsAddToTheStoredMoney) {
    for (int i = 1; i <= 20; ++i) WriteLevel("l" + std::to_string(i));
    Engine::Settings::SetInt("Level", 25);
    Engine::Settings::SetInt("Money", 1000);
    std::vector<std::string> names;
    for (int i = 1; i <= 20; ++i) names.push_back("l" + std::to_string(i));
    LoadMain(names);
    Frames(1);
    // With 20 templates, level number 25 wraps to index 25 % 20 = 5, the sixth template.
    EXPECT_EQ(LevelTemplate(), "l6");
    EXPECT_EQ(TextOf("Side/LevelText"), "level 26");
    Flow::AddMoneyEvent money;
    money.Amount = 150;
    MessageBus::PublishPersistent(money);
    EXPECT_EQ(game->Money.Value(), 1150);
    // Read straight after the event, without a frame in between, so the new sum must be stored
    // while the event is handled.
    EXPECT_EQ(Engine::Settings::GetInt("Money", 0), 1150);
    EXPECT_EQ(TextOf("Side/Money"), "1150");
}

// A level number at the 32-bit maximum (a long life, or a hand-edited file) stays
// there like money does: progress never goes backwards and no count wraps round.
TEST_F(FlowTest, TheLevelNumberStopsAtTheLargestItCanStore) {
    WriteLevel("a");
    WriteLevel("b");
    // Starts one below the maximum: the first win reaches it, and the second must leave it there.
    Engine::Settings::SetInt("Level", std::numeric_limits<int32_t>::max() - 1);
    LoadMain({"a", "b"});
    for (int win = 0; win < 2; ++win) {
        Seconds(3.1f);
        Tap();
        MessageBus::Publish(Flow::LevelWinEvent{});
        view->OnClaim();
        // Longer than the 1.5 seconds between the claim and the change of level, so the new number
        // is in place when it is read.
        Seconds(1.6f);
        EXPECT_EQ(game->LevelNo.Value(), std::numeric_limits<int32_t>::max()) << "win " << win;
        EXPECT_EQ(Engine::Settings::GetInt("Level", 0), std::numeric_limits<int32_t>::max());
        EXPECT_EQ(TextOf("Side/LevelText"), "level 2147483647");
    }
    // Reports are one higher than the level number. For the first level that gives the maximum
    // itself; for the second the addition would overflow, so the same number is reported again.
    EXPECT_EQ(analytics->Calls, (std::vector<std::string>{"started 2147483647", "finished 2147483647",
                                                          "started 2147483647", "finished 2147483647"}));
}

TEST_F(FlowTest, TheSplashHoldsTouchesForThreeSecondsThenTheFirstTouchStartsOnce) {
    WriteLevel("a");
    LoadMain({"a"});
    Seconds(1);
    // Made while the splash is still up, so it must neither start the level nor be remembered for
    // later.
    Tap();
    EXPECT_FALSE(Level()->IsPlaying());
    EXPECT_EQ(Alpha("Splash"), 1.0f);
    // With the first second and the tap this passes the three seconds of the splash.
    Seconds(2.1f);
    EXPECT_EQ(Alpha("Splash"), 0.0f);
    EXPECT_FALSE(FindObject(scene, "Canvas/Side").ActiveSelf());
    Tap();
    Tap();
    EXPECT_TRUE(Level()->IsPlaying());
    EXPECT_TRUE(FindObject(scene, "Canvas/Side").ActiveSelf());
    EXPECT_FALSE(FindObject(scene, "Canvas/Hint").ActiveSelf());
    // Two taps but one report: a touch on a level that is already playing does not start it again.
    EXPECT_EQ(analytics->Calls, std::vector<std::string>{"started 1"});
}

TEST_F(FlowTest, AWinShowsTheWinScreenAndTheClaimMovesOnAfterOneAndAHalfSeconds) {
    WriteLevel("a");
    WriteLevel("b");
    LoadMain({"a", "b"});
    Seconds(3.1f);
    Tap();
    Flow::LevelWinEvent win;
    win.Bonus = 42;
    MessageBus::Publish(win);
    EXPECT_FALSE(Level()->IsPlaying());
    EXPECT_EQ(Alpha("Win"), 1.0f);
    EXPECT_EQ(FindIn<Engine::Animator>(scene, "Canvas/Win").TriggerCount("play"), 1);

    // The handle turns false once the level is destroyed, which a raw pointer could not show.
    Engine::Handle<Flow::RunnerLevel> old(Level());
    view->OnClaim();
    Seconds(1.4f);
    EXPECT_TRUE(old);  // not yet
    EXPECT_EQ(Alpha("Win"), 1.0f);
    // Brings the wait to 1.6 seconds. The check at 1.4 found the old level still there, so the
    // change falls between the two.
    Seconds(0.2f);
    EXPECT_FALSE(old);
    EXPECT_EQ(LevelTemplate(), "b");
    EXPECT_EQ(game->LevelNo.Value(), 1);
    EXPECT_EQ(Engine::Settings::GetInt("Level", 0), 1);
    EXPECT_EQ(TextOf("Side/LevelText"), "level 2");
    EXPECT_EQ(Alpha("Win"), 0.0f);
    EXPECT_EQ(analytics->Calls, (std::vector<std::string>{"started 1", "finished 1"}));

    // The last template wraps to the first while the level number counts on.
    Tap();
    MessageBus::Publish(Flow::LevelWinEvent{});
    view->OnClaim();
    Seconds(1.6f);
    // Level number 2 with two templates gives index 2 % 2 = 0, the first one again.
    EXPECT_EQ(LevelTemplate(), "a");
    EXPECT_EQ(game->LevelNo.Value(), 2);
}

TEST_F(FlowTest, AFailShowsTheFailScreenThreeSecondsLaterAndRetryCopiesTheSameTemplate) {
    WriteLevel("a");
    WriteLevel("b");
    LoadMain({"a", "b"});
    Seconds(3.1f);
    Tap();
    MessageBus::Publish(Flow::LevelFailEvent{});
    EXPECT_FALSE(Level()->IsPlaying());
    MessageBus::Publish(Flow::LevelWinEvent{});  // a win after the fail is ignored
    EXPECT_EQ(Alpha("Win"), 0.0f);
    // The checks at 2.9 and 3.1 seconds enclose the delay of three seconds.
    Seconds(2.9f);
    EXPECT_EQ(Alpha("Fail"), 0.0f);
    Seconds(0.2f);
    EXPECT_EQ(Alpha("Fail"), 1.0f);

    Engine::Handle<Flow::RunnerLevel> old(Level());
    fingers->Press(2, {540, 960});  // on the retry button, which covers the fail screen
    Frames(1);
    fingers->Release(2);
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(LevelTemplate(), "a");
    EXPECT_EQ(game->LevelNo.Value(), 0);
    EXPECT_EQ(Alpha("Fail"), 0.0f);
    // The touch that pressed retry must not also start the new level; that takes a tap of its own.
    EXPECT_FALSE(Level()->IsPlaying());
    Tap();
    EXPECT_TRUE(Level()->IsPlaying());
    // A retry reports a second start of the same level, and the failed attempt adds no "finished".
    EXPECT_EQ(analytics->Calls, (std::vector<std::string>{"started 1", "started 1"}));
}

TEST_F(FlowTest, OnlyAPlayingLevelWinsFailsOrStartsItsBonus) {
    WriteLevel("a");
    LoadMain({"a"});
    Frames(1);
    auto* level = Level();
    auto* bonus = scene.FindObjectOfType<Flow::BasicBonus>();
    MessageBus::Publish(Flow::LevelFailEvent{});  // before the first touch
    MessageBus::Publish(Flow::RunnerFinishedEvent{});
    EXPECT_FALSE(bonus->IsPlaying());
    // Longer than both the fail screen's delay and the splash, so a fail wrongly accepted before
    // the start would be visible by now.
    Seconds(3.5f);
    EXPECT_EQ(Alpha("Fail"), 0.0f);
    EXPECT_FALSE(level->IsPlaying());
    Tap();
    EXPECT_TRUE(level->IsPlaying());
    // The runner reaches the finish 40 units ahead at 8 a second: the bonus starts, play goes on.
    Seconds(5.5f);
    EXPECT_TRUE(bonus->IsPlaying());
    EXPECT_TRUE(level->IsPlaying());
}

TEST_F(FlowTest, DebugModeReplaysTheDebugLevelAndSendsNoAnalytics) {
    WriteLevel("a");
    WriteLevel("debug");
    // The normal list is filled as well, so the test shows that the debug level takes precedence
    // over it.
    LoadMain({"a"}, true, "debug");
    Frames(1);
    EXPECT_EQ(LevelTemplate(), "debug");
    Seconds(3.1f);
    Tap();
    MessageBus::Publish(Flow::LevelWinEvent{});
    view->OnClaim();
    Seconds(1.6f);
    EXPECT_EQ(LevelTemplate(), "debug");
    // A win in debug mode leaves the stored progress alone; the same template is copied again.
    EXPECT_EQ(game->LevelNo.Value(), 0);
    EXPECT_TRUE(analytics->Calls.empty());
}

TEST_F(FlowTest, DebugModeWithoutADebugLevelSaysSoAndCreatesNoLevel) {
    WriteLevel("a");
    LoadMain({"a"}, true);
    Frames(1);
    // Compares the exact text, so a change to the message has to be made here too.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "DebugMode is on but you didn't assigned a DebugLevel!"));
    EXPECT_EQ(Level(), nullptr);
}

TEST_F(FlowTest, NoLevelsSaysSoAndCreatesNoLevel) {
    LoadMain({});
    Frames(1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "You didn't add any levels to play!"));
    EXPECT_EQ(Level(), nullptr);
    Seconds(3.1f);
    Tap();  // a touch with no level starts nothing and breaks nothing
    EXPECT_TRUE(analytics->Calls.empty());
}

// Uses the bare fixture, because ReOrderLevels is a static function that needs no main scene,
// files or input.
class LevelOrder : public Testing::GameFixture {};

TEST_F(LevelOrder, RemoteIndexesPlaceTheTemplates) {
    std::vector<Engine::Handle<Flow::LevelBase>> levels;
    std::vector<Engine::GameObject*> objects;
    for (int i = 0; i < 4; ++i) {
        auto& o = scene.CreateObject("t" + std::to_string(i + 1));
        levels.emplace_back(&o.AddComponent<Flow::RunnerLevel>());
    }
    auto names = [&](const std::vector<int32_t>& indexes) {
        // A space follows each name, the last included, which is why the expected strings end in
        // one.
        std::string out;
        for (auto& h : Flow::Game::ReOrderLevels(levels, indexes)) out += h->Owner().Name + " ";
        return out;
    };
    // Entry i names the place, counted from 1, for template i. In {4, 3} t1 goes to place 4 and t2
    // to place 3, while t3 and t4 fill places 1 and 2. A place that is left empty by an ignored or
    // repeated entry gets the first template, so {-3, 2, 1, 4} puts t1 third. Entries beyond the
    // number of templates are dropped without a warning.
    struct Case {
        std::vector<int32_t> indexes;
        std::string order;
        size_t warnings;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6}, "t1 t2 t3 t4 ", 0},
        {{2, 1, 3, 4}, "t2 t1 t3 t4 ", 0},
        {{1, 1, 3, 4}, "t2 t1 t3 t4 ", 0},       // the later entry wins place 1; place 2 keeps the first template
        {{0, 9, 3, 4}, "t1 t1 t3 t4 ", 2},       // outside 1..4: ignored with a warning
        {{-3, 2, 1, 4}, "t3 t2 t1 t4 ", 1},
        {{4, 3}, "t3 t4 t2 t1 ", 1},             // too few entries: the rest take the unnamed places
    };
    for (auto& c : cases) {
        // Cleared for each case, so the count below covers the warnings of that one call.
        log.Clear();
        EXPECT_EQ(names(c.indexes), c.order);
        EXPECT_EQ(log.Texts(Engine::LogLevel::Warning).size(), c.warnings);
    }
    // With no templates there is no first one to fill a place with, so the result must be empty
    // whatever the indexes say.
    EXPECT_TRUE(Flow::Game::ReOrderLevels({}, {1, 2}).empty());
}

}  // namespace
