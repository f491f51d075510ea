/*
 * Update turns speed and frame time into a new percent, and Place samples the path there and
 * writes the owner's transform. _result carries the percent between frames. _ended holds it still
 * after an arrival until SetPercent clears it.
 */
#include "engine/spline/SplineFollower.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/frame/World.h"

namespace Engine {

void SplineFollower::Fields(FieldList& f) {
    f.Add("Spline", &SplineFollower::Spline);
    f.Add("FollowSpeed", &SplineFollower::FollowSpeed);
    f.Add("MotionOffset", &SplineFollower::MotionOffset);
    f.Add("StartPercent", &SplineFollower::StartPercent);
}

void SplineFollower::SetPercent(double percent) {
    _percentSet = true;
    _ended = false;
    Place(std::clamp(percent, 0.0, 1.0));
}

void SplineFollower::Start() {
    if (!_percentSet) Place(std::clamp(StartPercent, 0.0, 1.0));
}

void SplineFollower::Update() {
    const Engine::Spline* spline = Spline.TryGet();
    if (!spline) return;
    double percent = _result.Percent;
    // At speed 5, a 0.1 s frame on a path 50 units long adds 0.01.
    if (!_ended && FollowSpeed != 0) percent = spline->Travel(percent, static_cast<double>(FollowSpeed) * Time::DeltaTime());
    Place(percent);
    // Only a path with two ends has an end; a loop wraps and goes round for ever.
    const bool arrived = !_ended && FollowSpeed > 0 && percent >= 1.0 && spline->Length() > 0 && !spline->Loops();
    if (!arrived) return;
    // Set before the message, so a subscriber that calls SetPercent to start over keeps its
    // cleared flag.
    _ended = true;
    OnEndReached.OnNext(percent);
}

void SplineFollower::Place(double percent) {
    const Engine::Spline* spline = Spline.TryGet();
    if (!spline) {
        // Kept so that a spline assigned later is entered at this percent.
        _result.Percent = percent;
        return;
    }
    _result = spline->Evaluate(percent);
    GetTransform().SetPositionAndRotation(_result.Offset(MotionOffset), _result.Rotation());
}

}  // namespace Engine
