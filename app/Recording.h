#pragma once
// A recorded run, as `--record FILE` writes it and `--replay FILE` reads it: JSON
// lines, so that a run cut short by a crash still leaves every line written so far.
//
//     {"recording": 1, "seed": 1, "dt": 0.016666668, "scene": "scenes/main.json", ...}
//     {"frame": 1, "dt": 0.016666668, "touches": [], "keys": []}
//     {"frame": 241, "dt": 0.016666668, "touches": [[11, 540, 576]], "keys": []}
//     {"frames": 1800}
//
// The first line holds the run's seed, options, stored settings at the start and a
// print of its level data; each frame line holds the input the game polled in that
// frame (fingers as id and screen pixels, keys by name, the frame time), which holds
// for the frames after it until the next line; the last line counts the frames.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/LevelDataPrint.h"
#include "engine/core/Serialization.h"
#include "engine/input/IFingerSource.h"
#include "engine/input/KeyCode.h"

namespace Vorel::App {

/// A recording that cannot be written, read or played: the message says which file and why.
struct RecordingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A file the run read from outside the asset folder, by the path it was given and its hash.
struct RecordedFile {
    std::string Path;
    std::string Hash;
    bool operator==(const RecordedFile&) const = default;
};

/// What the run was played with, before its first frame.
struct RecordingHeader {
    uint64_t Seed = 0;
    float Dt = 1.0f / 60.0f;  ///< seconds per frame, the fixed step too
    std::string Scene;
    std::string Ads;
    int ReviewError = 0;
    std::string AppKey;
    std::optional<RecordedFile> DebugLevel;    ///< --debug-level
    std::optional<RecordedFile> RemoteConfig;  ///< --remote-config
    std::vector<std::pair<std::string, int32_t>> Settings;  ///< stored settings as the run found them, by key
    LevelDataPrint LevelData;                               ///< the asset folder's documents
    bool operator==(const RecordingHeader&) const = default;
};

/// The input of one frame and of the frames after it until the next change.
struct RecordedFrame {
    long Frame = 1;  ///< the world's frame count, 1 for the first frame
    float Dt = 0;    ///< seconds the frame stepped
    std::vector<Engine::Touch> Touches;  ///< fingers down, in the order the source gave them
    std::vector<Engine::KeyCode> Keys;   ///< keys held

    /// Same input (the frame number aside).
    bool SameInput(const RecordedFrame& other) const;
};

class Recording {
public:
    /// The version written in the first line; a file of another is refused.
    static constexpr int c_version = 1;

    RecordingHeader Header;
    std::vector<RecordedFrame> Changes;  ///< by frame, the first at frame 1
    long Frames = 0;                     ///< frames the run lasted
    bool Complete = false;               ///< the closing line was read: the run ended, not cut short

    /// Reads a recording; throws RecordingError naming the file, the line and what is wrong.
    static Recording Read(const std::filesystem::path& file);
    /// The input of frame `frame` (1 or more).
    const RecordedFrame& InputOf(long frame) const;

    /// The first line of a recording.
    static Engine::Json HeaderLine(const RecordingHeader& header);
    /// The line of one frame's input.
    static Engine::Json FrameLine(const RecordedFrame& frame);
    /// The closing line.
    static Engine::Json EndLine(long frames);
};

}  // namespace Vorel::App
