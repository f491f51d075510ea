/*
 * Works out how many screen pixels make one canvas unit and, from that, the screen's rect in
 * units. The scale is computed afresh from the screen size on each call, so a resize or a changed
 * match setting needs no refresh.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/frame/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

void Canvas::Fields(FieldList& f) {
    f.Add("ReferenceResolution", &Canvas::ReferenceResolution);
    f.Add("SortOrder", &Canvas::SortOrder);
    f.Add("MatchMode", &Canvas::MatchMode);
    f.Add("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight, &Canvas::SetMatchWidthOrHeight);
}

void Canvas::SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = std::isnan(match) ? 0 : Clamp01(match); }

float Canvas::ScaleFactor(Vec2 screenPixels) const {
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0) return 1;
    // A straight blend of the two ratios would favour the larger one; the log
    // blend makes 0.5 give the geometric mean, which is what a designer expects.
    float logWidth = std::log2(screenPixels.x / ReferenceResolution.x);
    float logHeight = std::log2(screenPixels.y / ReferenceResolution.y);
    // On a 1080 x 2400 screen the default reference gives ratios 1 and 1.25; the smaller, 1, makes
    // the canvas rect 1080 x 2400 units.
    if (MatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logWidth, logHeight));
    // Ratios 2 and 0.5 matched at 0.5 have logs 1 and -1, which blend to 0: a scale of 1, not
    // 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * _matchWidthOrHeight);
}

Rect Canvas::CanvasRect() const { return Rect{{0, 0}, ScreenSize() / ScaleFactor()}; }

bool Canvas::IsRoot() const {
    GameObject* parent = Owner().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Vec2 Canvas::ScreenSize() {
    if (!World::HasCurrent()) return InputSystem::c_defaultScreenSize;
    return World::Current().Get<InputSystem>().ScreenSize();
}

void Canvas::Awake() {
    if (World::HasCurrent()) World::Current().Get<UiSystem>();
}

}  // namespace Engine
