/*
 * Checks that a recording still fits the files at hand and plays it headless with its own input.
 * Run drives the path: Load reads and checks, OptionsFor turns the header into options,
 * RunHeadless plays them. One immutable Recording is shared by the options and by both input
 * sources that Attach installs, so it lives as long as any of them. The sources keep no position;
 * each poll looks its frame up by number.
 */
#include "app/Replay.h"

#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/input/IKeySource.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeySystem.h"

namespace Vorel::App {

namespace {

/// How many differences a refusal names before it only counts the rest.
constexpr size_t c_differencesNamed = 5;

/// The recorded fingers of each frame.
class ReplayFingers final : public Engine::IFingerSource {
public:
    explicit ReplayFingers(std::shared_ptr<const Recording> recording) : _recording(std::move(recording)) {}
    // Assigns instead of appending, so a finger absent from the recorded frame is gone from the
    // list too. InputOf throws for a frame before the first recorded one.
    void Poll(long frame, std::vector<Engine::Touch>& touches) override { touches = _recording->InputOf(frame).Touches; }

private:
    std::shared_ptr<const Recording> _recording;
};

/// The recorded keys of each frame.
class ReplayKeys final : public Engine::IKeySource {
public:
    explicit ReplayKeys(std::shared_ptr<const Recording> recording) : _recording(std::move(recording)) {}
    void Poll(long frame, std::vector<Engine::KeyCode>& held) override { held = _recording->InputOf(frame).Keys; }

private:
    std::shared_ptr<const Recording> _recording;
};

std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    // With 7 items the text is the first five joined by commas, then " and 2 more"; with exactly 5
    // there is no tail.
    for (size_t i = 0; i < items.size() && i < c_differencesNamed; ++i) text += (i ? ", " : "") + items[i];
    if (items.size() > c_differencesNamed) text += " and " + std::to_string(items.size() - c_differencesNamed) + " more";
    return text;
}

/// A file named by the recorded run must be the one it read.
void CheckFile(const std::filesystem::path& recordingFile, const char* option, const RecordedFile& file) {
    auto hash = HashFile(file.Path);
    if (file.Hash.empty() && !hash) return;  // it could not be read then either
    if (!hash)
        throw RecordingError(recordingFile.string() + ": the run was played with " + option + " " + file.Path +
                             ", which cannot be read here");
    // Also catches a file that the recorded run could not read but that can be read now: its
    // recorded hash is empty and the new one is not.
    if (*hash != file.Hash)
        throw RecordingError(recordingFile.string() + ": the run was played with " + option + " " + file.Path +
                             ", which has changed since: this replay would not match it");
}

}  // namespace

std::shared_ptr<const Recording> Replay::Load(const std::filesystem::path& file, const std::filesystem::path& assetDir) {
    auto recording = std::make_shared<Recording>(Recording::Read(file));
    // Read accepts a header followed by a count of 0, but then InputOf has nothing to give for any
    // frame.
    if (recording->Changes.empty()) throw RecordingError(file.string() + ": the recording holds no frame");
    const auto differences = CompareLevelData(recording->Header.LevelData, PrintLevelData(assetDir));
    // Refused before anything is played, as the same input on other levels would lead to another
    // run.
    if (!differences.empty())
        throw RecordingError(file.string() + ": recorded with other level data than " + assetDir.string() +
                             " holds (" + Listed(differences) + "): this replay would not match the recorded run");
    if (recording->Header.DebugLevel) CheckFile(file, "--debug-level", *recording->Header.DebugLevel);
    if (recording->Header.RemoteConfig) CheckFile(file, "--remote-config", *recording->Header.RemoteConfig);
    return recording;
}

// Starts from fresh options and copies only what is listed, so whatever else is set in `given` is
// dropped. A new field of HeadlessOptions that should reach a replay needs its line here.
HeadlessOptions Replay::OptionsFor(const std::shared_ptr<const Recording>& recording, const HeadlessOptions& given) {
    const RecordingHeader& h = recording->Header;
    HeadlessOptions options;
    options.Frames = recording->Frames;
    options.Dt = h.Dt;
    options.Seed = h.Seed;
    options.DataDir = given.DataDir;
    options.AssetDir = given.AssetDir;
    options.Scene = h.Scene;
    if (h.RemoteConfig) options.RemoteConfigFile = h.RemoteConfig->Path;
    options.Ads = h.Ads;
    options.ReviewError = h.ReviewError;
    options.AppKey = h.AppKey;
    if (h.DebugLevel) options.DebugLevel = h.DebugLevel->Path;
    options.Transcript = given.Transcript;
    // Fresh options can hold a default tap, which has no place beside the recorded fingers.
    options.Taps.clear();
    options.Summary = given.Summary;
    options.AfterFrame = given.AfterFrame;
    // Carries the input, and with it the header's stored settings, which get no option of their
    // own here.
    options.Replay = recording;
    return options;
}

int Replay::Run(const std::filesystem::path& file, const HeadlessOptions& given, std::ostream& out, std::ostream& err) {
    std::shared_ptr<const Recording> recording;
    try {
        recording = Load(file, given.AssetDir);
    } catch (const RecordingError& e) {
        err << "vorel: --replay " << e.what() << "\n";
        return 1;
    }
    // A warning only: Frames then stops at the last frame line, and that much can still be played.
    if (!recording->Complete)
        err << "vorel: --replay " << file.string() << ": the recording ends without its closing line (the run was cut "
            << "short); playing its " << recording->Frames << " recorded frames\n";
    HeadlessOptions options = OptionsFor(recording, given);
    std::filesystem::path ownFolder;
    if (options.DataDir.empty()) {
        // The process id keeps two replays running at once out of each other's folder.
        ownFolder = std::filesystem::temp_directory_path() / ("vorel-replay-" + std::to_string(::getpid()));
        options.DataDir = ownFolder;
    }
    const int code = RunHeadless(options, out, err);
    std::error_code ignored;
    // ownFolder is empty when the caller named a data folder, and that one must stay. The error
    // code form keeps a failed removal from throwing, so the run's own exit code is returned.
    if (!ownFolder.empty()) std::filesystem::remove_all(ownFolder, ignored);
    return code;
}

void Replay::Attach(const std::shared_ptr<const Recording>& recording, Engine::World& world) {
    world.Get<Engine::InputSystem>().SetSource(std::make_shared<ReplayFingers>(recording));
    world.Get<Engine::KeySystem>().SetSource(std::make_shared<ReplayKeys>(recording));
}

}  // namespace Vorel::App
