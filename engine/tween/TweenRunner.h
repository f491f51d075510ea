#pragma once
// The system of a world that owns its tweens and advances them in the Tweens phase
// by the scaled frame time. A tween added during that phase first advances in the
// next frame's; one added earlier in a frame advances in that frame's.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/frame/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace Engine {

class TweenRunner final : public ISystem {
public:
    /// Hooks the runner into `world`'s Tweens phase.
    explicit TweenRunner(World& world);
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    /// Takes a new tween and hands back its handle.
    TweenHandle Add(std::unique_ptr<Tween> tween);
    /// Stops every active tween of `target` (completing them if asked); returns how many.
    int Kill(ObjectId target, bool complete);
    /// Tweens waiting or running with their targets alive.
    size_t ActiveCount() const;

private:
    void Tick();

    World& _world;
    std::vector<std::shared_ptr<Tween>> _tweens;
    bool _ticking = false;
};

}  // namespace Engine
