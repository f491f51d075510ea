// Recording a run and playing it back: the same transcript byte for byte, from the
// recorded progress, and a clear refusal of a recording the build cannot replay.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "Models/PlayerBase.h"
#include "app/Recording.h"
#include "app/Replay.h"
#include "app/Runner.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/storage/SqliteSettingsStore.h"

namespace {

namespace fs = std::filesystem;
using Vorel::App::HeadlessOptions;

// What one run leaves behind: its exit code and everything it wrote to the two streams it was
// handed. Code starts at -1, which none of the tests expects, so a result that was never filled in
// cannot pass for a success.
struct Result {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Newlines are stripped, and a file that cannot be opened gives an empty list rather than an
// error, so callers check the size or the run's code first.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Replaces the whole file. An empty list leaves a file of zero bytes, which the broken-recording
// test uses as its first case.
void WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file);
    for (auto& line : lines) out << line << "\n";
}

/// Writes down the gem's sideways place after every frame (nothing before the level has one).
std::function<void(Engine::World&)> GemTrack(std::vector<float>& track) {
    // The track is held by reference and must outlive the run. A frame without a gem still adds a
    // 0, so the entries stay one per frame and two tracks can be compared index by index.
    return [&track](Engine::World& world) {
        auto* gem = world.GetScene().FindObjectOfType<Vorel::Models::PlayerBase>();
        track.push_back(gem ? gem->GetTransform().Position().x : 0.0f);
    };
}

class ReplayTest : public ::testing::Test {
protected:
    // The player folder has to exist before the test body, because one test opens a settings store
    // in it before any run has taken place.
    ReplayTest() { fs::create_directories(dir / "player"); }
    ~ReplayTest() override { fs::remove_all(dir); }

    /// A run of `seconds` with the player's data folder, recorded into `recording`.
    Result Record(HeadlessOptions options, double seconds) {
        options.DataDir = dir / "player";
        // Filled in only when empty, so that a test can record against its own copy of the assets.
        if (options.AssetDir.empty()) options.AssetDir = VOREL_ASSET_DIR;
        options.Seconds = seconds;
        options.Transcript = true;
        options.RecordFile = recording;
        return Play([&](std::ostream& out, std::ostream& err) { return Vorel::App::RunHeadless(options, out, err); });
    }

    /// The recording played back headless, with its transcript.
    Result Replay(const fs::path& assets = VOREL_ASSET_DIR, std::function<void(Engine::World&)> afterFrame = {}) {
        // No data folder, length, seed or debug level is passed on: the recording alone has to
        // supply what the replay needs of them.
        HeadlessOptions given;
        given.AssetDir = assets;
        given.AfterFrame = std::move(afterFrame);
        given.Transcript = true;
        return Play([&](std::ostream& out, std::ostream& err) { return Vorel::App::Replay::Run(recording, given, out, err); });
    }

