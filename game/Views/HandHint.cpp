/*
 * Swings the hand endlessly from side to side with a matching tilt while its object is enabled.
 * Awake stores the layout position once; OnEnable starts two looping tweens around it, and
 * OnDisable ends them and restores it, so repeated enabling never makes the hand drift.
 */
#include "Views/HandHint.h"

#include "engine/tween/Tweens.h"

namespace Vorel::Views {

namespace {
constexpr float c_tiltDegrees = 12;
}

void HandHint::Fields(Engine::FieldList& f) {
    f.Add("Reach", &HandHint::Reach);
    f.Add("SwingSeconds", &HandHint::SwingSeconds);
}

void HandHint::Awake() {
    _rect = GetComponent<Engine::RectTransform>();
    if (auto* rect = _rect.TryGet()) _home = rect->AnchoredPosition;
}

void HandHint::OnEnable() {
    auto* rect = _rect.TryGet();
    if (!rect) return;
    Engine::Handle<Engine::RectTransform> handle = _rect;
    const Engine::Vec2 home = _home;
    // Starts at the left end, as the tween runs on the offset from home: with Reach 220 it goes
    // from -220 to +220 and back.
    rect->AnchoredPosition = {home.x - Reach, home.y};
    Engine::Tweens::To(
        [handle, home]() -> float {
            auto* r = handle.TryGet();
            return r ? r->AnchoredPosition.x - home.x : 0.0f;
        },
        [handle, home](float x) {
            if (auto* r = handle.TryGet()) r->AnchoredPosition = {home.x + x, home.y};
        },
        Reach, SwingSeconds, Engine::Handle<Engine::Object>(&Owner()))
        .SetEase(Engine::Ease::InOutSine)
        .SetLoops(-1, Engine::LoopType::Yoyo);
    GetTransform().SetEulerAngles({0, 0, c_tiltDegrees});
    // Same duration, ease and loop as the slide, which keeps tilt and position in step.
    Engine::Tweens::LocalRotate(GetTransform(), {0, 0, -c_tiltDegrees}, SwingSeconds)
        .SetEase(Engine::Ease::InOutSine)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

void HandHint::OnDisable() {
    // Killed before the reset, or the endless loops would move the hand away again.
    Engine::Tweens::Kill(Owner());
    if (auto* rect = _rect.TryGet()) rect->AnchoredPosition = _home;
    GetTransform().SetEulerAngles({0, 0, 0});
}

}  // namespace Vorel::Views
