/*
 * Turns the command line into a run or into one of the small tools: checking levels, printing
 * settings, storing one. RunCommandLine parses everything into locals, then picks in a fixed
 * order: subcommands, replay, checks of the drawing options, and last the run itself, either
 * headless or through a function of Frontends. HeadlessOptions carries the choices to every way of
 * playing, and the window and screenshot runs add a small struct of their own. Misuse of the
 * command line exits with 2; other codes come from the function that did the work.
 */
#include "app/Runner.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include <unistd.h>

#include "Flow/LevelValidator.h"
#include "Flow/RunnerLevel.h"
#include "GameTypes.h"
#include "app/EngineSetup.h"
#include "app/Frontends.h"
#include "app/GameSession.h"
#include "app/Replay.h"
#include "app/SettingsStoreOpen.h"
#include "engine/platform/PixelSize.h"
#include "engine/storage/DataFolder.h"
#include "engine/template/AssetDatabase.h"

namespace Vorel::App {

int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    int code = 0;
    auto session = GameSession::Open(options, out, err, code);
    // Without a session the exit code is the one Open left in `code`; with one it is Finish's.
    if (!session) return code;
    while (!session->Done()) session->Step();
    return session->Finish();
}

int PrintSettings(const std::filesystem::path& dataDir, std::ostream& out) {
    auto store = OpenSettingsStore(dataDir);
    for (auto& [key, value] : store->All()) out << key << "=" << value << "\n";
    return 0;
}

int SetSetting(const std::filesystem::path& dataDir, const std::string& key, const std::string& value,
               std::ostream& out, std::ostream& err) {
    int32_t parsed = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // from_chars stops at the first character that does not fit, so the end must be compared too:
    // "12abc" parses 12 and is refused here. "2147483648" fails as out of range, and an empty
    // text, a leading space or a "+" as no number.
    if (ec != std::errc() || end != value.data() + value.size()) {
        err << "vorel: the value of a setting is a 32-bit whole number, got \"" << value << "\"\n";
        return 2;
    }
    // Both checks come before the store is opened, so a refused call leaves the stored settings
    // alone.
    if (key.empty()) {
        err << "vorel: a setting needs a key\n";
        return 2;
    }
    auto store = OpenSettingsStore(dataDir);
    store->SetInt(key, parsed);
    out << key << "=" << parsed << "\n";
    return 0;
}

// Goes on after a bad file, so one call reports on all of them. A file that cannot be loaded
// counts as a single problem, and one problem in any file makes the exit code 1.
int ValidateLevels(const std::vector<std::filesystem::path>& files, const std::filesystem::path& assetDir,
                   std::ostream& out) {
    RegisterEngineTypes();
    Vorel::RegisterGameTypes();
    Engine::AssetDatabase assets(assetDir);
    bool clean = true;
    for (auto& file : files) {
        const std::string name = file.string();
        std::vector<std::string> lines;
        try {
            const Engine::GameObject& root = assets.LoadTemplateFile(file);
            // The validator runs only on a root that carries RunnerLevel; otherwise this line is
            // the file's only problem.
            if (!root.GetComponent<Vorel::Flow::RunnerLevel>())
                lines.push_back(name + ": " + root.Name + ": a level carries RunnerLevel at its root");
            else
                for (auto& problem : Vorel::Flow::LevelValidator::Validate(root, name)) lines.push_back(problem.Line());
        } catch (const Engine::TemplateError& e) {
            lines.push_back(e.what());
        }
        if (lines.empty()) out << name << ": ok\n";
        for (auto& line : lines) out << line << "\n";
        clean = clean && lines.empty();
    }
    return clean ? 0 : 1;
}

