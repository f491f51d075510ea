/*
 * Turns checked options into a playable run and its result into an exit code. Open refuses bad
 * options before anything is loaded, then builds the session and hands over to Load, which puts
 * settings, services and input in place before the scene, and the recorder, summary and bot after
 * it. The caller then repeats Step until Done and calls Finish once. The frame counter _ran ties
 * these together: it picks a replay's frame time, triggers the recorder's attachment and decides
 * when the run is over.
 */
#include "app/GameSession.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "Flow/Game.h"
#include "Flow/LevelValidator.h"
#include "GameTypes.h"
#include "Services/AdServiceProxy.h"
#include "app/Autoplay.h"
#include "app/EngineSetup.h"
#include "app/FingerScript.h"
#include "app/PlaySummary.h"
#include "app/Recording.h"
#include "app/Replay.h"
#include "app/RunRecorder.h"
#include "app/SettingsStoreOpen.h"
#include "app/Transcript.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/storage/MemorySettingsStore.h"
#include "engine/storage/Settings.h"
#include "sdk/Ads/AdNetwork.h"
#include "sdk/Analytics/AnalyticsFolder.h"
#include "sdk/RemoteConfig/RemoteConfig.h"
#include "sdk/Review/ReviewService.h"

namespace Vorel::App {

namespace {

// Matches whole lower-case words only. CheckOptions refuses a name that gives nothing here, and
// Load relies on that when it dereferences the result unchecked.
std::optional<Vorel::Sdk::AdPolicy> ParseAdPolicy(const std::string& text) {
    if (text == "finished") return Vorel::Sdk::AdPolicy::Finished;
    if (text == "skipped") return Vorel::Sdk::AdPolicy::Skipped;
    if (text == "failed") return Vorel::Sdk::AdPolicy::Failed;
    if (text == "none") return Vorel::Sdk::AdPolicy::None;
    if (text == "player") return Vorel::Sdk::AdPolicy::Player;
    return std::nullopt;
}

// Ten significant digits keep a refused value recognisable in the message: 1234567.5 prints as
// typed, where the stream's default of six would give 1.23457e+06.
std::string Number(double value) {
    std::ostringstream text;
    text << std::setprecision(10) << value;
    return text.str();
}

/// Says why a file named by an option cannot be read as a document: a folder, a
/// device or a pipe is refused before anything waits on it. A missing file is the
/// document's own error, later.
std::optional<std::string> CheckFileOption(const char* option, const std::filesystem::path& file) {
    // The error_code overloads report trouble through their result instead of throwing, so a path
    // that cannot be examined counts as absent here and is left to its loader.
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(file, error)) return std::nullopt;
    if (std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return std::string(option) + " " + file.string() + ": is not a regular file";
}

/// Says what is wrong with the options, or nothing.
std::optional<std::string> CheckOptions(const HeadlessOptions& options) {
    // The range is written as a negated "inside" test so that NaN, for which every comparison is
    // false, is refused as well. The checks for seconds and taps below do the same.
    if (!(options.Dt >= c_minFrameSeconds && options.Dt <= c_maxFrameSeconds))
        return "--dt takes seconds per frame from " + Number(c_minFrameSeconds) + " to " + Number(c_maxFrameSeconds) +
               ", got " + Number(options.Dt);
    if (options.Seconds && !(*options.Seconds >= 0 && *options.Seconds <= c_maxRunSeconds))
        return "--seconds takes game seconds from 0 to " + Number(c_maxRunSeconds) + ", got " + Number(*options.Seconds);
    for (double tap : options.Taps)
        if (!(tap >= 0 && tap <= c_maxRunSeconds))
            return "--tap takes game seconds from 0 to " + Number(c_maxRunSeconds) + ", got " + Number(tap);
    for (auto [option, file] : {std::pair{"--debug-level", &options.DebugLevel},
                                {"--remote-config", &options.RemoteConfigFile}, {"--fingers", &options.FingerScript}})
        if (auto problem = CheckFileOption(option, *file)) return problem;
    if (!ParseAdPolicy(options.Ads))
        return "--ads is one of finished, skipped, failed, none, player; got \"" + options.Ads + "\"";
    const bool bot = !options.Autoplay.empty();
    if (bot && !ParseAutoplayMode(options.Autoplay))
        return "--autoplay is one of good, random, fail; got \"" + options.Autoplay + "\"";
    // A level count has meaning only with a bot to win the levels, so 3 without --autoplay is
    // refused just like 0 with it.
    if (options.Levels && (!bot || *options.Levels < 1)) return "--levels counts won levels of an --autoplay run, 1 or more";
    return std::nullopt;
}

/// Finger 0 tapping the middle of the screen at each of the given game times.
void ScriptTaps(Engine::ScriptedFingerSource& fingers, const std::vector<double>& taps, float dt) {
    // Worked out once, when the taps are scheduled, and captured by value, so each tap uses this
    // same point.
    Engine::Vec2 middle = Engine::Input::ScreenSize() * 0.5f;
    for (double at : taps) {
        // Rounds to the nearest frame, and never below frame 1: with dt 0.02, a tap at 1.5 s
        // presses on frame 75 and releases on 76, while a tap at 0 presses on frame 1.
        long frame = std::max(1L, static_cast<long>(std::llround(at / dt)));
        fingers.At(frame, [middle](Engine::ScriptedFingerSource& f) { f.Press(0, middle); });
        fingers.At(frame + 1, [](Engine::ScriptedFingerSource& f) { f.Release(0); });
    }
}

/// Points the game at a template read from a file and plays it in debug mode.
void UseDebugLevel(std::vector<Engine::GameObject*>& roots, Engine::GameObject& level) {
    // Runs inside the scene load, while the roots are being handed over. The exception for a
    // template without a level component is of the type Load catches around that call, so it ends
    // as exit code 1.
    auto* levelBase = level.GetComponent<Vorel::Flow::LevelBase>();
    if (!levelBase) throw Engine::TemplateError(level.Name + ": a debug level needs a level component at its root");
    for (auto* root : roots)
        if (auto* game = root->GetComponentInChildren<Vorel::Flow::Game>(true)) {
            game->DebugMode = true;
            game->DebugLevel = levelBase;
        }
}

/// Logs each line of a document error as an error of its own: a refused level names
/// all its problems, one a line.
void LogDocumentError(const Engine::TemplateError& e) {
    std::istringstream lines(e.what());
    for (std::string line; std::getline(lines, line);) Engine::Log::Error(line);
}

}  // namespace

// The caller gets a session only with exitCode 0. When Load fails, the half-loaded session is
// destroyed on return and Load's code stays in exitCode.
std::unique_ptr<GameSession> GameSession::Open(const HeadlessOptions& options, std::ostream& out, std::ostream& err,
                                               int& exitCode) {
    if (auto problem = CheckOptions(options)) {
        err << "vorel: " << *problem << "\n";
        exitCode = 2;
        return nullptr;
    }
    RegisterEngineTypes();
    Vorel::RegisterGameTypes();
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    std::unique_ptr<GameSession> session(new GameSession(options, out, err));
    exitCode = session->Load();
    if (exitCode != 0) return nullptr;
    return session;
}

// Keeps its own copy of the options but only references to the streams, so both streams must
// outlive the session. Work that can fail with an exit code belongs in Load, since a constructor
// cannot return one.
GameSession::GameSession(const HeadlessOptions& options, std::ostream& out, std::ostream& err)
    : _options(options), _out(out), _err(err), _world({.Seed = options.Seed, .FixedDeltaTime = options.Dt}),
      _assets(options.AssetDir) {}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// destroying them needs their full definitions.
GameSession::~GameSession() = default;

// Returns 0 or the exit code for Open to pass on. The order of the steps matters: the transcript
// must exist before the store it wraps, the finger source before the taps, script and bot that use
// it, and the store before StartRecording reads it.
int GameSession::Load() {
    const HeadlessOptions& options = _options;
    Vorel::Flow::LevelValidator::Register(_assets);
    if (options.Transcript) _transcript = std::make_unique<Transcript>(_out, _world, _assets);

    std::unique_ptr<Engine::ISettingsStore> store = OpenSettings();
    _world.Get<Engine::SettingsSystem>().SetStore(_transcript ? _transcript->Observe(std::move(store)) : std::move(store));
    Vorel::Sdk::SetAnalyticsDataFolder(options.DataDir);
    if (!options.RemoteConfigFile.empty()) Vorel::Sdk::RemoteConfig::Instance().LoadFile(options.RemoteConfigFile);
    Vorel::Sdk::AdNetwork::Instance().SetPolicy(*ParseAdPolicy(options.Ads));
    Vorel::Sdk::ReviewService::Instance().SetRequestError(options.ReviewError);
    if (!options.AppKey.empty()) {
        Vorel::Services::AdSettings settings;
        settings.AppKey = options.AppKey;
        Vorel::Services::AdServiceProxy::Configure(settings);
    }
    _fingers = std::make_shared<Engine::ScriptedFingerSource>();
    Engine::Input::SetSource(_fingers);
    ScriptTaps(*_fingers, options.Taps, options.Dt);
    if (!options.FingerScript.empty()) {
        try {
            ScheduleFingerScript(*_fingers, ReadFingerScript(options.FingerScript), options.Dt);
        } catch (const FingerScriptError& e) {
            Engine::Log::Error(e.what());
            return 1;
        }
    }

    try {
        // Loaded ahead of the scene so that the callback has the level ready. Only a pointer to
        // the asset database's object is kept, not a copy.
        Engine::GameObject* debugLevel =
            options.DebugLevel.empty() ? nullptr : &_assets.LoadTemplateFile(options.DebugLevel);
        _assets.LoadScene(options.Scene, _world.GetScene(), [debugLevel](std::vector<Engine::GameObject*>& roots) {
            if (debugLevel) UseDebugLevel(roots, *debugLevel);
        });
    } catch (const Engine::TemplateError& e) {
        LogDocumentError(e);
        return 1;
    }

    if (options.Replay) Replay::Attach(options.Replay, _world);
    if (!options.RecordFile.empty())
        if (int code = StartRecording()) return code;

    // The transcript already writes to _out, so the summary moves to _err to keep the two apart.
    if (options.Summary) _summary = std::make_unique<PlaySummary>(_transcript ? _err : _out, _world);
    if (!options.Autoplay.empty())
        _bot = std::make_unique<Autoplay>(_world, *_fingers, *ParseAutoplayMode(options.Autoplay), options.Seed);
    // Without a time, a bot plays until its levels are won, within a cap of game time;
    // a window without a time plays until it is closed.
    const bool untilClosed = options.UntilClosed && !options.Frames && !options.Seconds;
    // False only for a bot given neither frames nor seconds and not left open until closed.
    // GoalReached then ends the run on wins even if no level count was given.
    _timed = options.Frames || options.Seconds || !_bot || untilClosed;
    _levels = options.Levels.value_or(1);
    // An explicit frame count wins over seconds, which are looked at only when Frames is absent.
    _frames = options.Frames.value_or(0);
    if (untilClosed) {
        _frames = LONG_MAX;
    } else if (!options.Frames) {
        // Without any time, a run with no bot lasts 10 s, which is 500 frames at dt 0.02; an
        // untimed bot gets its cap once per level asked for. Rounding keeps a quotient such as
        // 99.9999 at 100 frames, where truncation would lose one.
        const double seconds = options.Seconds.value_or(_timed ? 10.0 : c_autoplaySecondsPerLevel * _levels);
        _frames = static_cast<long>(std::llround(seconds / options.Dt));
    }
    return 0;
}

std::unique_ptr<Engine::ISettingsStore> GameSession::OpenSettings() const {
    if (!_options.Replay) return OpenSettingsStore(_options.DataDir);
    // A replay starts from the recorded progress and keeps the player's own untouched.
    auto store = std::make_unique<Engine::MemorySettingsStore>();
    for (auto& [key, value] : _options.Replay->Header.Settings) store->SetInt(key, value);
    return store;
}

// Collects what a replay needs to start from the same state, and must run before the first Step. A
// recorder that cannot be created gives code 2, which makes Open refuse the run.
int GameSession::StartRecording() {
    const HeadlessOptions& options = _options;
    RecordingHeader header;
    header.Seed = options.Seed;
    header.Dt = options.Dt;
    header.Scene = options.Scene;
    header.Ads = options.Ads;
    header.ReviewError = options.ReviewError;
    header.AppKey = options.AppKey;
    auto named = [](const std::filesystem::path& file) {
        // A file that cannot be hashed is still named, with an empty hash, rather than stopping
        // the recording.
        return RecordedFile{file.string(), HashFile(file).value_or("")};
    };
    if (!options.DebugLevel.empty()) header.DebugLevel = named(options.DebugLevel);
    if (!options.RemoteConfigFile.empty()) header.RemoteConfig = named(options.RemoteConfigFile);
    // Taken from the store in use, so recording during a replay notes the replayed progress, not
    // the player's own.
    header.Settings = _world.Get<Engine::SettingsSystem>().Store().All();
    header.LevelData = PrintLevelData(options.AssetDir);
    try {
        _recorder = std::make_unique<RunRecorder>(options.RecordFile, header);
    } catch (const RecordingError& e) {
        _err << "vorel: " << e.what() << "\n";
        return 2;
    }
    return 0;
}

// Recorded frames count from 1 and _ran counts those already stepped, so the first call, with _ran
// at 0, asks for frame 1. Step must therefore call this before it increments _ran.
float GameSession::NextFrameTime() const {
    return _options.Replay ? _options.Replay->InputOf(_ran + 1).Dt : _options.Dt;
}

// The bot acts first so that its touches are in place when the world steps. Recorder, summary and
// callback come after, and so see the finished frame. Nothing here checks Done; that is left to
// the caller.
void GameSession::Step() {
    if (_bot) _bot->BeforeFrame();
    // Every source is in place by the first frame, the window's too: the recorder goes in front of them.
    if (_recorder && _ran == 0) _recorder->Attach(_world);
    const float dt = NextFrameTime();
    _world.Step(dt);
    ++_ran;
    if (_recorder) _recorder->AfterFrame(_world.GetClock().FrameCount, dt);
    if (_summary) _summary->AfterFrame();
    if (_options.AfterFrame) _options.AfterFrame(_world);
}

// A bot with a fixed time and no level count plays its time out: 60 s stays 60 s however many
// levels it wins. Adding a count of 3 ends the run at the third win.
bool GameSession::GoalReached() const {
    return _bot && (_options.Levels || !_timed) && _bot->LevelsCompleted() >= _levels;
}

// With --seconds 0 this is true before the first Step.
bool GameSession::Done() const { return _ran >= _frames || GoalReached(); }

int GameSession::Finish() {
    // With the transcript on standard output, the closing line goes to standard error.
    std::ostream& closing = _transcript ? _err : _out;
    closing << "vorel: ran " << _ran << " frames (" << _world.GetClock().Time << " s of game time) of "
            << _options.Scene << "\n";
    // The recording is closed before any return below, so a run whose bot fell short is still
    // written out.
    const bool recorded = !_recorder || _recorder->Finish(_ran);
    // A run stopped before its last frame, such as a window closed early, is not counted as a
    // bot's failure. This test comes first, so code 3 takes precedence over code 1.
    if (_bot && (_options.Levels || !_timed) && !GoalReached() && _ran >= _frames) {
        // The bot did not do what was asked: say so, and fail the run.
        _err << "vorel: autoplay won " << _bot->LevelsCompleted() << " of " << _levels << " levels in "
             << _world.GetClock().Time << " s of game time\n";
        return 3;
    }
    if (!recorded) {
        _err << "vorel: --record " << _options.RecordFile.string() << ": the recording could not be written whole\n";
        return 1;
    }
    return 0;
}

}  // namespace Vorel::App
