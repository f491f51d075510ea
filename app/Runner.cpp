#include "app/Runner.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <iostream>

#include "app/EngineSetup.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "engine/template/AssetDatabase.h"

namespace Vorel::App {

std::filesystem::path SettingsFile(const std::filesystem::path& dataDir) { return dataDir / "settings.db"; }

int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
    if (!(options.Dt > 0) || !std::isfinite(options.Dt)) {
        err << "vorel: --dt must be a positive number of seconds\n";
        return 2;
    }
    RegisterEngineTypes();
    Engine::World world({.Seed = options.Seed, .FixedDeltaTime = options.Dt});
    world.Get<Engine::SettingsSystem>().SetStore(Engine::SqliteSettingsStore::Open(SettingsFile(options.DataDir)));
    Engine::AssetDatabase assets(options.AssetDir);
    try {
        assets.LoadScene(options.Scene, world.GetScene());
    } catch (const Engine::TemplateError& e) {
        Engine::Log::Error(e.what());
        return 1;
    }

    long frames = options.Frames.value_or(0);
    if (!options.Frames) frames = static_cast<long>(std::llround(options.Seconds.value_or(10.0) / options.Dt));
    for (long i = 0; i < frames; ++i) world.Step(options.Dt);

    out << "vorel: ran " << frames << " frames (" << world.GetClock().Time << " s of game time) of " << options.Scene
        << "\n";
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

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Vorel: steer a gem down the track, cut it, polish it, sell it."};
    app.require_subcommand(0, 1);

    HeadlessOptions headless;
    std::string dataDir = Engine::DefaultDataFolder("vorel").string();
    std::string assetDir = VOREL_ASSET_DIR;
    bool runHeadless = false;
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

    auto* settings = app.add_subcommand("settings", "Print the stored settings as sorted key=value lines");
    settings->add_option("--data-dir", dataDir, "Folder of stored settings")->capture_default_str();
    auto* set = settings->add_subcommand("set", "Store one setting");
    std::string key, value;
    set->add_option("KEY", key, "Setting key")->required();
    set->add_option("VALUE", value, "32-bit whole number")->required();
    set->add_option("--data-dir", dataDir, "Folder of stored settings")->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version print and succeed; every misuse of the command line exits 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (*set) return SetSetting(dataDir, key, value, std::cout, std::cerr);
    if (*settings) return PrintSettings(dataDir, std::cout);
    if (!runHeadless) {
        std::cerr << "vorel: the window is not built yet; run with --headless (see --help)\n";
        return 2;
    }
    if (*framesOpt) headless.Frames = frames;
    if (*secondsOpt) headless.Seconds = seconds;
    headless.DataDir = dataDir;
    headless.AssetDir = assetDir;
    return RunHeadless(headless, std::cout, std::cerr);
}

}  // namespace Vorel::App
