/*
 * Apply samples the path, writes the owner's transform and records the inputs used; Update
 * compares those with the present ones and reapplies on a difference.
 */
#include "engine/spline/SplinePositioner.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Engine {

void SplinePositioner::Fields(FieldList& f) {
    f.Add("Spline", &SplinePositioner::Spline);
    f.Add("Position", &SplinePositioner::Position);
    f.Add("MotionOffset", &SplinePositioner::MotionOffset);
}

void SplinePositioner::Apply() {
    const Engine::Spline* spline = Spline.TryGet();
    if (!spline) return;
    _result = spline->Evaluate(std::clamp(Position, 0.0, 1.0));
    GetTransform().SetPositionAndRotation(_result.Offset(MotionOffset), _result.Rotation());
    // Two splines can have equal revision numbers, so the id is kept too.
    _appliedSpline = spline->Id();
    _appliedRevision = spline->Revision();
    // Stored unclamped, as Update compares it: 1.5 kept as 1 would differ every frame.
    _appliedPosition = Position;
    _appliedOffset = MotionOffset;
}

void SplinePositioner::Update() {
    const Engine::Spline* spline = Spline.TryGet();
    if (!spline) return;
    const bool same = spline->Id() == _appliedSpline && spline->Revision() == _appliedRevision &&
                      Position == _appliedPosition && MotionOffset == _appliedOffset;
    if (!same) Apply();
}

}  // namespace Engine
