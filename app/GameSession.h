#pragma once
// One run of the game as the command line asks for it: the world, the scene, the
// stored settings, the stand-in SDKs, the scripted fingers and the bot, set up in
// one fixed order and stepped one fixed frame at a time. The headless runner, the
// window and the screenshot all play through it, so that the same options give
// the same game whether it is drawn or not.

#include <iosfwd>
#include <memory>

#include "app/Runner.h"
#include "engine/frame/World.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/storage/ISettingsStore.h"
#include "engine/template/AssetDatabase.h"

namespace Vorel::App {

class Autoplay;
class PlaySummary;
class RunRecorder;
class Transcript;

class GameSession {
public:
    /// Checks the options and loads the game. On a refusal, says why on `err`, sets
    /// `exitCode` (2 for bad options, 1 for a document or script that does not load)
    /// and returns null. The transcript, if asked for, goes to `out`.
    static std::unique_ptr<GameSession> Open(const HeadlessOptions& options, std::ostream& out, std::ostream& err,
                                             int& exitCode);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// One frame: the bot's turn, the world's fixed step (a replay's recorded frame time),
    /// the recording of its input, the summary and AfterFrame.
    void Step();
    /// Whether the run is over: its frames are run or the bot has won what was asked.
    /// A session opened with `untimed` ends only with the bot's goal.
    bool Done() const;
    /// Seconds of game time each frame steps.
    float Dt() const { return _options.Dt; }
    /// Frames stepped so far.
    long Frames() const { return _ran; }
    /// Frames the run lasts (for a timed run), as the options ask.
    long FramesToRun() const { return _frames; }
    /// The closing line, and the exit code: 3 when the bot fell short of its levels, 1 when
    /// the recording could not be written whole, else 0.
    int Finish();

    /// The world played.
    Engine::World& World() { return _world; }
    /// The fingers of the command line's taps, script and bot, already the world's source.
    const std::shared_ptr<Engine::ScriptedFingerSource>& ScriptedFingers() const { return _fingers; }

private:
    GameSession(const HeadlessOptions& options, std::ostream& out, std::ostream& err);
    int Load();
    std::unique_ptr<Engine::ISettingsStore> OpenSettings() const;
    int StartRecording();
    float NextFrameTime() const;
    bool GoalReached() const;

    HeadlessOptions _options;
    std::ostream& _out;
    std::ostream& _err;
    Engine::World _world;
    Engine::AssetDatabase _assets;
    std::unique_ptr<Transcript> _transcript;
    std::shared_ptr<Engine::ScriptedFingerSource> _fingers;
    std::unique_ptr<PlaySummary> _summary;
    std::unique_ptr<Autoplay> _bot;
    std::unique_ptr<RunRecorder> _recorder;
    bool _timed = true;
    int _levels = 1;
    long _frames = 0;
    long _ran = 0;
};

}  // namespace Vorel::App
