#pragma once
// Sends touches to the UI. On each finger down it finds the topmost element that
// takes touches under the finger and marks the finger StartedOverUi, before any
// gameplay handler sees the finger; on each finger up it clicks the button the
// finger pressed, if the finger lifts over that same button.
//
// Topmost means drawn last: root canvases by SortOrder (ties in scene order), and
// inside a canvas depth first through the hierarchy, a parent before its
// children and later siblings over earlier ones.

#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/frame/World.h"
#include "engine/input/Finger.h"
#include "engine/reactive/Subscription.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Button;
class Canvas;
class GameObject;
class Graphic;
class Scene;

class UiSystem final : public ISystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The enabled root canvases on active objects, bottom first.
    std::vector<Canvas*> CanvasesInDrawOrder() const { return CanvasesInDrawOrder(_world.GetScene()); }
    /// The same for any scene, so that a renderer draws in the order touches are tested.
    static std::vector<Canvas*> CanvasesInDrawOrder(Scene& scene);
    /// The topmost graphic that takes touches at `screenPosition` (pixels, origin bottom-left), or null.
    Graphic* HitTest(Vec2 screenPosition) const;
    /// The button a hit on `graphic` presses: the nearest enabled one on its object or
    /// above, on an active object; null for none or for no graphic.
    static Button* ButtonOf(const Graphic* graphic);

private:
    Graphic* HitBelow(const GameObject& object, const Rect& parentRect, Vec2 canvasPoint) const;
    void OnDown(Finger& finger);
    void OnUp(Finger& finger);

    World& _world;
    Subscription _down;
    Subscription _up;
    std::unordered_map<const Finger*, Handle<Button>> _presses;  ///< fingers held since they went down on a button
};

}  // namespace Engine