namespace {

/// The drawn ways to run, as the command line gives them.
struct DrawOptions {
    std::string Window, Size, Screenshot;
    double At = 0;
    bool Fullscreen = false;
    // Whether each option stood on the command line, which the values cannot tell: `--at 0` is a
    // valid moment and equals the default. TimeGiven stands for --frames or --seconds.
    bool WindowGiven = false, SizeGiven = false, AtGiven = false, ScreenshotGiven = false, TimeGiven = false;
};

/// Says what is wrong with a WxH option's text, or reads it.
std::optional<std::string> ReadSize(const char* option, const std::string& text, Engine::Platform::PixelSize& size) {
    // The returned text is the problem, and nullopt means success; `size` is left as it was when
    // the text is refused.
    auto parsed = Engine::Platform::ParsePixelSize(text);
    if (!parsed)
        return std::string(option) + " takes WIDTHxHEIGHT in pixels, each from 1 to " +
               std::to_string(Engine::Platform::c_maxPixelSide) + " (e.g. 540x960); got \"" + text + "\"";
    size = *parsed;
    return std::nullopt;
}

/// Whether a screenshot can be written at `file`: its folder exists and takes files.
std::optional<std::string> CheckWritable(const std::filesystem::path& file) {
    // A path ending in a slash, such as "shots/", has an empty file name and is refused here.
    if (file.empty() || file.filename().empty()) return "--screenshot needs a file name, got \"" + file.string() + "\"";
    // A bare name like "shot.png" has no parent path, so the current folder is the one to check.
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "--screenshot " + file.string() + ": the folder " + folder.string() + " does not exist";
    if (std::filesystem::is_directory(file, ec)) return "--screenshot " + file.string() + ": is a folder";
    // Asks the system for permission instead of trying to write, so no file is created or emptied
    // by the check.
    if (access(folder.c_str(), W_OK) != 0)
        return "--screenshot " + file.string() + ": the folder " + folder.string() + " cannot be written to";
    return std::nullopt;
}

/// Reads a --tap value: game seconds from 0 to c_maxRunSeconds, the whole text a number.
std::optional<double> ReadTap(const std::string& text) {
    // strtod rather than from_chars, which the web build's library has only for whole numbers.
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // strtod gives 0 for an empty text, hence the separate test, and stops early on "4s", which
    // the end pointer shows. It also reads "nan" and "inf": the range is tested inside a negation
    // so that NaN, for which every comparison is false, is refused as well.
    if (text.empty() || end != text.c_str() + text.size() || !(seconds >= 0 && seconds <= c_maxRunSeconds))
        return std::nullopt;
    return seconds;
}

// Returns the first problem found, or nullopt. Only the options' combinations and the screenshot's
// moment and file are judged here; the sizes are read afterwards by ReadSize.
std::optional<std::string> CheckDrawOptions(const DrawOptions& draw, bool headless) {
    const bool window = draw.WindowGiven || draw.Fullscreen;
    if (draw.ScreenshotGiven) {
        // --headless may stand beside --screenshot, as neither opens a window; only the window
        // options clash with it.
        if (window) return "--screenshot draws offscreen; leave out --window and --fullscreen";
        if (!draw.AtGiven) return "--screenshot needs --at SECONDS: the moment of the run to draw";
        // The negated test refuses NaN, and isfinite an endless run.
        if (!(draw.At >= 0) || !std::isfinite(draw.At)) return "--at takes game seconds, 0 or more";
        if (draw.TimeGiven) return "--at sets how long a screenshot run lasts; leave out --frames and --seconds";
        return CheckWritable(draw.Screenshot);
    }
    // Reached only without --screenshot, where these two options would have no effect.
    if (draw.AtGiven || draw.SizeGiven) return "--at and --size go with --screenshot FILE";
    if (headless && window) return "--window and --fullscreen open a window; --headless runs without one";
    return std::nullopt;
}

/// `--replay FILE`: the recording says how the run was played, so only what to show of it may be given.
int RunReplayCommand(const CLI::App& app, const std::string& file, HeadlessOptions given, const std::string& dataDir,
                     const std::string& assetDir) {
    // Each of these would be ignored by Replay::OptionsFor, so they are refused instead. A new
    // option that changes how a run plays belongs in this list, spelt just as it is registered in
    // RunCommandLine, because count() throws for a name it does not know.
    for (const char* option : {"--frames", "--seconds", "--dt", "--seed", "--scene", "--remote-config", "--ads",
                               "--review-error", "--app-key", "--debug-level", "--tap", "--fingers", "--autoplay",
                               "--levels", "--record", "--window", "--fullscreen", "--screenshot", "--at", "--size"})
        if (app.count(option) > 0) {
            std::cerr << "vorel: --replay plays the recorded run as it was made; leave out " << option << "\n";
            return 2;
        }
    given.AssetDir = assetDir;
    // `dataDir` always holds a path, by default the player's own folder. Passing it on only when
    // it was asked for lets Replay::Run fall back to a temporary folder and keeps a replay away
    // from the player's files.
    if (app.count("--data-dir") > 0) given.DataDir = dataDir;
    return Replay::Run(file, given, std::cout, std::cerr);
}

}  // namespace

