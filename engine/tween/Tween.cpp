#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Engine {
namespace {
// Elapsed time is a sum of float frame times: a tween of exactly N frames may fall a
// hair short of its duration, and must still end on that frame.
constexpr double c_timeTolerance = 1e-6;
}  // namespace

Tween::Tween(std::unique_ptr<ITweenTrack> track, float duration, Handle<Object> target)
    : _track(std::move(track)), _target(target), _duration(duration) {}

void Tween::SetLoops(int count, LoopType type) {
    _loops = count == 0 ? 1 : count;
    _loopType = type;
}

void Tween::SetDelay(float seconds) {
    if (_state == State::Waiting) _delayLeft = seconds > 0 ? seconds : 0;
}

void Tween::SetRelative() {
    if (_state == State::Waiting) _relative = true;
}

bool Tween::IsActive() const { return _state != State::Over && TargetAlive(); }

void Tween::Advance(float dt) {
    if (_state == State::Over) return;
    if (!TargetAlive()) return Drop();
    double run = dt > 0 ? dt : 0;
    if (_state == State::Waiting) {
        _delayLeft -= run;
        if (_delayLeft > c_timeTolerance) return;
        // The part of this frame after the delay counts as running time.
        run = std::max(0.0, -_delayLeft);
        Start();
    }
    _elapsed += run;
    const bool lastFrame = !Endless() && (_duration <= 0 || _elapsed + c_timeTolerance >= static_cast<double>(_duration) * _loops);
    if (!lastFrame) return _track->Write(PointAt(_elapsed));
    _track->Write(EndOfLoop(_duration > 0 ? _loops - 1 : 0));
    Finish();
}

void Tween::Kill(bool complete) {
    if (_state == State::Over) return;
    if (!complete || !TargetAlive()) return Drop();
    if (_state == State::Waiting) Start();
    _track->Write(EndOfLoop(Endless() ? LoopAt(_elapsed) : std::max(0, _loops - 1)));
    Finish();
}

void Tween::Start() {
    _state = State::Running;
    _track->Begin(_relative);
}

void Tween::Finish() {
    _state = State::Over;
    // Taken out before the call: the callback may start tweens or kill this one.
    std::function<void()> callback = std::exchange(_onComplete, nullptr);
    if (callback) callback();
}

void Tween::Drop() {
    _state = State::Over;
    _onComplete = nullptr;
}

long long Tween::LoopAt(double elapsed) const {
    if (_duration <= 0) return 0;
    // A frame that lands on a loop boundary belongs to the loop that ends there.
    double loops = elapsed / _duration - c_timeTolerance / _duration;
    double loop = std::ceil(loops) - 1;
    return loop <= 0 ? 0 : static_cast<long long>(std::min(loop, 1e15));
}

TweenPoint Tween::PointAt(double elapsed) const {
    const long long loop = LoopAt(elapsed);
    float t = static_cast<float>(std::clamp(elapsed / _duration - static_cast<double>(loop), 0.0, 1.0));
    if (_loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    const int cycle = _loopType == LoopType::Incremental
                          ? static_cast<int>(std::min<long long>(loop, std::numeric_limits<int>::max()))
                          : 0;
    return {cycle, t, ApplyEase(_ease, t)};
}

TweenPoint Tween::EndOfLoop(long long loop) const {
    const bool backAtStart = _loopType == LoopType::Yoyo && loop % 2 == 1;
    const int cycle = _loopType == LoopType::Incremental
                          ? static_cast<int>(std::min<long long>(loop, std::numeric_limits<int>::max()))
                          : 0;
    return backAtStart ? TweenPoint{0, 0, 0} : TweenPoint{cycle, 1, 1};
}

}  // namespace Engine
