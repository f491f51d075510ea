/*
 * Turns clock time and window events into fixed steps of a GameSession, with at most one frame
 * drawn per turn. A turn first drains the events, so the finger and key sources are fed before the
 * steps that follow. StepsDue adds the elapsed time to `_owed` and takes whole steps out of it;
 * what remains sets DrawnShare, which places the drawn poses between the last two steps. Pausing
 * stops steps and drawing, while events are still read.
 */
#include "app/window/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/platform/ArrowKeySteering.h"
#include "engine/platform/FingerSourceMix.h"

namespace Vorel::App {

namespace {

using Engine::Platform::PlatformEventType;

/// How long a hidden window sleeps between looks at its events.
constexpr auto c_pausedNap = std::chrono::milliseconds(30);

Engine::Platform::PortraitFraming GameFraming(Engine::World& world) {
    return Engine::Platform::PortraitFraming(world.Get<Engine::InputSystem>().ScreenSize());
}

std::unique_ptr<FramePainter> PainterOn(Engine::Platform::IRenderSurface& surface, Engine::World& world,
                                        const std::filesystem::path& shaderFolder) {
    // The painter loads its shaders while it is built, so the surface's context has to be current
    // first.
    surface.MakeCurrent();
    return std::make_unique<FramePainter>(GameFraming(world), shaderFolder);
}

}  // namespace

WindowLoop::WindowLoop(GameSession& session, Engine::Platform::IRenderSurface& surface,
                       Engine::Platform::IEventSource& events, Engine::Platform::IClock& clock,
                       const std::filesystem::path& shaderFolder)
    : _session(session), _surface(surface), _events(events), _clock(clock),
      _fingers(std::make_shared<Engine::Platform::EventFingerSource>(GameFraming(session.World()))),
      _keys(std::make_shared<Engine::Platform::EventKeySource>()), _painter(PainterOn(surface, session.World(), shaderFolder)) {
    Engine::World& world = session.World();
    // The arrows' finger touches down where a thumb rests, low in the middle.
    const Engine::Vec2 screen = world.Get<Engine::InputSystem>().ScreenSize();
    auto arrows = std::make_shared<Engine::Platform::ArrowKeySteering>(_keys, Engine::Vec2{screen.x * 0.5f, screen.y * 0.3f});
    auto player = std::make_shared<Engine::Platform::FingerSourceMix>(_fingers, std::move(arrows));
    world.Get<Engine::InputSystem>().SetSource(
        std::make_shared<Engine::Platform::FingerSourceMix>(session.ScriptedFingers(), std::move(player)));
    world.Get<Engine::KeySystem>().SetSource(_keys);
    // Read last, so the time spent loading shaders above is not owed as steps.
    _lastTime = _clock.Seconds();
}

void WindowLoop::Run() {
    while (Turn())
        if (_paused) std::this_thread::sleep_for(c_pausedNap);
}

bool WindowLoop::Turn() {
    Engine::Platform::PlatformEvent event;
    while (!_quit && _events.Poll(event)) Handle(event);
    // A Quit ends the polling at once: later events stay unread and no further step runs.
    if (_quit) return false;
    const int due = StepsDue();
    for (int i = 0; i < due && !_session.Done(); ++i) {
        // Only the last step's two poses are drawn between.
        const bool last = i == due - 1;
        if (last) _blend.Remember(_session.World().GetScene());
        _session.Step();
        if (last) _blend.Settle();
    }
    if (_session.Done()) return false;
    if (_paused) return true;
    _surface.MakeCurrent();
    // With no step due, the poses of an earlier step are kept and only the share grows, so frames
    // between steps still show movement.
    _blend.Apply(DrawnShare());
    _lastFrame = _painter->Draw(_surface, _session.World());
    _blend.Restore();
    _surface.Present();
    return true;
}

// With a step of 0.02 s and 0.005 s owed the share is 0.25, a quarter of the way to the newer
// pose.
float WindowLoop::DrawnShare() const { return static_cast<float>(std::clamp(_owed / _session.Dt(), 0.0, 1.0)); }

void WindowLoop::Handle(const Engine::Platform::PlatformEvent& event) {
    switch (event.Type) {
        case PlatformEventType::Quit: _quit = true; break;
        case PlatformEventType::Hidden:
            _paused = true;
            _fingers->LiftAll();
            _keys->ReleaseAll();
            break;
        case PlatformEventType::Shown:
            if (_paused) _lastTime = _clock.Seconds();  // the time out of sight is not caught up
            _paused = false;
            break;
        // The game runs on without focus, but a release may now go to another window, so held
        // fingers and keys are ended here.
        case PlatformEventType::FocusLost:
            _fingers->LiftAll();
            _keys->ReleaseAll();
            break;
        case PlatformEventType::PointerDown:
        case PlatformEventType::PointerMove:
        case PlatformEventType::PointerUp: _fingers->Feed(event, _surface.DrawableSize()); break;
        case PlatformEventType::KeyDown:
        case PlatformEventType::KeyUp: _keys->Feed(event); break;
        case PlatformEventType::Resized: break;  // each frame is framed anew for the drawable's size
    }
}

int WindowLoop::StepsDue() {
    const double now = _clock.Seconds();
    const double elapsed = std::max(0.0, now - _lastTime);
    // Moved on even while paused, so hidden time never reaches `_owed`.
    _lastTime = now;
    if (_paused) return 0;
    const double dt = _session.Dt();
    _owed += elapsed;
    // With a step of 0.02 s, 0.05 s owed gives 2 steps and leaves 0.01 s; 0.31 s gives 15, cut to
    // 8 with the rest dropped.
    int due = static_cast<int>(_owed / dt);
    if (due > c_maxStepsPerTurn) {
        due = c_maxStepsPerTurn;
        _owed = 0;
    } else {
        _owed -= due * dt;
    }
    return due;
}

}  // namespace Vorel::App
