// The autoplay bot plays small levels through the finger input, and the play
// summary tells what happened in readable lines.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "Control/SplineController.h"
#include "Flow/Game.h"
#include "Flow/LevelEvents.h"
#include "Utility/MessageBus.h"
#include "app/PlaySummary.h"
#include "app/Runner.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/spline/SplineFollower.h"

namespace {

namespace fs = std::filesystem;
using Engine::Json;

// Takes the bytes as they are, whitespace included; a file that can't be opened gives an empty
// string, which Replaced then reports for an edited level.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// `text` with its one `from` replaced by `to`; fails the test when `from` is not there.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first match is changed. A miss fails the test but returns the text as it was, so
    // the run still goes ahead, on the unedited level.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Gives each test a folder of its own for level documents and game data, and runs the game in this
// process through Run. Level must write its document before Run is given the path.
class AutoplayTest : public ::testing::Test {
protected:
    ~AutoplayTest() override { fs::remove_all(dataDir); }

    /// A level document of the test data, changed as `edit` says, written to the run's folder.
    fs::path Level(const std::string& name, std::function<std::string(std::string)> edit = {}) {
        fs::create_directories(dataDir);
        std::string text = ReadFile(fs::path(VOREL_TEST_DATA_DIR) / name);
        if (edit) text = edit(text);
        const fs::path file = dataDir / name;
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the game opens the file.
        std::ofstream(file) << text;
        return file;
    }

    struct Result {
        int Code = 0;
        std::string Out, Err;
        std::vector<Json> Lines;  ///< the transcript, when it was on
    };

    // Runs one level headless and collects its exit code and output. `seconds` may be none when
    // `more` sets another goal that ends the run, as the sale test does with Levels.
    Result Run(const fs::path& level, const std::string& mode, std::optional<double> seconds, bool transcript,
               std::function<void(Engine::World&)> afterFrame = {}, uint64_t seed = 0,
               std::function<void(Vorel::App::HeadlessOptions&)> more = {}) {
        fs::create_directories(dataDir);
        Vorel::App::HeadlessOptions options;
        options.DataDir = dataDir;
        options.AssetDir = VOREL_ASSET_DIR;
        options.DebugLevel = level;
        // Leaves no listed taps, so that starting, steering and claiming are the bot's doing.
        options.Taps.clear();
        options.Seconds = seconds;
        options.Seed = seed;
        options.Autoplay = mode;
        options.Transcript = transcript;
        // Transcript and summary exclude each other because both would land in the same stream:
        // the transcript is parsed line by line as JSON, and the summary is compared as plain
        // text.
        options.Summary = !transcript;
        options.AfterFrame = std::move(afterFrame);
        // Comes after the settings above, so a test can override any of them.
        if (more) more(options);
        std::ostringstream out, err;
        Engine::LogCapture quiet;
        Result r;
        r.Code = Vorel::App::RunHeadless(options, out, err);
        r.Out = out.str();
        r.Err = err.str();
        if (transcript) {
            std::istringstream in(r.Out);
            // A line that is not JSON makes parse throw, which fails the test.
            for (std::string line; std::getline(in, line);) r.Lines.push_back(Json::parse(line));
        }
        return r;
    }

    // Compares whole lines, so an expected bus record must spell out all its fields.
    static bool Has(const std::vector<std::string>& story, const std::string& line) {
        return std::find(story.begin(), story.end(), line) != story.end();
    }
    /// Game times of the lines of `kind` whose field `key` is `value`, in order.
    static std::vector<double> Times(const std::vector<Json>& lines, const std::string& kind, const std::string& key,
                                     const Json& value) {
        std::vector<double> times;
        // The lines are const, and reading a missing key of a const JSON object is undefined,
        // hence the contains check before the field is compared.
        for (const Json& l : lines)
            if (l["kind"] == kind && l.contains(key) && l[key] == value) times.push_back(l["time"].get<double>());
        return times;
    }

