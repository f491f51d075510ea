#include "Flow/BonusTile.h"

#include <string>

#include "engine/frame/World.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/ui/Text3D.h"

namespace Vorel::Flow {

namespace {
constexpr float c_passHold = 0.1f;  ///< seconds the pass colour holds before settling

/// The texts on `object` and on the descendants switched on below it. Whether the
/// tile itself is switched on does not matter: rows can be made hidden and shown later.
void LabelTexts(Engine::GameObject& object, const std::string& text) {
    for (auto* label : object.GetComponents<Engine::Text3D>()) label->Value = text;
    for (auto& child : object.Children())
        if (child->ActiveSelf()) LabelTexts(*child, text);
}

/// The share of a phase that one frame covers; a phase of no length is over at once.
float Step(float rate, float duration) {
    return duration > 0 ? rate * Engine::Time::DeltaTime() / duration : 1.0f;
}
}  // namespace

void BonusTile::Init(int32_t score, Engine::Rgba color) {
    Score = score;
    _color = color;
    SetColor(color);
    LabelTexts(Owner(), std::to_string(score) + " CARAT");
}

void BonusTile::SetTarget(Engine::GameObject& target) {
    _target = &target;
    _active = true;
}

void BonusTile::Blink(float duration) { StartRoutine(CoBlink(duration)); }

Engine::Routine BonusTile::CoBlink(float duration) {
    float t = 0;
    do {
        t += Step(2, duration);
        SetColor(Engine::Lerp(_color, _passColor, Engine::Clamp01(t)));
        co_await Engine::WaitForEndOfFrame{};
    } while (t < 1);
    co_await Engine::WaitForSeconds{c_passHold};
    t = 0;
    do {
        t += Step(1, duration);
        SetColor(Engine::Lerp(_passColor, _passLerpColor, Engine::Clamp01(t)));
        co_await Engine::WaitForEndOfFrame{};
    } while (t < 1);
}

void BonusTile::SetBest() {
    // The stream is owned by the tile, so it stops by itself once the tile is gone.
    _d = Engine::World::Current().Timers().EveryFrame(
        [this, t = 0.0f, direction = 1.0f]() mutable {
            t += Engine::Time::DeltaTime() * direction;
            // Turns once past an end; t itself overshoots a little and is not clamped.
            if (t > 1 || t < 0) direction = t < 0 ? 1.0f : -1.0f;
            SetColor(Engine::Lerp(_color, _bestColor, Engine::Clamp01(t)));
        },
        this);
}

void BonusTile::SetColor(const Engine::Rgba& color) {
    if (auto* mesh = Mesh.TryGet()) mesh->GetMaterial().SetColor("_BaseColor", color);
}

}  // namespace Vorel::Flow
