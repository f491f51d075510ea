/*
 * Each call locks the weak link and passes the request to the tween, or does nothing if the tween
 * is gone. Setters return this same handle so that calls can be chained.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/Tween.h"

namespace Engine {

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto tween = _tween.lock()) tween->SetEase(ease);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (auto tween = _tween.lock()) tween->SetLoops(count, type);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto tween = _tween.lock()) tween->SetDelay(seconds);
    return *this;
}

TweenHandle& TweenHandle::SetRelative() {
    if (auto tween = _tween.lock()) tween->SetRelative();
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    // An ended tween stays reachable until its runner drops it. A callback stored then would never
    // run, yet would keep its captures alive.
    if (auto tween = _tween.lock(); tween && !tween->IsOver()) tween->OnComplete(std::move(callback));
    return *this;
}

void TweenHandle::Kill(bool complete) {
    // The locked pointer keeps the tween alive while its completion callback runs.
    if (auto tween = _tween.lock()) tween->Kill(complete);
}

bool TweenHandle::IsActive() const {
    auto tween = _tween.lock();
    return tween && tween->IsActive();
}

float TweenHandle::Elapsed() const {
    auto tween = _tween.lock();
    return tween ? tween->Elapsed() : 0.0f;
}

}  // namespace Engine
