/*
 * Parses the command line and runs one of four jobs: printing the stored settings, storing one,
 * checking level templates, or stepping the game without a window. RunCommandLine gathers the
 * options into a HeadlessOptions for RunHeadless, which builds the world, attaches the scripted
 * input, loads the scene and steps until the frames run out or the bot has won enough. Set-up
 * order matters there: types are registered before documents are read, and observers exist before
 * the frames they report. Exit codes separate the outcomes: 0 for success, 1 for a refused
 * document, 2 for bad arguments, 3 for a bot that fell short.
 */
#include "app/Runner.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "Flow/Game.h"
#include "Flow/LevelValidator.h"
#include "Flow/RunnerLevel.h"
#include "GameTypes.h"
#include "Services/AdServiceProxy.h"
#include "app/Autoplay.h"
#include "app/EngineSetup.h"
#include "app/FingerScript.h"
#include "app/PlaySummary.h"
#include "app/Transcript.h"
#include "engine/frame/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/log/Log.h"
#include "sdk/Ads/AdNetwork.h"
#include "sdk/Analytics/AnalyticsFolder.h"
#include "sdk/RemoteConfig/RemoteConfig.h"
#include "sdk/Review/ReviewService.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "engine/template/AssetDatabase.h"

namespace Vorel::App {

std::filesystem::path SettingsFile(const std::filesystem::path& dataDir) { return dataDir / "settings.db"; }

namespace {

std::optional<Vorel::Sdk::AdPolicy> ParseAdPolicy(const std::string& text) {
    if (text == "finished") return Vorel::Sdk::AdPolicy::Finished;
    if (text == "skipped") return Vorel::Sdk::AdPolicy::Skipped;
    if (text == "failed") return Vorel::Sdk::AdPolicy::Failed;
    if (text == "none") return Vorel::Sdk::AdPolicy::None;
    return std::nullopt;
}

/// Finger 0 tapping the middle of the screen at each of the given game times.
void ScriptTaps(Engine::ScriptedFingerSource& fingers, const std::vector<double>& taps, float dt) {
    Engine::Vec2 middle = Engine::Input::ScreenSize() * 0.5f;
    for (double at : taps) {
        // At 60 frames a second a tap at 4 s presses on frame 240 and lets go on 241. Rounding
        // absorbs the float error in dt, and times near 0 are lifted to frame 1.
        long frame = std::max(1L, static_cast<long>(std::llround(at / dt)));
        fingers.At(frame, [middle](Engine::ScriptedFingerSource& f) { f.Press(0, middle); });
        fingers.At(frame + 1, [](Engine::ScriptedFingerSource& f) { f.Release(0); });
    }
}

/// Points the game at a template read from a file and plays it in debug mode.
void UseDebugLevel(std::vector<Engine::GameObject*>& roots, Engine::GameObject& level) {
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

int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    // Written as a negated comparison so that NaN is refused too; infinity passes that test and
    // needs the second one. Frame counts are later found by dividing by this value.
    if (!(options.Dt > 0) || !std::isfinite(options.Dt)) {
        err << "vorel: --dt must be a positive number of seconds\n";
        return 2;
    }
    auto policy = ParseAdPolicy(options.Ads);
    if (!policy) {
        err << "vorel: --ads is one of finished, skipped, failed, none; got \"" << options.Ads << "\"\n";
        return 2;
    }
    std::optional<AutoplayMode> mode;
    // The assignment runs only when a mode was named, so an empty name leaves the mode unset,
    // meaning no bot, without counting as an error.
    if (!options.Autoplay.empty() && !(mode = ParseAutoplayMode(options.Autoplay))) {
        err << "vorel: --autoplay is one of good, random, fail; got \"" << options.Autoplay << "\"\n";
        return 2;
    }
    // A level goal needs a bot to reach it. The lower bound is repeated here because callers can
    // fill in the options without the command line.
    if (options.Levels && (!mode || *options.Levels < 1)) {
        err << "vorel: --levels counts won levels of an --autoplay run, 1 or more\n";
        return 2;
    }
    // Templates name component types, so both sets must be registered before the first document is
    // loaded.
    RegisterEngineTypes();
    Vorel::RegisterGameTypes();
    Engine::World world({.Seed = options.Seed, .FixedDeltaTime = options.Dt});
    Engine::AssetDatabase assets(options.AssetDir);
    Vorel::Flow::LevelValidator::Register(assets);
    std::unique_ptr<Transcript> transcript;
    // Made before the settings store, finger script and scene, so that their writes and errors
    // reach it too. Declared after the world and the assets, it is destroyed before them, as it
    // holds references to both.
    if (options.Transcript) transcript = std::make_unique<Transcript>(out, world, assets);

    std::unique_ptr<Engine::ISettingsStore> store = Engine::SqliteSettingsStore::Open(SettingsFile(options.DataDir));
    // With a transcript the store is wrapped first, so each SetInt made through the settings
    // system also becomes a line.
    world.Get<Engine::SettingsSystem>().SetStore(transcript ? transcript->Observe(std::move(store)) : std::move(store));
    Vorel::Sdk::SetAnalyticsDataFolder(options.DataDir);
    if (!options.RemoteConfigFile.empty()) Vorel::Sdk::RemoteConfig::Instance().LoadFile(options.RemoteConfigFile);
    Vorel::Sdk::AdNetwork::Instance().SetPolicy(*policy);
    Vorel::Sdk::ReviewService::Instance().SetRequestError(options.ReviewError);
    if (!options.AppKey.empty()) {
        Vorel::Services::AdSettings settings;
        settings.AppKey = options.AppKey;
        Vorel::Services::AdServiceProxy::Configure(settings);
    }
    // One source is shared: the taps, the finger script and the bot all put their touches on it,
    // and Input reads from it.
    auto fingers = std::make_shared<Engine::ScriptedFingerSource>();
    Engine::Input::SetSource(fingers);
    ScriptTaps(*fingers, options.Taps, options.Dt);
    if (!options.FingerScript.empty()) {
        try {
            ScheduleFingerScript(*fingers, ReadFingerScript(options.FingerScript), options.Dt);
        } catch (const FingerScriptError& e) {
            // Logged rather than written to err, so it also shows in the transcript.
            Engine::Log::Error(e.what());
            return 1;
        }
    }

    try {
        // Loaded ahead of the scene because the callback hands it to the Game components among the
        // scene's roots. A bad level and a bad scene raise the same error type and share the
        // handler below.
        Engine::GameObject* debugLevel =
            options.DebugLevel.empty() ? nullptr : &assets.LoadTemplateFile(options.DebugLevel);
        assets.LoadScene(options.Scene, world.GetScene(), [debugLevel](std::vector<Engine::GameObject*>& roots) {
            if (debugLevel) UseDebugLevel(roots, *debugLevel);
        });
    } catch (const Engine::TemplateError& e) {
        LogDocumentError(e);
        return 1;
    }

    std::unique_ptr<PlaySummary> summary;
    // Beside a transcript the summary takes the error stream, leaving the output to JSON lines.
    if (options.Summary) summary = std::make_unique<PlaySummary>(transcript ? err : out, world);
    std::unique_ptr<Autoplay> bot;
    if (mode) bot = std::make_unique<Autoplay>(world, *fingers, *mode, options.Seed);
    // Without a time, a bot plays until its levels are won, within a cap of game time.
    const bool timed = options.Frames || options.Seconds || !bot;
    const int levels = options.Levels.value_or(1);
    long frames = options.Frames.value_or(0);
    if (!options.Frames) {
        // Ten seconds at 1/60 come to 600 frames; a bot asked for 3 levels with no time gets 3 *
        // 180 = 540 s, or 32400 frames. The result is a ceiling, since the goal can end the loop
        // sooner.
        const double seconds = options.Seconds.value_or(timed ? 10.0 : c_autoplaySecondsPerLevel * levels);
        frames = static_cast<long>(std::llround(seconds / options.Dt));
    }
    // A goal exists when levels were asked for or the bot has no time limit. A bot given only a
    // time plays it out, however many levels it wins.
    auto goalReached = [&] { return bot && (options.Levels || !timed) && bot->LevelsCompleted() >= levels; };
    long ran = 0;
    // The goal is tested before each frame. Within a frame the order is fixed: the bot sets its
    // touches for the step to see, then the summary and the callback look at the state the step
    // left.
    for (; ran < frames && !goalReached(); ++ran) {
        if (bot) bot->BeforeFrame();
        world.Step(options.Dt);
        if (summary) summary->AfterFrame();
        if (options.AfterFrame) options.AfterFrame(world);
    }

    // With the transcript on standard output, the closing line goes to standard error.
    std::ostream& closing = transcript ? err : out;
    closing << "vorel: ran " << ran << " frames (" << world.GetClock().Time << " s of game time) of "
            << options.Scene << "\n";
    // Holds only once the frames are used up; a run with both a time and a level count can fail
    // here too.
    if (bot && (options.Levels || !timed) && !goalReached()) {
        // The bot did not do what was asked: say so, and fail the run.
        err << "vorel: autoplay won " << bot->LevelsCompleted() << " of " << levels << " levels in "
            << world.GetClock().Time << " s of game time\n";
        return 3;
    }
    return 0;
}

int PrintSettings(const std::filesystem::path& dataDir, std::ostream& out) {
    auto store = Engine::SqliteSettingsStore::Open(SettingsFile(dataDir));
    for (auto& [key, value] : store->All()) out << key << "=" << value << "\n";
    return 0;
}

int SetSetting(const std::filesystem::path& dataDir, const std::string& key, const std::string& value,
               std::ostream& out, std::ostream& err) {
    int32_t parsed = 0;
    // The whole text must be the number: "12abc" stops at the a and fails the end test,
    // "3000000000" is out of range, and an empty text is no number. Both this check and the one
    // for the key come before the store is opened, so a refused call leaves it alone.
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (ec != std::errc() || end != value.data() + value.size()) {
        err << "vorel: the value of a setting is a 32-bit whole number, got \"" << value << "\"\n";
        return 2;
    }
    if (key.empty()) {
        err << "vorel: a setting needs a key\n";
        return 2;
    }
    auto store = Engine::SqliteSettingsStore::Open(SettingsFile(dataDir));
    store->SetInt(key, parsed);
    out << key << "=" << parsed << "\n";
    return 0;
}

int ValidateLevels(const std::vector<std::filesystem::path>& files, const std::filesystem::path& assetDir,
                   std::ostream& out) {
    RegisterEngineTypes();
    Vorel::RegisterGameTypes();
    Engine::AssetDatabase assets(assetDir);
    bool clean = true;
    for (auto& file : files) {
        const std::string name = file.string();
        std::vector<std::string> lines;
        // Caught per file, so that one unreadable template does not keep the rest from being
        // checked.
        try {
            const Engine::GameObject& root = assets.LoadTemplateFile(file);
            if (!root.GetComponent<Vorel::Flow::RunnerLevel>())
                lines.push_back(name + ": " + root.Name + ": a level carries RunnerLevel at its root");
            else
                for (auto& problem : Vorel::Flow::LevelValidator::Validate(root, name)) lines.push_back(problem.Line());
        } catch (const Engine::TemplateError& e) {
            lines.push_back(e.what());
        }
        if (lines.empty()) out << name << ": ok\n";
        for (auto& line : lines) out << line << "\n";
        // One bad file settles the exit code, yet the files after it are still reported.
        clean = clean && lines.empty();
    }
    return clean ? 0 : 1;
}

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Vorel: steer a gem down the track, cut it, polish it, sell it."};
    app.require_subcommand(0, 1);

