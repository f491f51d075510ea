#include "Money.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineHandle.h"

namespace {
constexpr float c_jumpRate = 4;  ///< the jump covers its way in a quarter second
constexpr float c_flyRate = 2;   ///< the flight takes half a second
constexpr float c_maxWait = 1;   ///< seconds, upper bound of the random pause
}  // namespace

void Money::Init(Engine::Vec2 initial, Engine::Vec2 target, std::function<void()> onComplete) {
    auto* rect = GetComponent<Engine::RectTransform>();
    if (!rect) {
        Engine::Log::Error("A money icon needs a RectTransform!");
        return;
    }
    StartRoutine(GoToAnchor(*rect, initial, target, std::move(onComplete)));
}

Engine::Routine Money::GoToAnchor(Engine::RectTransform& rect, Engine::Vec2 initial, Engine::Vec2 target,
                                  std::function<void()> onComplete) {
    // The rect may belong to another object than this icon, so it is held weakly across frames.
    Engine::Handle<Engine::RectTransform> held = &rect;
    const Engine::Vec2 jumpPoint = initial + RandomInDisc() * InitialRadius;
    float t = 0;
    do {
        t += c_jumpRate * Engine::Time::DeltaTime();
        if (auto* r = held.TryGet()) Place(*r, glm::mix(initial, jumpPoint, Engine::Clamp01(t)));
        co_await Engine::WaitForEndOfFrame{};
    } while (t < 1);

    co_await Engine::WaitForSeconds{Engine::World::Current().GetRandom().Range(0.0f, c_maxWait)};

    t = 0;
    auto* r = held.TryGet();
    const Engine::Vec2 start = r ? r->AnchorMin : jumpPoint;
    while (t < 1) {
        t += c_flyRate * Engine::Time::DeltaTime();
        if ((r = held.TryGet())) Place(*r, glm::mix(start, target, Engine::Clamp01(t)));
        co_await Engine::WaitForEndOfFrame{};
    }
    if (onComplete) onComplete();
    GetScene()->Destroy(Owner());
}

void Money::Place(Engine::RectTransform& rect, Engine::Vec2 point) {
    rect.AnchorMin = point;
    rect.AnchorMax = point;
    rect.AnchoredPosition = {0, 0};
}

Engine::Vec2 Money::RandomInDisc() const {
    // The square root of the radius spreads the points evenly over the disc, not bunched at its centre.
    auto& random = Engine::World::Current().GetRandom();
    const float radius = std::sqrt(random.Value());
    const float angle = random.Range(0.0f, 2 * 3.14159265f);
    return {radius * std::cos(angle), radius * std::sin(angle)};
}
