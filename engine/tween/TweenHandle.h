#pragma once
// The receipt of a tween: fluent settings and control. Cheap to copy; it holds a
// weak link, so every call is harmless once the tween ended, was killed, lost its
// target or its world is gone (settings then do nothing, queries read "over").

#include <functional>
#include <memory>
#include <utility>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace Engine {

class Tween;

class TweenHandle {
public:
    /// An empty handle, as for a tween that already ended.
    TweenHandle() = default;
    /// A handle watching `tween`.
    explicit TweenHandle(std::weak_ptr<Tween> tween) : _tween(std::move(tween)) {}

    /// The curve from time to value progress (default OutQuad). Punches ignore it; a jump eases its travel only.
    TweenHandle& SetEase(Ease ease);
    /// Plays `count` loops (-1: endless) of kind `type`.
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    /// Waits `seconds` of scaled time before the tween starts (and reads its start value).
    TweenHandle& SetDelay(float seconds);
    /// Takes the end value as an offset from the start value.
    TweenHandle& SetRelative();
    /// Called once, when the last loop ends; never for a tween killed without completing or whose target died.
    TweenHandle& OnComplete(std::function<void()> callback);
    /// Stops the tween where it is; with `complete`, jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    /// True while the tween waits or runs and its target is alive.
    bool IsActive() const;
    /// Seconds the tween has run since its delay ended (0 once it is gone).
    float Elapsed() const;

private:
    std::weak_ptr<Tween> _tween;
};

}  // namespace Engine
