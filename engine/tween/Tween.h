#pragma once
// One running tween: the timing of a change (delay, duration, loops, ease) and the
// track that reads and writes the value. The runner advances it each frame:
//     elapsed += dt;  t = clamp(elapsed / duration);  value = start + (end - start) * ease(t)
// with the start value read when the tween starts to run (after its delay). The
// frame that reaches the end writes exactly the end value, then calls OnComplete.
// A tween whose target is destroyed stops quietly: no write, no callback.

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/ITweenTrack.h"
#include "engine/tween/LoopType.h"

namespace Engine {

class Tween {
public:
    /// A tween of `track` over `duration` seconds of scaled time; it stops once
    /// `target` is gone (an empty handle: it has no target and always runs).
    Tween(std::unique_ptr<ITweenTrack> track, float duration, Handle<Object> target);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    /// The curve from time to value progress (default OutQuad).
    void SetEase(Ease ease) { _ease = ease; }
    /// Plays `count` loops (negative: endless; 0 counts as 1) of kind `type`.
    void SetLoops(int count, LoopType type);
    /// Waits this many seconds before starting; only before the tween started to run.
    void SetDelay(float seconds);
    /// Takes the end value as an offset from the start; only before the tween started to run.
    void SetRelative();
    /// Called once, when the last loop ends or on Kill(true); never if killed or its target died.
    void OnComplete(std::function<void()> callback) { _onComplete = std::move(callback); }

    /// One frame of `dt` scaled seconds: the delay first, then the tween.
    void Advance(float dt);
    /// Stops the tween; with `complete`, first writes its end value and calls OnComplete.
    void Kill(bool complete);

    /// Not yet over, and its target (if it has one) alive.
    bool IsActive() const;
    /// True once it completed or was killed (or noticed its target died).
    bool IsOver() const { return _state == State::Over; }
    /// Seconds it has run since its delay ended, across loops.
    float Elapsed() const { return static_cast<float>(_elapsed); }
    /// The object it tweens or belongs to (null id for none).
    ObjectId TargetId() const { return _target.Id(); }

private:
    enum class State { Waiting, Running, Over };

    bool TargetAlive() const { return _target.IsEmpty() || _target.TryGet(); }
    bool Endless() const { return _loops < 0 && _duration > 0; }
    TweenPoint PointAt(double elapsed) const;
    TweenPoint EndOfLoop(long long loop) const;
    long long LoopAt(double elapsed) const;
    void Start();
    void Finish();
    void Drop();

    std::unique_ptr<ITweenTrack> _track;
    Handle<Object> _target;
    std::function<void()> _onComplete;
    float _duration;  ///< seconds per loop
    Ease _ease = Ease::OutQuad;
    LoopType _loopType = LoopType::Restart;
    int _loops = 1;
    double _delayLeft = 0;  ///< seconds
    double _elapsed = 0;    ///< seconds since the delay ended
    bool _relative = false;
    State _state = State::Waiting;
};

}  // namespace Engine
