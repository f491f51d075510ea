/*
 * Turns the touches polled each frame into down, update and up events on fingers that keep one
 * address while held. The world's input hook runs Update, which has PlanSteps compare the poll
 * with the held fingers and queue one step per finger, then delivers the queue. All finger state
 * is settled before the first event goes out, so every handler sees the whole frame's touches.
 * Steps for fingers already held come before those for new ones.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace Engine {

InputSystem::InputSystem(World& world) : _world(world) {
    world.AddHook(World::Phase::Input, [this] { Update(); });
}

void InputSystem::SetSource(std::shared_ptr<IFingerSource> source) {
    if (source == _source) return;
    _source = std::move(source);
    // The lifts wait for the next Update, so handlers get these ups through the usual delivery and
    // not from inside this call.
    _liftAll = !_fingers.empty();
}

void InputSystem::SetScreenSize(Vec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0) {
        Log::Error("InputSystem.SetScreenSize: the screen must have a positive size");
        return;
    }
    _screenSize = pixels;
}

float InputSystem::ScalingFactor() const {
    // An override wins over the screen width. Without one, 10 units per width on a 1000 pixel
    // screen gives 0.01, so a 100 pixel drag measures 1 unit.
    return _scalingOverride ? *_scalingOverride : _unitsPerWidth / _screenSize.x;
}

void InputSystem::SetUnitsPerScreenWidth(float units) {
    // Written as a negated comparison so that NaN is rejected as well.
    if (!(units > 0) || !std::isfinite(units)) {
        Log::Error("InputSystem.SetUnitsPerScreenWidth: a drag must measure a positive, finite amount");
        return;
    }
    _unitsPerWidth = units;
}

void InputSystem::SetScalingFactor(float factor) { _scalingOverride = factor; }

std::vector<Finger*> InputSystem::Fingers() const {
    std::vector<Finger*> held;
    held.reserve(_fingers.size());
    for (auto& finger : _fingers) held.push_back(finger.get());
    return held;
}

void InputSystem::Update() {
    PlanSteps();
    // Steps hold raw pointers: every finger in them stays owned (held or lifting)
    // until the last delivery of this frame has returned.
    std::vector<Step> steps = std::move(_steps);
    for (const Step& step : steps) Deliver(step);
    // Frees the lifted fingers, so an address kept after its up event is invalid from here on.
    _lifting.clear();
    steps.clear();
    _steps = std::move(steps);  // keeps the capacity for the next frame
}

void InputSystem::PlanSteps() {
    _touches.clear();
    if (_source) _source->Poll(_world.GetClock().FrameCount, _touches);
    if (_liftAll) {
        // The held fingers belonged to the source that was replaced.
        for (auto& finger : _fingers) _steps.push_back({finger.get(), Change::Up});
        for (auto& finger : _fingers) _lifting.push_back(std::move(finger));
        _fingers.clear();
        _liftAll = false;
    }

    auto touching = [this](int id) {
        return std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.Id == id; });
    };
    for (auto& finger : _fingers) {
        auto touch = touching(finger->Index);
        if (touch == _touches.end()) {
            // The step takes the raw pointer before the move below leaves a null slot. The slot
            // stays until the loop is done, because erasing it here would invalidate the
            // iteration.
            _steps.push_back({finger.get(), Change::Up});
            _lifting.push_back(std::move(finger));
            continue;
        }
        Move(*finger, touch->Position);
        _steps.push_back({finger.get(), Change::Held});
    }
    std::erase(_fingers, nullptr);

    for (const Touch& touch : _touches) {
        bool known = std::any_of(_fingers.begin(), _fingers.end(),
                                 [&](const std::unique_ptr<Finger>& f) { return f->Index == touch.Id; });
        if (known) continue;  // held, or a duplicate id in one poll (the first one counts)
        _steps.push_back({&Create(touch), Change::Down});
    }
}

void InputSystem::Move(Finger& finger, Vec2 position) const {
    finger.LastScreenPosition = finger.ScreenPosition;
    finger.ScreenPosition = position;
    finger.ScreenDelta = position - finger.LastScreenPosition;
    finger.ScaledDelta = finger.ScreenDelta * ScalingFactor();
    finger.Age += _world.GetClock().UnscaledDeltaTime;
    finger.IsDownThisFrame = false;
}

Finger& InputSystem::Create(const Touch& touch) {
    auto finger = std::make_unique<Finger>();
    finger->Index = touch.Id;
    finger->ScreenPosition = finger->LastScreenPosition = finger->StartScreenPosition = touch.Position;
    finger->IsDownThisFrame = true;
    Finger& created = *finger;
    _fingers.push_back(std::move(finger));
    return created;
}

void InputSystem::Deliver(const Step& step) {
    Finger& finger = *step.Target;
    switch (step.What) {
        case Change::Down:
            // A new finger gets its first update in the same frame as its down, after both down
            // streams have run.
            _beforeDown.OnNext(finger);
            _down.OnNext(finger);
            _update.OnNext(finger);
            break;
        case Change::Held:
            _update.OnNext(finger);
            break;
        case Change::Up:
            _up.OnNext(finger);
            break;
    }
}

}  // namespace Engine
