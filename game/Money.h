#pragma once
// One money icon of the claim's show: it springs to a random point near its
// start, waits a random moment, flies to the money counter and removes itself.
// Points are shares of the game screen's rectangle, (0, 0) lower left to (1, 1)
// upper right; the icon sits on a point through its anchors.

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"

class Money : public Engine::Component {
public:
    float InitialRadius = 0.5f;  ///< radius of the disc around the start the icon jumps into, screen shares

    static void Fields(Engine::FieldList& f) { f.Add("InitialRadius", &Money::InitialRadius); }

    /// Starts the flight of this icon from `initial` to `target`; `onComplete`, if
    /// given, runs when it arrives, just before the icon removes itself.
    void Init(Engine::Vec2 initial, Engine::Vec2 target, std::function<void()> onComplete = {});
    /// The flight of `rect`: a jump of about 0.25 s, a wait of 0 to 1 s, a flight of about 0.5 s.
    Engine::Routine GoToAnchor(Engine::RectTransform& rect, Engine::Vec2 initial, Engine::Vec2 target,
                               std::function<void()> onComplete);

private:
    static void Place(Engine::RectTransform& rect, Engine::Vec2 point);
    Engine::Vec2 RandomInDisc() const;
};
