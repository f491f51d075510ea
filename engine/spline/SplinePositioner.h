#pragma once
// Puts its owner at a fixed share of a spline, shifted sideways: how a level
// lays its gates and pickups along the track. Gates read the sideways offset
// back to know their lane.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineSample.h"

namespace Engine {

class SplinePositioner final : public Component {
public:
    Handle<Engine::Spline> Spline;  ///< the path placed on; nothing moves without one
    double Position = 0;            ///< share of the path's length, 0..1
    Vec2 MotionOffset{0, 0};        ///< world units from the centre line: x along the sample's right, y along its up

    static void Fields(FieldList& f);

    /// The sample the owner was last put at, before the offset.
    const SplineSample& Result() const { return _result; }
    /// Puts the owner at Position with the offset now, facing along the path.
    void Apply();

    /// Places the owner as soon as it exists, so the rest of the level sees it in its lane.
    void Awake() override { Apply(); }
    void Start() override { Apply(); }
    /// Places the owner again when a field or the path changed since the last time.
    void Update() override;

private:
    SplineSample _result;
    ObjectId _appliedSpline;
    uint64_t _appliedRevision = 0;
    double _appliedPosition = -1;
    Vec2 _appliedOffset{0, 0};
};

}  // namespace Engine
