#pragma once
// What the window loop's tests stand in for the platform with: events and real time
// given by hand, and the way from a UI element's layout to the window's pixels that
// a player would click, through the same portrait framing the window uses.

#include <deque>

#include "engine/core/GameObject.h"
#include "engine/platform/IClock.h"
#include "engine/platform/IEventSource.h"
#include "engine/platform/PixelSize.h"
#include "engine/platform/PortraitFraming.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace WindowTest {

using namespace Engine::Platform;

/// Platform events queued by the test, handed out in order.
class HandEvents final : public IEventSource {
public:
    bool Poll(PlatformEvent& event) override {
        if (Waiting.empty()) return false;
        event = Waiting.front();
        Waiting.pop_front();
        return true;
    }
    /// Queues a mouse event at `at` (window pixels from the top-left).
    void Push(PlatformEventType type, Engine::Vec2 at = {0, 0}) {
        PlatformEvent e;
        e.Type = type;
        e.Pointer = c_mousePointer;
        e.Position = at;
        Waiting.push_back(e);
    }
    std::deque<PlatformEvent> Waiting;
};

/// Real time that moves only when the test moves it.
class HandClock final : public IClock {
public:
    double Seconds() override { return Now; }
    double Now = 100;
};

/// A UI element's layout rect in game screen pixels (origin bottom-left), by its root canvas's scale.
inline Engine::Rect ScreenRectOf(const Engine::GameObject& element, Engine::Vec2 screen) {
    const Engine::Canvas* root = nullptr;
    for (const Engine::GameObject* o = &element; o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Engine::Canvas>()) root = canvas;
    const float scale = root ? root->ScaleFactor(screen) : 1.0f;
    const Engine::Rect rect = Engine::RectTransform::RectOf(element);
    return {rect.Min * scale, rect.Max * scale};
}

/// A point of the game screen (pixels, origin bottom-left) in the window's pixels (origin
/// top-left), framed as the window frames the game.
inline Engine::Vec2 WindowPointOf(Engine::Vec2 game, Engine::Vec2 screen, PixelSize window) {
    const Viewport frame = PortraitFraming(screen).Fit(window);
    return {float(frame.X) + game.x * float(frame.Width) / screen.x,
            float(window.Height) - (float(frame.Y) + game.y * float(frame.Height) / screen.y)};
}

}  // namespace WindowTest
