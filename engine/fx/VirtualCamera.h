#pragma once
// A place the main camera can look from. Several may be switched on at once; the
// CameraBrain on the main camera shows the one of highest priority.
//
// A follow camera either keeps FollowOffset from its target in world axes, or,
// with FollowHeading, rides behind the target in the frame of its heading (the
// target's forward, levelled): on a curving track it stays behind the runner. In
// that frame it can trail the target softly (Damping, per axis), turn after it
// (TurnDamping) and roll a little into the turn while its heading trails (Lean).
// The damping is exponential in scaled frame time, so any frame rate lands on the
// same path. A camera that was not shown on the frame before takes its pose at
// once instead of swooping in from where it was left.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace Engine {

/// Where a camera is and how wide it sees.
struct CameraPose {
    Vec3 Position{0, 0, 0};     ///< world units
    Quat Rotation = c_identity;
    float FieldOfView = 60;     ///< vertical, degrees
};

class VirtualCamera final : public Component {
public:
    /// The most a leaning camera rolls, degrees.
    static constexpr float c_maxLean = 8;

    int Priority = 10;                 ///< the brain shows the live camera with the highest one
    Handle<GameObject> Follow;         ///< when set, the camera keeps FollowOffset from it
    Handle<GameObject> LookAt;         ///< when set, the camera turns to face it
    Vec3 FollowOffset{0, 0, -10};      ///< world units from Follow's position (in its heading's axes with FollowHeading)
    float FieldOfView = 60;            ///< vertical, degrees
    bool FollowHeading = false;        ///< offset, damping and view turn with Follow's levelled forward
    float Pitch = 0;                   ///< with FollowHeading and no LookAt: degrees the view looks down from the heading
    Vec3 Damping{0, 0, 0};             ///< with FollowHeading: seconds to close 63 % of a gap across, up and along; 0 is rigid
    float TurnDamping = 0;             ///< with FollowHeading: seconds to close 63 % of a turn; 0 turns at once
    float Lean = 0;                    ///< with FollowHeading: degrees of roll into a turn per degree the heading trails

    static void Fields(FieldList& f);

    /// Moves to Follow and turns to LookAt (either may be unset or gone), then returns the pose.
    CameraPose UpdatePose();
    /// The pose as the transform holds it now.
    CameraPose Pose() const;
    /// The heading the camera rides in now, degrees about world up (0 looks along +Z).
    float Heading() const { return _heading; }

    /// Joins the cameras the brain chooses from, as the most recently enabled one.
    void OnEnable() override;
    void OnDisable() override;

private:
    void FollowInHeading(const Transform& target);

    float _heading = 0;
    long _updatedFrame = -1;  ///< the frame of the latest heading follow, so that a gap in them snaps
};

}  // namespace Engine