    /// The gem's sideways offset after every frame of play.
    static std::function<void(Engine::World&)> RecordOffsets(std::vector<float>& offsets) {
        // Keeps a reference to `offsets`, so the vector has to outlive the run it is handed to.
        return [&offsets](Engine::World& world) {
            auto* game = world.GetScene().FindObjectOfType<Vorel::Flow::Game>(true);
            auto* level = game ? game->Current() : nullptr;
            auto* body = level ? level->Owner().GetComponentInChildren<Engine::SplineFollower>() : nullptr;
            // Frames without a level or outside play add nothing, so two recordings line up by
            // frame of play and not by frame of the run.
            if (body && level->IsPlaying()) offsets.push_back(body->MotionOffset.x);
        };
    }

    // The process id keeps test processes running side by side apart, and the test name keeps the
    // tests of one process apart.
    fs::path dataDir = fs::temp_directory_path() / ("vorel-autoplay-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(AutoplayTest, GoodBotTakesTheCorrectHalfOfTheAccessoryGateAndMissesTheHazard) {
    // The hazard stands in the right lane after the gate: ordering the necklace (right
    // half) makes the bot cross back over; ordering the ring keeps it left.
    struct Case {
        // The two expectations are complete story lines; Story dumps field values as JSON, which
        // is why texts keep their quotes and numbers do not.
        const char* order;
        const char* lock;
        const char* accessory;
    } cases[] = {
        {"NECKLACE", "LockPositionEvent Lock=true XPos=1.5", "SetAccessoryEvent Accessory=\"NECKLACE\""},
        {"RING", "LockPositionEvent Lock=true XPos=-1.5", "SetAccessoryEvent Accessory=\"RING\""},
    };
    for (const Case& c : cases) {
        // For NECKLACE the text is replaced by itself, which still checks that the document holds
        // the order being edited.
        const fs::path level = Level("gate_run.json", [&c](std::string text) {
            return Replaced(text, R"("Accessory": "NECKLACE")", std::string(R"("Accessory": ")") + c.order + "\"");
        });
        const auto r = Run(level, "good", 22, true);
        EXPECT_EQ(r.Code, 0) << r.Err;
        const auto story = Vorel::Testing::Story(r.Lines);
        EXPECT_TRUE(Has(story, "level started")) << c.order << ": the bot taps to start after the splash";
        EXPECT_TRUE(Has(story, c.lock)) << c.order;
        EXPECT_TRUE(Has(story, c.accessory)) << c.order;
        EXPECT_FALSE(Has(story, "LevelFailEvent")) << c.order;
        EXPECT_TRUE(Has(story, "RunnerFinishedEvent")) << c.order << ": it runs to the end";
    }
}

// Follows one failure through the fail screen to the retried level's own failure, by the times and
// the order of the transcript's records.
TEST_F(AutoplayTest, FailBotHitsTheHazardAndRetriesFromTheFailScreen) {
    const auto r = Run(Level("gate_run.json"), "fail", 45, true);
    EXPECT_EQ(r.Code, 0) << r.Err;
    const auto fails = Times(r.Lines, "bus", "type", "LevelFailEvent");
    const auto failScreens = Times(r.Lines, "screen", "name", "fail");
    const auto created = Times(r.Lines, "level", "state", "created");
    const auto started = Times(r.Lines, "level", "state", "started");
    // Fatal checks, as the entries are indexed further down; 45 s leaves room for the first
    // failure, the retry and a second failure.
    ASSERT_GE(fails.size(), 2u) << "the retried level is failed too";
    ASSERT_GE(failScreens.size(), 2u) << "shown, then hidden by retry";
    // At 60 frames a second the tolerance of 1.5 / 60 is 0.025 s, so the screen may come one frame
    // early or late but not two. Entry 0 is the showing, since Times does not tell shown from
    // hidden.
    EXPECT_NEAR(failScreens[0] - fails[0], 3.0, 1.5 / 60) << "the fail screen comes 3 s after the hazard";
    // Retry: the screen goes, the level is made again from its template, and the bot starts it.
    ASSERT_GE(created.size(), 2u);
    // created[0] is the level first made and created[1] the one made by the retry.
    EXPECT_GT(created[1], failScreens[0]);
    EXPECT_LT(created[1] - failScreens[0], 0.2) << "the bot taps retry as soon as it shows";
    ASSERT_GE(started.size(), 2u);
    EXPECT_GT(started[1], created[1]);
    const auto story = Vorel::Testing::Story(r.Lines);
    // The search wants these five lines next to each other, so any bus, level or screen record
    // that slips in between breaks the match, as does a change in their order.
    const std::vector<std::string> retry = {"fail shown", "level destroyed", "level created", "fail hidden",
                                            "control shown"};
    EXPECT_NE(std::search(story.begin(), story.end(), retry.begin(), retry.end()), story.end());
}

// Seeds 7, 7 and 8 on the same level: the first two recordings must match float for float, and the
// third must differ.
TEST_F(AutoplayTest, RandomBotRepeatsWithTheSameSeedOnly) {
    const fs::path level = Level("gate_run.json");
    std::vector<float> first, again, other;
    Run(level, "random", 14, false, RecordOffsets(first), 7);
    Run(level, "random", 14, false, RecordOffsets(again), 7);
    Run(level, "random", 14, false, RecordOffsets(other), 8);
    // Without this, two empty recordings would count as equal. More than 300 offsets means over 5
    // s of play at 60 frames a second, and it also makes the iterators below valid to read.
    ASSERT_GT(first.size(), 300u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // The distance between the leftmost and rightmost offsets; a bot that never steered would
    // repeat itself just as well, but with a spread near zero.
    const auto [low, high] = std::minmax_element(first.begin(), first.end());
    EXPECT_GT(*high - *low, 1.0f) << "it drags the gem about";
}

TEST_F(AutoplayTest, GoodBotLinesTheGemUpUnderAnOffsetLaser) {
    // The laser rig stands a unit right of its cut: straight down the middle the beam
    // never meets the gem; the good bot steers the live line onto the designed one.
    const fs::path level = Level("cut_run.json", [](std::string text) {
        // Only x changes, from 0.22 to 1.22, which is the one unit the gem has to be steered
        // sideways.
        return Replaced(text, R"("name": "Laser Rig", "position": [0.22, 3, 0.3])",
                        R"("name": "Laser Rig", "position": [1.22, 3, 0.3])");
    });
    const auto good = Run(level, "good", 25, false);
    // The line break is part of the match, so a score such as 1.5 or 0.97 does not pass for 1.
    EXPECT_NE(good.Out.find("  cut gate: score 1\n"), std::string::npos) << good.Out;
    // The same level without the good bot's aim, showing that the score above is earned by
    // steering and not given by the level.
    const auto fail = Run(level, "fail", 25, false);
    EXPECT_NE(fail.Out.find("  cut gate: missed, no cut\n"), std::string::npos) << fail.Out;
}

TEST_F(AutoplayTest, ARunPlaysTheSameAfterOtherRunsInTheSameProcess) {
    // Whatever the bot keeps between frames belongs to that bot: a run after another
    // one on a different level steers frame for frame as the first run did.
    const fs::path cut = Level("cut_run.json");
    std::vector<float> first, between, again;
    Run(cut, "good", 25, false, RecordOffsets(first));
    // The run in between uses another level, so anything kept from it, such as its track or
    // pieces, would not fit the cut run that follows.
    Run(Level("gate_run.json"), "good", 22, false, RecordOffsets(between));
    Run(cut, "good", 25, false, RecordOffsets(again));
    ASSERT_GT(first.size(), 300u);
    // Makes sure the middle run really got to play; otherwise the comparison below would prove
    // nothing about leftovers.
    ASSERT_FALSE(between.empty());
    EXPECT_EQ(first, again);
}

TEST_F(AutoplayTest, SummaryTellsEachGateOfAGateRun) {
    const fs::path level = Level("gate_run.json");
    const auto good = Run(level, "good", 22, false);
    // Compares the whole output, so an extra or missing line fails too. The frame count is 22 s
    // times 60 frames, 1320.
    EXPECT_EQ(good.Out,
              "Level 1: order Square NECKLACE\n"
              "  paint gate: PINK\n"
              "  polish gate: +20\n"
              "  accessory gate: NECKLACE (ordered NECKLACE)\n"
              "  finish line\n"
              "vorel: ran 1320 frames (22 s of game time) of scenes/main.json\n");
    // Matches only a stretch of the output, from the gate through the failure to the first gate of
    // the retry, and leaves open how far the second try gets by 22 s.
    const auto fail = Run(level, "fail", 22, false);
    EXPECT_NE(fail.Out.find("  accessory gate: NECKLACE (ordered NECKLACE)\n"
                            "  hazard hit\n"
                            "  failed\n"
                            "Level 1 again: order Square NECKLACE\n"
                            "  paint gate: PINK\n"),
              std::string::npos)
        << fail.Out;
}

TEST_F(AutoplayTest, GoodBotWinsALevelWithACutGateAndClaimsTheSale) {
    // The second level of the game: a cut gate, a necklace ordered; the bot plays it
    // to the sale, taps claim, and the run ends once the game has moved on.
    struct Case {
        const char* ads;
        bool multiplied;
    } cases[] = {{"finished", true}, {"skipped", false}};
    for (const Case& c : cases) {
        // The second case has to start as a new player: money saved by the first would be added to
        // its claim and break the last check. Run makes the folder again.
        fs::remove_all(dataDir);
        // No time limit is given; the run ends by Levels, after one level is won.
        const auto r = Run(fs::path(VOREL_ASSET_DIR) / "levels" / "level02.json", "good", std::nullopt, false, {}, 0,
                           [&c](Vorel::App::HeadlessOptions& o) {
                               o.Levels = 1;
                               o.Ads = c.ads;
                           });
        EXPECT_EQ(r.Code, 0) << c.ads << "\n" << r.Out << r.Err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.Out, m, std::regex("  cut gate: score ([0-9.]+)\n"))) << r.Out;
        EXPECT_GE(std::stod(m[1]), 0.9) << "the bot lines the gem up under the laser";
        EXPECT_NE(r.Out.find("  accessory gate: NECKLACE (ordered NECKLACE)\n"), std::string::npos) << r.Out;
        // Group 1 is the total, 2 the optional multiplier with its arrow, 3 its digit, 4 the sum
        // claimed and 5 the money held. With a total of 290, "  claim: 5X -> 1450" gives 5 and
        // 1450, while "  claim: 290" leaves groups 2 and 3 unmatched.
        ASSERT_TRUE(std::regex_search(r.Out, m, std::regex("  sale: colour [0-9.]+/100, cut [0-9.]+/200, ornament "
                                                           "200/200, total ([0-9]+)\n  won\n"
                                                           "  claim: (([0-9])X -> )?([0-9]+)\n"
                                                           "  money: ([0-9]+)\n")))
            << r.Out;
        const int total = std::stoi(m[1]), claimed = std::stoi(m[4]);
        if (c.multiplied) {
            ASSERT_TRUE(m[3].matched) << r.Out;
            EXPECT_EQ(m[3], "5") << "the good bot waits for the arrow over 5X";
            EXPECT_EQ(claimed, 5 * total);
        } else {
            EXPECT_FALSE(m[2].matched) << "an advert skipped pays the plain total";
            EXPECT_EQ(claimed, total);
        }
        EXPECT_EQ(std::stoi(m[5]), claimed) << "a new player's money is the claim";
    }
}

// Fills the options itself because Run sets a debug level; with none, the levels come in the
// game's own order.
TEST_F(AutoplayTest, GoodBotPlaysTheFirstThreeLevelsOfTheGameInARow) {
    // The quick start's play: the main scene's level order, a new player, three levels won.
    Vorel::App::HeadlessOptions options;
    options.DataDir = dataDir;
    options.AssetDir = VOREL_ASSET_DIR;
    options.Taps.clear();
    options.Autoplay = "good";
    options.Levels = 3;
    options.Summary = true;
    std::ostringstream out, err;
    Engine::LogCapture quiet;
    ASSERT_EQ(Vorel::App::RunHeadless(options, out, err), 0) << out.str() << err.str();
    const std::string text = out.str();
    std::vector<int> levels, money;
    // Named and not a temporary, since the iterators below keep a pointer to it. The multiline
    // flag lets ^ and $ match at each line of the summary, and one of the two groups is set per
    // match.
    const std::regex line("^Level ([0-9]+): order [A-Z]+ [A-Za-z]+ [A-Z]+$|^  money: ([0-9]+)$",
                          std::regex::multiline);
    // Group 1 set means a level line, and its number goes to `levels`; otherwise group 2 holds the
    // sum for `money`. A retried level, printed as "Level 1 again:", matches neither form.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        ((*it)[1].matched ? levels : money).push_back(std::stoi((*it)[(*it)[1].matched ? 1 : 2]));
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3})) << text;
    ASSERT_EQ(money.size(), 3u) << text;
    // The money line is a running sum, so it has to grow with each level won.
    EXPECT_TRUE(money[0] > 0 && money[1] > money[0] && money[2] > money[1]) << text;
    EXPECT_EQ(text.find("failed"), std::string::npos) << text;
    EXPECT_EQ(text.find("missed"), std::string::npos) << text;
}

