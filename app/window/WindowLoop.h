#pragma once
// The window's frame loop. Real time decides how many frames are due, but each
// frame is the same fixed step the headless runner takes, in the same order, so a
// run in a window is the run headless: real time only decides when. A frame drawn
// between two steps shows what moved in the last one between its two poses
// (PoseBlend), put back before the next step. Hidden or minimised, the game's time
// stands still and no frame is drawn.

#include <filesystem>
#include <memory>

#include "app/GameSession.h"
#include "app/window/FramePainter.h"
#include "engine/frame/PoseBlend.h"
#include "engine/platform/EventFingerSource.h"
#include "engine/platform/EventKeySource.h"
#include "engine/platform/IClock.h"
#include "engine/platform/IEventSource.h"
#include "engine/platform/IRenderSurface.h"

namespace Vorel::App {

class WindowLoop {
public:
    /// Frames a turn may catch up on; past that, real time is dropped and the game slows
    /// rather than falling further behind.
    static constexpr int c_maxStepsPerTurn = 8;

    /// Plays `session` on `surface`, fed by `events`, paced by `clock`; the player's mouse,
    /// touches and keys join the session's scripted fingers. All must outlive the loop.
    /// Shaders come from `shaderFolder`; throws PlatformError when they do not load.
    WindowLoop(GameSession& session, Engine::Platform::IRenderSurface& surface,
               Engine::Platform::IEventSource& events, Engine::Platform::IClock& clock,
               const std::filesystem::path& shaderFolder);

    /// Turns until the window closes or the session is done.
    void Run();
    /// One turn: the waiting events, the frames due by the clock, one frame drawn.
    /// Returns false once the loop should end.
    bool Turn();
    /// Whether the window is out of sight, and the game's time stopped.
    bool Paused() const { return _paused; }
    /// What the last frame drawn cost.
    const Engine::FrameStats& LastFrame() const { return _lastFrame; }
    /// How far past the last step the frame is drawn, in steps (0..1): the moved
    /// objects are drawn that share of the way from their pose before it to after it.
    float DrawnShare() const;
    /// The poses drawn between the last two steps.
    const Engine::PoseBlend& Blend() const { return _blend; }

private:
    void Handle(const Engine::Platform::PlatformEvent& event);
    int StepsDue();

    GameSession& _session;
    Engine::Platform::IRenderSurface& _surface;
    Engine::Platform::IEventSource& _events;
    Engine::Platform::IClock& _clock;
    std::shared_ptr<Engine::Platform::EventFingerSource> _fingers;
    std::shared_ptr<Engine::Platform::EventKeySource> _keys;
    std::unique_ptr<FramePainter> _painter;
    Engine::PoseBlend _blend;
    Engine::FrameStats _lastFrame;
    double _lastTime = 0;
    double _owed = 0;  ///< real seconds not yet stepped
    bool _paused = false;
    bool _quit = false;
};

}  // namespace Vorel::App