    HeadlessOptions headless;
    // Bound to --data-dir at three levels of the command line, so the option works before or after
    // the subcommand.
    std::string dataDir = Engine::DefaultDataFolder("vorel").string();
    std::string assetDir = VOREL_ASSET_DIR;
    bool runHeadless = false;
    // Counts go into plain locals first and are copied only if their option was given: 0 is a
    // legal value here and cannot stand for absent.
    long frames = 0;
    double seconds = 0;
    app.add_flag("--headless", runHeadless, "Run without a window, stepping a fixed time per frame");
    auto* framesOpt = app.add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber);
    auto* secondsOpt = app.add_option("--seconds", seconds, "Game seconds to run (default 10)")->check(CLI::NonNegativeNumber);
    framesOpt->excludes(secondsOpt);
    app.add_option("--dt", headless.Dt, "Seconds per frame")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--seed", headless.Seed, "Seed of the world's randomness")->capture_default_str();
    app.add_option("--data-dir", dataDir, "Folder of stored settings and player files")->capture_default_str();
    app.add_option("--assets", assetDir, "Asset folder")->capture_default_str();
    app.add_option("--scene", headless.Scene, "Scene to load, inside the asset folder")->capture_default_str();
    std::string remoteConfig, debugLevel;
    app.add_option("--remote-config", remoteConfig, "JSON object of remote configuration values (default: none)");
    app.add_option("--ads", headless.Ads, "How rewarded adverts end: finished, skipped, failed or none (never ready)")
        ->capture_default_str();
    app.add_option("--review-error", headless.ReviewError, "Error code the store review answers with (0: success)")
        ->capture_default_str();
    app.add_option("--app-key", headless.AppKey, "Advertising application key (default: the game's)");
    app.add_option("--debug-level", debugLevel, "Play this level template over and over, in debug mode");
    app.add_flag("--transcript", headless.Transcript, "Write JSON lines of what happens to standard output");
    // Read as text because "none" is accepted beside numbers.
    std::vector<std::string> taps;
    auto* tapOpt = app.add_option("--tap", taps,
                                  "Game seconds at which a finger taps the middle of the screen (default 4 without "
                                  "--fingers; none for no taps)");
    std::string fingerScript;
    app.add_option("--fingers", fingerScript, "JSON finger script of presses, moves, drags and releases");
    // The braces give the value of the bare flag, so --autoplay alone stores "good".
    auto* autoplayOpt = app.add_flag("--autoplay{good}", headless.Autoplay,
                                     "A bot plays through the finger input: --autoplay or --autoplay=good steers "
                                     "well, =random drags at random (by --seed), =fail steers into a hazard");
    int levels = 0;
    auto* levelsOpt = app.add_option("--levels", levels, "With --autoplay, stop after this many won levels")
                          ->check(CLI::PositiveNumber);
    auto* summaryOpt = app.add_flag("--summary", headless.Summary,
                                    "Readable lines of each level as it goes (on by default with --autoplay "
                                    "unless --transcript is given)");

