#pragma once
// The `vorel` command line: the headless runner and the stored-settings tool.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace Vorel::App {

class Recording;

struct HeadlessOptions {
    std::optional<long> Frames;     ///< frames to run; exclusive with Seconds
    std::optional<double> Seconds;  ///< game seconds to run
    float Dt = 1.0f / 60.0f;        ///< seconds per frame (the fixed step too)
    uint64_t Seed = 0;
    std::filesystem::path DataDir;   ///< where stored settings live
    std::filesystem::path AssetDir;  ///< the asset folder
    std::string Scene = "scenes/main.json";
    std::filesystem::path RemoteConfigFile;  ///< JSON object of remote values; empty: every read takes its default
    std::string Ads = "finished";            ///< finished, skipped, failed or none
    int ReviewError = 0;                     ///< error code the store review answers with; 0 succeeds
    std::string AppKey;                      ///< the advertising application key; empty: the game's default
    std::filesystem::path DebugLevel;        ///< a level template to play over and over, in debug mode
    bool Transcript = false;                 ///< JSON lines of what happens, on standard output
    std::vector<double> Taps{4.0};           ///< game seconds at which a finger taps the middle of the screen
    std::filesystem::path FingerScript;      ///< a JSON finger script (app/FingerScript.h); empty: none
    std::string Autoplay;                    ///< the bot's play (app/Autoplay.h): good, random or fail; empty: no bot
    std::optional<int> Levels;               ///< with the bot, stop once this many levels are won and claimed
    bool Summary = false;  ///< readable lines of each level (app/PlaySummary.h); beside a transcript on standard error
    bool UntilClosed = false;  ///< a window: without Frames or Seconds the run lasts until the window closes
    std::function<void(Engine::World&)> AfterFrame;  ///< called after every frame, for tests and tools; may be empty
    std::filesystem::path RecordFile;  ///< the run's seed, options and every frame's input go here (app/RunRecorder.h)
    std::shared_ptr<const Recording> Replay;  ///< plays this recording's input and settings (app/Replay.h); null: none
};

/// Game seconds an autoplay run may take per level asked for, when no time is given.
constexpr double c_autoplaySecondsPerLevel = 180;
/// The longest run and the latest tap, in game seconds: about eleven days.
constexpr double c_maxRunSeconds = 1e6;
/// The shortest and the longest frame a run may step, in seconds: a longer step
/// would carry the gem through gates in one go.
constexpr double c_minFrameSeconds = 0.001;
constexpr double c_maxFrameSeconds = 0.25;

/// Loads the scene and steps it; prints a summary line. Returns the exit code.
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);
/// Prints every stored setting as sorted "key=value" lines.
int PrintSettings(const std::filesystem::path& dataDir, std::ostream& out);
/// Stores one setting.
int SetSetting(const std::filesystem::path& dataDir, const std::string& key, const std::string& value,
               std::ostream& out, std::ostream& err);

/// Checks level template files (any paths; what they name comes from `assetDir`): one
/// line per problem on `out`, or "<file>: ok" for a clean one. Returns 0 when every file
/// loads and is clean, 1 otherwise.
int ValidateLevels(const std::vector<std::filesystem::path>& files, const std::filesystem::path& assetDir,
                   std::ostream& out);

struct Frontends;

/// The whole command line of `vorel`; the window and the screenshot go to `frontends`.
int RunCommandLine(int argc, char** argv, const Frontends& frontends);

/// The settings file inside a data folder.
std::filesystem::path SettingsFile(const std::filesystem::path& dataDir);

}  // namespace Vorel::App