    template <class F>
    Result Play(F run) {
        // The capture lives as long as this call, so log lines stay out of the test's output while
        // the run's own messages still arrive in Err.
        Engine::LogCapture quiet;
        std::ostringstream out, err;
        Result result;
        result.Code = run(out, err);
        result.Out = out.str();
        result.Err = err.str();
        return result;
    }

    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    fs::path dir = fs::temp_directory_path() / ("vorel-replay-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    fs::path recording = dir / "run.vrec";
};

TEST_F(ReplayTest, ARandomBotsRunReplaysToTheSameTranscriptFromTheRecordedProgress) {
    {
        // A player well into the game: the replay must start where they were, not at level 1.
        auto store = Engine::SqliteSettingsStore::Open(Vorel::App::SettingsFile(dir / "player"));
        // The inner scope closes this store before the run opens the same settings file.
        store->SetInt("Level", 2);
        store->SetInt("Money", 300);
    }
    HeadlessOptions options;
    options.Autoplay = "random";
    options.Seed = 5;
    options.Taps.clear();
    std::vector<float> recordedTrack, replayedTrack, undrivenTrack;
    options.AfterFrame = GemTrack(recordedTrack);
    const Result recorded = Record(options, 30);
    ASSERT_EQ(recorded.Code, 0) << recorded.Err;
    EXPECT_NE(recorded.Out.find("\"kind\":\"bus\""), std::string::npos) << "nothing happened: too little to compare";
    EXPECT_NE(recorded.Out.find("\"key\":\"Level\""), std::string::npos) << "the run never stored its progress";
    const auto lines = Lines(recording);
    ASSERT_GE(lines.size(), 3u);
    // 30 seconds at 60 frames a second make 1800 frames.
    EXPECT_EQ(lines.back(), "{\"frames\":1800}");
    // The header must hold the progress as it stood before the first frame, 2 and 300, whatever
    // the run stored later.
    EXPECT_NE(lines.front().find("\"settings\":{\"Level\":2,\"Money\":300}"), std::string::npos) << lines.front();

    // Read after the recorded run and before the replay. The recorded run may itself have moved
    // the progress on, so comparing with the 2 and 300 set above would not show what the replay
    // did.
    const auto stored = Engine::SqliteSettingsStore::Open(Vorel::App::SettingsFile(dir / "player"))->All();
    const Result replayed = Replay(VOREL_ASSET_DIR, GemTrack(replayedTrack));
    ASSERT_EQ(replayed.Code, 0) << replayed.Err;
    EXPECT_EQ(replayed.Out, recorded.Out);
    ASSERT_EQ(replayedTrack.size(), recordedTrack.size());
    // Exact equality of floats on purpose: a drift too small to change the transcript would still
    // show here.
    EXPECT_EQ(replayedTrack, recordedTrack) << "the gem went another way";
    EXPECT_EQ(replayed.Err, recorded.Err);
    EXPECT_EQ(Engine::SqliteSettingsStore::Open(Vorel::App::SettingsFile(dir / "player"))->All(), stored)
        << "a replay touched the player's own progress";

    // What plays is the recorded input: without the bot's drags the run is another.
    std::vector<std::string> still{lines.front()};
    // A touch is written as [finger, x, y], so "[11," finds the lines in which finger 11 is down.
    // Those lines go as a whole, which leaves gaps in the frame numbers; the replay has to accept
    // them. The header is kept without being tested, hence the start at 1.
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].find("[11,") == std::string::npos) still.push_back(lines[i]);
    ASSERT_LT(still.size(), lines.size()) << "the bot's steering finger was never recorded";
    WriteLines(recording, still);
    const Result undriven = Replay(VOREL_ASSET_DIR, GemTrack(undrivenTrack));
    ASSERT_EQ(undriven.Code, 0) << undriven.Err;
    EXPECT_NE(undrivenTrack, recordedTrack);
}

TEST_F(ReplayTest, ARunCutShortReplaysTheFramesItRecordedAndSaysSo) {
    HeadlessOptions options;
    options.Autoplay = "random";
    options.Taps.clear();
    ASSERT_EQ(Record(options, 6).Code, 0);
    auto lines = Lines(recording);
    lines.pop_back();  // the closing line, as a crash leaves the file
    // With the closing line gone this is the last frame line, and its number is the length the
    // replay is expected to report.
    const std::string last = lines.back();
    WriteLines(recording, lines);
    const Result replayed = Replay();
    EXPECT_EQ(replayed.Code, 0) << replayed.Err;
    EXPECT_NE(replayed.Err.find("ends without its closing line"), std::string::npos) << replayed.Err;
    const long lastFrame = Engine::Json::parse(last)["frame"];
    EXPECT_NE(replayed.Err.find("ran " + std::to_string(lastFrame) + " frames"), std::string::npos) << replayed.Err;
}

