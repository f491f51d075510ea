/*
 * The list here owns the tweens, while handles hold only weak links. Tick advances them and then
 * sweeps out those that are over; Kill leaves the ones it ends in the list for that sweep, so
 * indexes stay valid in a running loop.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>

namespace Engine {

TweenRunner::TweenRunner(World& world) : _world(world) {
    world.AddHook(World::Phase::Tweens, [this] { Tick(); });
}

TweenHandle TweenRunner::Add(std::unique_ptr<Tween> tween) {
    std::shared_ptr<Tween> shared = std::move(tween);
    _tweens.push_back(shared);
    return TweenHandle(shared);
}

int TweenRunner::Kill(ObjectId target, bool complete) {
    int killed = 0;
    // By index, holding each: completion callbacks may add or kill tweens.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<Tween> tween = _tweens[i];
        if (tween->TargetId() != target || !tween->IsActive()) continue;
        tween->Kill(complete);
        ++killed;
    }
    return killed;
}

size_t TweenRunner::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& tween) { return tween->IsActive(); }));
}

void TweenRunner::Tick() {
    // If a callback leads back here, the nested call must not erase entries under the outer loop.
    if (_ticking) return;
    _ticking = true;
    const float dt = _world.GetClock().DeltaTime;
    const size_t count = _tweens.size();  // those added from here on wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        // A copy, not a reference: a callback may add a tween and make the vector reallocate.
        std::shared_ptr<Tween> tween = _tweens[i];
        tween->Advance(dt);
    }
    _ticking = false;
    std::erase_if(_tweens, [](const auto& tween) { return tween->IsOver(); });
}

}  // namespace Engine
