#pragma once
// The small library of moves that the animators' clips and resting states show:
// a squash as the gem sets off and as it stops, a bob while it runs, a pop on
// every gain, a pop and a turn for the glow gate's station, a slow pulse of the
// bonus stand. Each is a curve of time
// giving an offset, a scale and a turn of the animated object's look. They are
// looks only: the renderer applies them to what it draws, never to a transform.

#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {

class Animator;

/// A change of an object's drawn pose, in its own space.
struct LookPose {
    Vec3 Offset{0};     ///< world units
    Vec3 Scale{1};
    Vec3 Turn{0};       ///< Euler angles in degrees
    /// The pose as a matrix in the object's space.
    Mat4 Matrix() const;
};

namespace ClipCurves {

/// The pose of clip `name` at `time` seconds of its `duration`, or nothing for a clip with no curve.
std::optional<LookPose> OfClip(std::string_view name, float time, float duration);
/// The pose of resting state `name` at `time` seconds of the world (these loop), or nothing.
std::optional<LookPose> OfState(std::string_view name, double time);
/// What `animator` shows now: its playing clip's curve, else its state's, else nothing.
std::optional<LookPose> OfAnimator(const Animator& animator, double worldTime);

}  // namespace ClipCurves
}  // namespace Engine