TEST_F(ReplayTest, ARecordingOfOtherLevelDataIsRefusedSayingWhatDiffers) {
    struct Case {
        const char* Name;
        // A plain function pointer, so the lambdas below can capture nothing and get both paths as
        // arguments. Two of them add only whitespace: data that parses to the same values must be
        // refused all the same.
        void (*Change)(const fs::path& assets, const fs::path& debugLevel);
        const char* Said;
    } cases[] = {
        {"a level edited", [](const fs::path& a, const fs::path&) { std::ofstream(a / "levels/level01.json", std::ios::app) << " "; },
         "(levels/level01.json differs)"},
        {"a prefab gone", [](const fs::path& a, const fs::path&) { fs::remove(a / "prefabs/gates/polish.json"); },
         "(prefabs/gates/polish.json is missing)"},
        {"a document added", [](const fs::path& a, const fs::path&) { std::ofstream(a / "levels/level21.json") << "{}"; },
         "(levels/level21.json is new)"},
        {"the debug level edited", [](const fs::path&, const fs::path& d) { std::ofstream(d, std::ios::app) << "\n"; },
         "which has changed since: this replay would not match it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path assets = dir / "assets";
        // Each case spoils its copy, so the next one starts from a fresh tree; a file added by an
        // earlier case would otherwise still be there.
        fs::remove_all(assets);
        fs::copy(VOREL_ASSET_DIR, assets, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const fs::path debugLevel = dir / "level.json";
        fs::copy_file(VOREL_TEST_DATA_DIR "/gate_run.json", debugLevel, fs::copy_options::overwrite_existing);
        HeadlessOptions options;
        options.AssetDir = assets;
        options.DebugLevel = debugLevel;
        ASSERT_EQ(Record(options, 1).Code, 0);
        // Replaying before the change shows that the refusal below comes from the change and not
        // from the copied folder.
        ASSERT_EQ(Replay(assets).Code, 0) << "the unchanged data replays";
        c.Change(assets, debugLevel);
        const Result refused = Replay(assets);
        EXPECT_EQ(refused.Code, 1);
        EXPECT_EQ(refused.Out, "") << "a refused replay plays nothing";
        EXPECT_NE(refused.Err.find(recording.string()), std::string::npos) << refused.Err;
        EXPECT_NE(refused.Err.find(c.Said), std::string::npos) << refused.Err;
    }
}

TEST_F(ReplayTest, ABrokenRecordingIsRefusedNamingTheLine) {
    ASSERT_EQ(Record({}, 0.5).Code, 0);
    const auto lines = Lines(recording);
    const std::string header = lines.front();
    const std::string frame1 = lines[1];
    struct Case {
        std::vector<std::string> Lines;
        const char* Said;
    } cases[] = {
        {{}, "is empty, not a recording"},
        {{"{\"frames\": 3}"}, "line 1: not a recording of a vorel run"},
        {{"not json"}, "line 1: not a JSON line"},
        {{header}, "the recording holds no frame"},
        {{header, frame1, "{\"frame\": 1, \"dt\": 0.1, \"touches\": [], \"keys\": []}"}, "line 3: frame 1 out of order"},
        {{header, "{\"frame\": 1, \"dt\": -1, \"touches\": [], \"keys\": []}"}, "line 2: \"dt\" must be a positive number"},
        {{header, "{\"frame\": 1, \"dt\": 0.1, \"touches\": [[1, 2]], \"keys\": []}"}, "line 2: a touch is [finger, x, y]"},
        {{header, "{\"frame\": 1, \"dt\": 0.1, \"touches\": [], \"keys\": [\"Hyper\"]}"}, "line 2: no key is called \"Hyper\""},
        {{header, frame1, "{\"frames\": 0}"}, "line 3: the run is said to end before its last frame line"},
        {{header, frame1, "{\"frames\": 9}", frame1}, "line 4: a line after the closing line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Said);
        WriteLines(recording, c.Lines);
        const Result refused = Replay();
        EXPECT_EQ(refused.Code, 1);
        EXPECT_NE(refused.Err.find("vorel: --replay " + recording.string() + ": "), std::string::npos) << refused.Err;
        EXPECT_NE(refused.Err.find(c.Said), std::string::npos) << refused.Err;
    }
    fs::create_directories(dir / "folder");
    // The fixture belongs to this test alone, so pointing its recording elsewhere affects no other
    // test, and the folder is removed with dir.
    recording = dir / "folder";
    EXPECT_NE(Replay().Err.find("is a folder, not a recording"), std::string::npos);
}

TEST_F(ReplayTest, TheCommandLineRefusesWhatAReplayCannotHonour) {
    struct Case {
        std::string Args;
        int Code;
        std::string Said;
    } cases[] = {
        {"--replay " + recording.string() + " --seed 3", 2, "leave out --seed"},
        {"--replay " + recording.string() + " --autoplay", 2, "leave out --autoplay"},
        {"--replay " + recording.string() + " --record " + (dir / "again").string(), 2, "leave out --record"},
        {"--replay " + (dir / "none.vrec").string(), 1, "cannot be read"},
        {"--headless --frames 2 --record " + (dir / "no/such/folder/run.vrec").string() + " --data-dir " +
             (dir / "player").string(),
         2, "--record " + (dir / "no/such/folder/run.vrec").string() + ": cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args);
        std::string output;
        EXPECT_EQ(Vorel::Testing::RunBinary(c.Args, output), c.Code) << output;
        EXPECT_NE(output.find(c.Said), std::string::npos) << output;
    }
}

}  // namespace
