#pragma once
// Plays a recording (app/Recording.h) back headless: the recorded seed, options and
// stored settings, and in every frame the fingers, keys and frame time the recorded
// run polled, in place of taps, scripts and the bot. It refuses a recording made
// with other level data than this build's, naming what differs, since that run
// would not be the recorded one.

#include <filesystem>
#include <iosfwd>
#include <memory>

#include "app/Recording.h"
#include "app/Runner.h"
#include "engine/frame/World.h"

namespace Vorel::App {

class Replay {
public:
    /// Reads `file` and checks it against the level data under `assetDir` and the files
    /// it names; throws RecordingError saying what does not match.
    static std::shared_ptr<const Recording> Load(const std::filesystem::path& file,
                                                 const std::filesystem::path& assetDir);
    /// Options that play `recording`: its seed, step, scene, SDK answers and files, its
    /// frames and its input; the transcript, summary and folders come from `given`.
    static HeadlessOptions OptionsFor(const std::shared_ptr<const Recording>& recording, const HeadlessOptions& given);
    /// Loads `file` and plays it headless with `given`'s transcript, summary and asset
    /// folder; analytics go to `given`'s data folder, or without one to a folder of its
    /// own removed afterwards. Returns the exit code: 1 when the recording is refused.
    static int Run(const std::filesystem::path& file, const HeadlessOptions& given, std::ostream& out,
                   std::ostream& err);
    /// Puts the recorded fingers and keys in place of the world's sources.
    static void Attach(const std::shared_ptr<const Recording>& recording, Engine::World& world);
};

}  // namespace Vorel::App