    auto* settings = app.add_subcommand("settings", "Print the stored settings as sorted key=value lines");
    settings->add_option("--data-dir", dataDir, "Folder of stored settings")->capture_default_str();
    auto* set = settings->add_subcommand("set", "Store one setting");
    std::string key, value;
    set->add_option("KEY", key, "Setting key")->required();
    set->add_option("VALUE", value, "32-bit whole number")->required();
    set->add_option("--data-dir", dataDir, "Folder of stored settings")->capture_default_str();

    auto* validate = app.add_subcommand("validate", "Check level templates; one line per problem, exit 1 if any");
    std::vector<std::string> validateFiles;
    validate->add_option("FILE", validateFiles, "Level template files")->required();
    validate->add_option("--assets", assetDir, "Asset folder that the levels' references are read from")
        ->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version print and succeed; every misuse of the command line exits 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    // The innermost command comes first: "settings set" marks both settings and set as used, so
    // testing settings earlier would print instead of store.
    if (*validate) return ValidateLevels({validateFiles.begin(), validateFiles.end()}, assetDir, std::cout);
    if (*set) return SetSetting(dataDir, key, value, std::cout, std::cerr);
    if (*settings) return PrintSettings(dataDir, std::cout);
    if (!runHeadless) {
        std::cerr << "vorel: the window is not built yet; run with --headless (see --help)\n";
        return 2;
    }
    if (!remoteConfig.empty()) headless.RemoteConfigFile = remoteConfig;
    if (!debugLevel.empty()) headless.DebugLevel = debugLevel;
    if (!fingerScript.empty()) {
        headless.FingerScript = fingerScript;
        if (!*tapOpt) headless.Taps.clear();  // the script's own first touch starts the level
    }
    if (!taps.empty()) {
        // Given taps replace the default one at 4 s instead of adding to it; "--tap none"
        // therefore leaves the list empty.
        headless.Taps.clear();
        for (auto& tap : taps) {
            if (tap == "none") continue;
            try {
                headless.Taps.push_back(std::stod(tap));
            } catch (const std::exception&) {
                std::cerr << "vorel: --tap takes game seconds or none, got \"" << tap << "\"\n";
                return 2;
            }
        }
    }
    if (*autoplayOpt) {
        if (!*tapOpt) headless.Taps.clear();  // the bot taps for itself
        // An explicit --summary is kept as it is, even with a transcript.
        if (!*summaryOpt && !headless.Transcript) headless.Summary = true;
    }
    if (*levelsOpt) headless.Levels = levels;
    if (*framesOpt) headless.Frames = frames;
    if (*secondsOpt) headless.Seconds = seconds;
    headless.DataDir = dataDir;
    headless.AssetDir = assetDir;
    return RunHeadless(headless, std::cout, std::cerr);
}

}  // namespace Vorel::App
