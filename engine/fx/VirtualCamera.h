#pragma once
// A place the main camera can look from. Several may be switched on at once; the
// CameraBrain on the main camera shows the one of highest priority.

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
    int Priority = 10;                 ///< the brain shows the live camera with the highest one
    Handle<GameObject> Follow;         ///< when set, the camera keeps FollowOffset from it
    Handle<GameObject> LookAt;         ///< when set, the camera turns to face it
    Vec3 FollowOffset{0, 0, -10};      ///< world units from Follow's position
    float FieldOfView = 60;            ///< vertical, degrees

    static void Fields(FieldList& f);

    /// Moves to Follow and turns to LookAt (either may be unset or gone), then returns the pose.
    CameraPose UpdatePose();
    /// The pose as the transform holds it now.
    CameraPose Pose() const;

    /// Joins the cameras the brain chooses from, as the most recently enabled one.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
