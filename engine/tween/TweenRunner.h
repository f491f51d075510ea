#pragma once
// The system of a world that owns its tweens and advances them in the Tweens phase
// by the scaled frame time.
//
// When a tween takes its first step: a tween counts its time from the frame it is
// made in, as a timer counts from the frame's time. Made during frame N (in any
// phase, from a completion callback too) or between frames N and N+1, it takes its
// first step in frame N+1; so a tween of d seconds completes in the frame where d
// seconds of game time have passed since frame N, and a tween started by another's
// completion carries on without losing or gaining a frame.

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
    /// A tween and the frame it was made in, which it takes no step of.
    struct Entry {
        std::shared_ptr<Tween> Of;
        long MadeIn = 0;
    };

    void Tick();

    World& _world;
    std::vector<Entry> _tweens;
    bool _ticking = false;
};

}  // namespace Engine