// Feeds the summary hand-made events, with no game running. The money event is given only an
// amount, so the multiplier has to come from the sale before it: 870 / 290 is 3, and an amount
// equal to the total shows none.
TEST(PlaySummaryTest, SaleAndClaimLines) {
    struct Case {
        int32_t amount;
        const char* claim;
    } cases[] = {
        {870, "  claim: 3X -> 870\n"},  // a finished advert times the zone under the arrow
        {290, "  claim: 290\n"},        // no thanks, or an advert not watched to the end
    };
    for (const Case& c : cases) {
        // A new world for each case, so that the persistent money event of the first is not there
        // for the second.
        Engine::World world;
        std::ostringstream out;
        Vorel::App::PlaySummary summary(out, world);
        Vorel::Flow::ShowBonusEvent sale;
        sale.Color = 100;
        sale.ColorMax = 100;
        // 90.4 has no exact float form, so this also checks that the summary prints it short, as
        // 90.4.
        sale.Cut = 90.4f;
        sale.CutMax = 100;
        sale.Ornament = 0;
        sale.OrnamentMax = 100;
        sale.Total = 290;
        Vorel::Utility::MessageBus::Publish(sale);
        Vorel::Flow::AddMoneyEvent money;
        money.Amount = c.amount;
        Vorel::Utility::MessageBus::PublishPersistent(money);
        summary.AfterFrame();
        EXPECT_EQ(out.str(), std::string("  sale: colour 100/100, cut 90.4/100, ornament 0/100, total 290\n") + c.claim);
    }
}