int RunCommandLine(int argc, char** argv, const Frontends& frontends) {
    CLI::App app{"Vorel: steer a gem down the track, cut it, polish it, sell it."};
    // No subcommand means play; two at once are refused by the parser.
    app.require_subcommand(0, 1);

    HeadlessOptions headless;
    std::string dataDir = Engine::DefaultDataFolder("vorel").string();
    std::string assetDir = VOREL_ASSET_DIR;
    bool runHeadless = false;
    long frames = 0;
    double seconds = 0;
    app.add_flag("--headless", runHeadless, "Run without a window, stepping a fixed time per frame");
    auto* framesOpt = app.add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber);
    auto* secondsOpt = app.add_option("--seconds", seconds, "Game seconds to run, 0 to 1000000 (default 10)");
    framesOpt->excludes(secondsOpt);
    app.add_option("--dt", headless.Dt, "Seconds per frame, 0.001 to 0.25")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--seed", headless.Seed, "Seed of the world's randomness")->capture_default_str();
    app.add_option("--data-dir", dataDir, "Folder of stored settings and player files")->capture_default_str();
    app.add_option("--assets", assetDir, "Asset folder")->capture_default_str();
    app.add_option("--scene", headless.Scene, "Scene to load, inside the asset folder")->capture_default_str();
    std::string remoteConfig, debugLevel;
    app.add_option("--remote-config", remoteConfig, "JSON object of remote configuration values (default: none)");
    // The option is kept, like others below, to tell later whether it was given: its variable
    // already holds a default and cannot say.
    auto* adsOpt = app.add_option("--ads", headless.Ads,
                                  "How rewarded adverts end: finished, skipped, failed, none (never ready) or player "
                                  "(as the player skips or watches them; the window's default)")
                       ->capture_default_str();
    app.add_option("--review-error", headless.ReviewError, "Error code the store review answers with (0: success)")
        ->capture_default_str();
    app.add_option("--app-key", headless.AppKey, "Advertising application key (default: the game's)");
    app.add_option("--debug-level", debugLevel, "Play this level template over and over, in debug mode");
    app.add_flag("--transcript", headless.Transcript, "Write JSON lines of what happens to standard output");
    std::vector<std::string> taps;
    auto* tapOpt = app.add_option("--tap", taps,
                                  "Game seconds at which a finger taps the middle of the screen (default 4 without "
                                  "--fingers; none for no taps)");
    std::string fingerScript;
    app.add_option("--fingers", fingerScript, "JSON finger script of presses, moves, drags and releases");
    // The text in braces is the value a bare --autoplay stands for; the form with "=" sets
    // another.
    auto* autoplayOpt = app.add_flag("--autoplay{good}", headless.Autoplay,
                                     "A bot plays through the finger input: --autoplay or --autoplay=good steers "
                                     "well, =random drags at random (by --seed), =fail steers into a hazard");
    int levels = 0;
    auto* levelsOpt = app.add_option("--levels", levels, "With --autoplay, stop after this many won levels")
                          ->check(CLI::PositiveNumber);
    auto* summaryOpt = app.add_flag("--summary", headless.Summary,
                                    "Readable lines of each level as it goes (on by default with --autoplay "
                                    "unless --transcript is given)");

    std::string recordFile, replayFile;
    app.add_option("--record", recordFile, "Save the run's seed, options and every frame's input to this file");
    auto* replayOpt = app.add_option("--replay", replayFile, "Play a recorded run back headless (see --record)");

    DrawOptions draw;
    auto* windowOpt = app.add_option("--window", draw.Window,
                                     "Window size in pixels, WIDTHxHEIGHT (default 540x960, a portrait phone)");
    app.add_flag("--fullscreen", draw.Fullscreen, "Open the window over the whole screen");
    auto* screenshotOpt = app.add_option("--screenshot", draw.Screenshot,
                                         "Draw one moment of the run offscreen (no display needed) into this PNG file");
    auto* atOpt = app.add_option("--at", draw.At, "With --screenshot: the game second drawn");
    auto* sizeOpt = app.add_option("--size", draw.Size, "With --screenshot: the picture's WIDTHxHEIGHT (default 540x960)");

    auto* settings = app.add_subcommand("settings", "Print the stored settings as sorted key=value lines");
    // The same variable backs --data-dir on the main command, on `settings` and on `set`, so it
    // can be written at any of the three places.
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

    // Comes before the data folder is looked at, since checking levels does not use it.
    if (*validate) return ValidateLevels({validateFiles.begin(), validateFiles.end()}, assetDir, std::cout);
    if (dataDir.empty()) {
        // An empty path would put the player's files in whatever folder the game was started from.
        std::cerr << "vorel: --data-dir needs a folder, got an empty path\n";
        return 2;
    }
    // `settings set` marks both subcommands as used, so `set` has to be asked first; the other way
    // round it would print the settings and store nothing.
    if (*set) return SetSetting(dataDir, key, value, std::cout, std::cerr);
    if (*settings) return PrintSettings(dataDir, std::cout);
    // Taken before the drawing checks, so that a replay refuses --window or --at with its own
    // message.
    if (*replayOpt) return RunReplayCommand(app, replayFile, headless, dataDir, assetDir);
    draw.WindowGiven = windowOpt->count() > 0;
    draw.ScreenshotGiven = screenshotOpt->count() > 0;
    draw.AtGiven = atOpt->count() > 0;
    draw.SizeGiven = sizeOpt->count() > 0;
    draw.TimeGiven = *framesOpt || *secondsOpt;
    WindowOptions window;
    ScreenshotOptions screenshot;
    std::optional<std::string> problem = CheckDrawOptions(draw, runHeadless);
    // Each step runs only while no problem is known, so one message is printed, for the first
    // thing wrong.
    if (!problem && draw.WindowGiven) problem = ReadSize("--window", draw.Window, window.Size);
    if (!problem && draw.SizeGiven) problem = ReadSize("--size", draw.Size, screenshot.Size);
    if (problem) {
        std::cerr << "vorel: " << *problem << "\n";
        return 2;
    }
    // --headless with --screenshot still counts as drawn and needs the Screenshot function;
    // --headless alone needs neither.
    const bool drawn = !runHeadless || draw.ScreenshotGiven;
    // A build may leave either function empty, so the one about to be used is tested before any
    // call.
    if (drawn && !(draw.ScreenshotGiven ? bool(frontends.Screenshot) : bool(frontends.Window))) {
        std::cerr << "vorel: this build draws nothing; run with --headless (see --help)\n";
        return 2;
    }
    // Set only when there is a path, so that an option left out stays unset rather than naming an
    // empty file.
    if (!remoteConfig.empty()) headless.RemoteConfigFile = remoteConfig;
    if (!debugLevel.empty()) headless.DebugLevel = debugLevel;
    if (!fingerScript.empty()) {
        headless.FingerScript = fingerScript;
        if (!*tapOpt) headless.Taps.clear();  // the script's own first touch starts the level
    }
    if (!taps.empty()) {
        // Given taps replace the default instead of adding to it. "none" adds nothing, so `--tap
        // none` leaves no taps at all, while `--tap none --tap 3` leaves one at second 3.
        headless.Taps.clear();
        for (auto& tap : taps) {
            if (tap == "none") continue;
            auto at = ReadTap(tap);
            if (!at) {
                std::cerr << "vorel: --tap takes game seconds from 0 to " << static_cast<long>(c_maxRunSeconds)
                          << ", or none; got \"" << tap << "\"\n";
                return 2;
            }
            headless.Taps.push_back(*at);
        }
    }
    if (*autoplayOpt) {
        if (!*tapOpt) headless.Taps.clear();  // the bot taps for itself
        // Tests whether the flag was given and not its value, so `--summary=false` keeps the
        // summary off for the bot too.
        if (!*summaryOpt && !headless.Transcript) headless.Summary = true;
    }
    if (*levelsOpt) headless.Levels = levels;
    // Copied only when given; otherwise the options keep their own default for the length of the
    // run.
    if (*framesOpt) headless.Frames = frames;
    if (*secondsOpt) headless.Seconds = seconds;
    headless.DataDir = dataDir;
    headless.AssetDir = assetDir;
    headless.RecordFile = recordFile;
    // Asked before --headless, or a screenshot run with both options would play without drawing
    // its picture.
    if (draw.ScreenshotGiven) {
        screenshot.File = draw.Screenshot;
        screenshot.At = draw.At;
        return frontends.Screenshot(headless, screenshot, std::cout, std::cerr);
    }
    if (runHeadless) return RunHeadless(headless, std::cout, std::cerr);
    window.Fullscreen = draw.Fullscreen;
    // From here on the run is a window's, and its defaults differ from a headless one. They are
    // set last and give way to an explicit --tap or --ads.
    headless.UntilClosed = true;
    if (!*tapOpt) headless.Taps.clear();  // in a window the player taps
    if (!*adsOpt) headless.Ads = "player";  // and watches the adverts, skipping or closing them
    return frontends.Window(headless, window, std::cout, std::cerr);
}

}  // namespace Vorel::App
