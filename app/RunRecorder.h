#pragma once
// Writes a run's recording as it plays (app/Recording.h): the header when it
// opens, then after each frame the input the game polled in it, where it changed,
// so that a recording of a run in a window plays back headless as the same run.

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/Recording.h"
#include "engine/frame/World.h"

namespace Vorel::App {

class RunRecorder {
public:
    /// Frames at most between two frame lines, so that a run cut short keeps nearly all of its length.
    static constexpr long c_maxFramesBetweenLines = 60;

    /// Creates `file` and writes the header; throws RecordingError when it cannot be written.
    RunRecorder(const std::filesystem::path& file, const RecordingHeader& header);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    /// Puts itself between the world's finger and key systems and their sources, so that
    /// it sees what they poll. Call before the first frame, once every source is in place.
    void Attach(Engine::World& world);
    /// After each frame of `dt` seconds: writes its input when it differs from the last line's.
    void AfterFrame(long frame, float dt);
    /// Writes the closing line with the frames the run lasted; false when any line could not be written.
    bool Finish(long frames);

private:
    class Fingers;
    class Keys;
    void WriteLine(const Engine::Json& line);

    std::filesystem::path _file;
    std::ofstream _out;
    std::shared_ptr<Fingers> _fingers;
    std::shared_ptr<Keys> _keys;
    RecordedFrame _written;  ///< the input of the last frame line
    bool _anyWritten = false;
    bool _finished = false;
};

}  // namespace Vorel::App
