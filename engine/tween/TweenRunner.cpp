#include "engine/tween/TweenRunner.h"

#include <algorithm>

namespace Engine {

TweenRunner::TweenRunner(World& world) : _world(world) {
    world.AddHook(World::Phase::Tweens, [this] { Tick(); });
}

TweenHandle TweenRunner::Add(std::unique_ptr<Tween> tween) {
    std::shared_ptr<Tween> shared = std::move(tween);
    _tweens.push_back({shared, _world.GetClock().FrameCount});
    return TweenHandle(shared);
}

int TweenRunner::Kill(ObjectId target, bool complete) {
    int killed = 0;
    // By index, holding each: completion callbacks may add or kill tweens.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<Tween> tween = _tweens[i].Of;
        if (tween->TargetId() != target || !tween->IsActive()) continue;
        tween->Kill(complete);
        ++killed;
    }
    return killed;
}

size_t TweenRunner::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const Entry& e) { return e.Of->IsActive(); }));
}

void TweenRunner::Tick() {
    if (_ticking) return;
    _ticking = true;
    const float dt = _world.GetClock().DeltaTime;
    const long frame = _world.GetClock().FrameCount;
    // By index, holding each: completion callbacks may add tweens, which are made in this frame.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        if (_tweens[i].MadeIn == frame) continue;
        std::shared_ptr<Tween> tween = _tweens[i].Of;
        tween->Advance(dt);
    }
    _ticking = false;
    std::erase_if(_tweens, [](const Entry& e) { return e.Of->IsOver(); });
}

}  // namespace Engine
