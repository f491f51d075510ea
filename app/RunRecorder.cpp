/*
 * Records a run by standing between the input systems and their sources. Once attached, the two
 * wrappers pass every poll on and keep a copy of its result; AfterFrame joins those copies with
 * the frame's number and time and writes a line if one is due. AfterFrame must therefore follow
 * the frame's polls, or it would store the input of the frame before. Finish comes last, since a
 * reader refuses any line after the closing one.
 */
#include "app/RunRecorder.h"

#include "engine/input/IKeySource.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeySystem.h"

namespace Vorel::App {

/// Passes the fingers of the source behind it on, remembering the last poll.
class RunRecorder::Fingers final : public Engine::IFingerSource {
public:
    explicit Fingers(std::shared_ptr<Engine::IFingerSource> inner) : _inner(std::move(inner)) {}
    void Poll(long frame, std::vector<Engine::Touch>& touches) override {
        // Cleared here because there may be no inner source, and the fingers of the last poll must
        // not linger then.
        touches.clear();
        if (_inner) _inner->Poll(frame, touches);
        Last = touches;
    }
    std::vector<Engine::Touch> Last;

private:
    std::shared_ptr<Engine::IFingerSource> _inner;
};

/// Passes the keys of the source behind it on, remembering the last poll.
class RunRecorder::Keys final : public Engine::IKeySource {
public:
    explicit Keys(std::shared_ptr<Engine::IKeySource> inner) : _inner(std::move(inner)) {}
    void Poll(long frame, std::vector<Engine::KeyCode>& held) override {
        held.clear();
        if (_inner) _inner->Poll(frame, held);
        Last = held;
    }
    std::vector<Engine::KeyCode> Last;

private:
    std::shared_ptr<Engine::IKeySource> _inner;
};

RunRecorder::RunRecorder(const std::filesystem::path& file, const RecordingHeader& header) : _file(file) {
    std::error_code ec;
    if (file.empty() || std::filesystem::is_directory(file, ec))
        throw RecordingError("--record " + file.string() + ": needs a file name, not a folder");
    _out.open(file, std::ios::binary | std::ios::trunc);
    if (!_out) throw RecordingError("--record " + file.string() + ": cannot be written");
    WriteLine(Recording::HeaderLine(header));
}

RunRecorder::~RunRecorder() = default;

void RunRecorder::Attach(Engine::World& world) {
    auto& input = world.Get<Engine::InputSystem>();
    auto& keys = world.Get<Engine::KeySystem>();
    // Wraps the source in place at this moment. A source set later would push the wrapper out, and
    // its last poll would be recorded again and again.
    _fingers = std::make_shared<Fingers>(input.SharedSource());
    _keys = std::make_shared<Keys>(keys.SharedSource());
    input.SetSource(_fingers);
    keys.SetSource(_keys);
}

void RunRecorder::AfterFrame(long frame, float dt) {
    RecordedFrame now;
    now.Frame = frame;
    now.Dt = dt;
    if (_fingers) now.Touches = _fingers->Last;
    if (_keys) now.Keys = _keys->Last;
    // Compares with the last line written, not with the last frame. After a line at frame 1 with
    // unchanged input, frame 60 is skipped (59 apart) and frame 61 is written (60 apart).
    if (_anyWritten && now.SameInput(_written) && frame - _written.Frame < c_maxFramesBetweenLines) return;
    WriteLine(Recording::FrameLine(now));
    _written = std::move(now);
    _anyWritten = true;
}

bool RunRecorder::Finish(long frames) {
    // A second call writes nothing more but still reports the state of the file.
    if (!_finished) WriteLine(Recording::EndLine(frames));
    _finished = true;
    // A stream's error state stays set until it is cleared, so this one test covers the header and
    // every line since.
    return bool(_out);
}

void RunRecorder::WriteLine(const Engine::Json& line) {
    // Each line reaches the file as it is made: a crash keeps the run up to its last frame line.
    _out << line.dump() << '\n';
    _out.flush();
}

}  // namespace Vorel::App
