#pragma once
// Carries its owner along a spline at a set speed: each frame it moves the
// latest sample on by FollowSpeed x scaled frame time and puts the owner there,
// shifted by the motion offset and facing along the path. Switching the
// component off stops it where it is; the runner's controller steers by writing
// the offset and starts or stops it through the speed.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/reactive/Subject.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineSample.h"

namespace Engine {

class SplineFollower final : public Component {
public:
    Handle<Engine::Spline> Spline;  ///< the path followed; nothing moves without one
    float FollowSpeed = 1;          ///< world units per second along the path; 0 stops, below 0 goes back
    Vec2 MotionOffset{0, 0};        ///< world units from the centre line: x along the sample's right, y along its up
    double StartPercent = 0;        ///< where the first frame puts the owner, 0..1

    /// Once per arrival at the end of an open path, with the percent reached (1); the
    /// follower stays there. Going back to the start stops it without a message.
    Subject<double> OnEndReached;

    static void Fields(FieldList& f);

    /// The latest sample: where the owner was put, before the offset.
    const SplineSample& Result() const { return _result; }
    /// The percent of the latest sample, 0..1.
    double LatestSamplePercent() const { return _result.Percent; }
    /// True from the arrival at the end until the follower is sent elsewhere.
    bool EndReached() const { return _ended; }
    /// Jumps to a percent and puts the owner there now; a later arrival at the end is announced again.
    void SetPercent(double percent);

    /// Takes StartPercent (unless SetPercent came first) and puts the owner there.
    void Start() override;
    /// Moves on by FollowSpeed x scaled frame time and puts the owner at the new sample.
    void Update() override;

private:
    void Place(double percent);

    SplineSample _result;
    bool _percentSet = false;
    bool _ended = false;
};

}  // namespace Engine
