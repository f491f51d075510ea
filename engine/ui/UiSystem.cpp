/*
 * Turns finger events into button clicks. A finger going down is hit-tested against the root
 * canvases from the topmost down, and the nearest enabled button at or above the hit graphic, if
 * interactable, is remembered under that finger. When the finger lifts, the same search must find
 * the same button for it to click. The remembered presses and the buttons' held counts change
 * together, one count for each press.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

UiSystem::UiSystem(World& world) : _world(world) {
    InputSystem& input = world.Get<InputSystem>();
    _down = input.BeforeFingerDown().Subscribe([this](Finger& finger) { OnDown(finger); });
    _up = input.OnFingerUp().Subscribe([this](Finger& finger) { OnUp(finger); });
}

UiSystem::~UiSystem() {
    _down.Dispose();
    _up.Dispose();
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder(Scene& scene) {
    std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](Canvas* c) { return !c->IsActiveAndEnabled() || !c->IsRoot(); });
    // Stable, so canvases with equal SortOrder keep the order in which the scene returned them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
    return canvases;
}

Graphic* UiSystem::HitTest(Vec2 screenPosition) const {
    std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        Rect screen = canvas.CanvasRect();
        if (Graphic* hit = HitBelow(canvas.Owner(), screen, canvas.ScreenToCanvas(screenPosition))) return hit;
    }
    return nullptr;
}

Graphic* UiSystem::HitBelow(const GameObject& object, const Rect& parentRect, Vec2 canvasPoint) const {
    if (!object.ActiveInHierarchy()) return nullptr;
    Rect rect = RectTransform::Layout(object, parentRect);
    // Reverse of drawing order: the last child drawn is on top, and children over their parent.
    const auto& children = object.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Graphic* hit = HitBelow(**it, rect, canvasPoint)) return hit;
    // Checked only after the children, so a child that sticks out of its parent's rect can still
    // be hit.
    if (!rect.Contains(canvasPoint)) return nullptr;
    std::vector<Graphic*> graphics = object.GetComponents<Graphic>();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->TakesTouches()) return *it;
    return nullptr;
}

Button* UiSystem::ButtonOf(const Graphic* graphic) {
    if (!graphic) return nullptr;
    // An enabled button that is not interactable still ends the search, so a tap on it does not
    // fall through to a button further up.
    for (const GameObject* o = &graphic->Owner(); o; o = o->Parent())
        for (Button* button : o->GetComponents<Button>())
            if (button->IsActiveAndEnabled()) return button;
    return nullptr;
}

void UiSystem::OnDown(Finger& finger) {
    Graphic* hit = HitTest(finger.ScreenPosition);
    finger.StartedOverUi = hit != nullptr;
    Button* button = ButtonOf(hit);
    if (!button || !button->IsInteractable()) return;
    Handle<Button>& press = _presses[&finger];
    if (Button* earlier = press.TryGet()) --earlier->_fingersHeld;  // a finger that never lifted
    press = Handle<Button>(button);
    ++button->_fingersHeld;
}

void UiSystem::OnUp(Finger& finger) {
    auto press = _presses.find(&finger);
    if (press == _presses.end()) return;
    Button* button = press->second.TryGet();
    // Forgotten before the checks below, so a press that ends without a click, or whose button is
    // gone, leaves no entry behind.
    _presses.erase(press);
    if (!button) return;
    --button->_fingersHeld;
    if (!button->IsInteractable()) return;
    if (ButtonOf(HitTest(finger.ScreenPosition)) == button) button->Click();
}

}  // namespace Engine
