#pragma once
// Sits on the main camera and shows the scene through one virtual camera: the
// enabled, active one of highest priority. A switch cuts, or eases over BlendTime;
// an ImpulseListener on the same object adds its shake on top.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/fx/VirtualCamera.h"

namespace Engine {

class CameraBrain final : public Component {
public:
    float BlendTime = 0;  ///< seconds of scaled time to ease from one camera to the next; 0 cuts

    static void Fields(FieldList& f);

    /// The camera shown now (the one blended towards during a blend), or null.
    VirtualCamera* ActiveCamera() const { return _active.TryGet(); }
    bool IsBlending() const { return _blending; }
    /// The pose the brain shows, before shake.
    const CameraPose& Pose() const { return _pose; }
    /// The field of view the brain shows, in degrees.
    float FieldOfView() const { return _pose.FieldOfView; }

    /// Picks the camera, advances a blend, and writes the pose plus shake into this
    /// object's transform. Late, so that cameras follow targets that moved this frame.
    void LateUpdate() override;

private:
    void SwitchTo(VirtualCamera* next);
    CameraPose Blend(const CameraPose& target);

    Handle<VirtualCamera> _active;
    CameraPose _pose;       ///< shown pose without shake
    CameraPose _blendFrom;  ///< the pose shown when the current blend began
    float _blendElapsed = 0;
    bool _blending = false;
    bool _hasPose = false;  ///< false until the first late step read this object's own pose
    bool _hadCamera = false;
};

}  // namespace Engine