// Runs the built program, as exit codes and messages are what a caller sees: 2 for arguments it
// refuses, 3 for a goal not reached, 0 for a run that went well.
TEST_F(AutoplayTest, CommandLineRefusesBadAutoplayAndReportsUnmetGoals) {
    struct Case {
        std::string args;
        int code;
        std::string says;
    } cases[] = {
        {"--autoplay=sideways", 2, "--autoplay is one of good, random, fail; got \"sideways\""},
        {"--levels 2", 2, "--levels counts won levels of an --autoplay run"},
        // The gate run ends on a plain bonus stage: no sale, so no level is ever won.
        {"--autoplay --levels 1 --seconds 20", 3, "autoplay won 0 of 1 levels in 20 s of game time"},
        {"--autoplay --seconds 20", 0, "  accessory gate: NECKLACE (ordered NECKLACE)"},
    };
    fs::create_directories(dataDir);
    const std::string level = (fs::path(VOREL_TEST_DATA_DIR) / "gate_run.json").string();
    for (auto& c : cases) {
        // Standard error is joined to standard output, so a message is found whichever of the two
        // it was written to.
        const std::string command = std::string(VOREL_BINARY) + " --headless --debug-level " + level + " --data-dir " +
                                    dataDir.string() + " " + c.args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        // Lines longer than the buffer arrive in pieces and are joined again in `out`. Reading to
        // the end before closing lets the program finish writing.
        std::array<char, 512> buffer;
        while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
        // pclose returns a wait status, not the exit code; a program ended by a signal has no exit
        // code and becomes -1, which none of the cases expects.
        const int status = ::pclose(pipe);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
}

}  // namespace
