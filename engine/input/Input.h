#pragma once
// Static access to the input system of the current world, for gameplay code:
//     _down = Input::OnFingerDown().Subscribe([this](Finger& f) { ... }, this);

#include <memory>
#include <vector>

#include "engine/input/InputSystem.h"

namespace Engine {

struct Input {
    /// The current world's input system (made on first use).
    static InputSystem& System() { return World::Current().Get<InputSystem>(); }

    static Subject<Finger&>& OnFingerDown() { return System().OnFingerDown(); }
    static Subject<Finger&>& OnFingerUpdate() { return System().OnFingerUpdate(); }
    static Subject<Finger&>& OnFingerUp() { return System().OnFingerUp(); }
    /// Where touches come from from the next frame on.
    static void SetSource(std::shared_ptr<IFingerSource> source) { System().SetSource(std::move(source)); }
    /// Fingers held now, oldest first.
    static std::vector<Finger*> Fingers() { return System().Fingers(); }
    /// Screen size in pixels.
    static Vec2 ScreenSize() { return System().ScreenSize(); }
};

}  // namespace Engine
