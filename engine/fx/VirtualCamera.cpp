#include "engine/fx/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/frame/World.h"
#include "engine/fx/CameraRegistry.h"

namespace Engine {
namespace {

// A rotation whose forward (+Z) is `direction` with +Y kept up where it can be;
// looking straight up or down falls back to +Z as the up hint.
Quat LookRotation(const Vec3& direction) {
    Vec3 forward = glm::normalize(direction);
    Vec3 up(0, 1, 0);
    if (std::abs(glm::dot(forward, up)) > 0.9999f) up = Vec3(0, 0, 1);
    return glm::quatLookAtLH(forward, up);
}

/// The share of a gap that exponential damping of time constant `seconds` closes
/// in `dt`: the same path whether a second is taken in 30 steps or in 120.
float Closing(float dt, float seconds) { return seconds > 0 ? 1 - std::exp(-dt / seconds) : 1; }

/// An angle in degrees brought into (-180, 180].
float Wrap180(float degrees) {
    float w = std::fmod(degrees + 180.0f, 360.0f);
    if (w < 0) w += 360.0f;
    return w - 180.0f;
}

/// Degrees about world up of a direction levelled onto the ground; `fallback` for one straight up or down.
float YawOf(const Vec3& forward, float fallback) {
    if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return fallback;
    return std::atan2(forward.x, forward.z) * c_radToDeg;
}

}  // namespace

void VirtualCamera::Fields(FieldList& f) {
    f.Add("Priority", &VirtualCamera::Priority);
    f.Add("Follow", &VirtualCamera::Follow);
    f.Add("LookAt", &VirtualCamera::LookAt);
    f.Add("FollowOffset", &VirtualCamera::FollowOffset);
    f.Add("FieldOfView", &VirtualCamera::FieldOfView);
    f.Add("FollowHeading", &VirtualCamera::FollowHeading);
    f.Add("Pitch", &VirtualCamera::Pitch);
    f.Add("Damping", &VirtualCamera::Damping);
    f.Add("TurnDamping", &VirtualCamera::TurnDamping);
    f.Add("Lean", &VirtualCamera::Lean);
}

CameraPose VirtualCamera::UpdatePose() {
    Transform& t = GetTransform();
    if (GameObject* follow = Follow.TryGet()) {
        if (FollowHeading) FollowInHeading(follow->GetTransform());
        else t.SetPosition(follow->GetTransform().Position() + FollowOffset);
    }
    if (GameObject* target = LookAt.TryGet()) {
        Vec3 toTarget = target->GetTransform().Position() - t.Position();
        if (glm::dot(toTarget, toTarget) > 1e-10f) t.SetRotation(LookRotation(toTarget));
    }
    return Pose();
}

void VirtualCamera::FollowInHeading(const Transform& target) {
    Transform& t = GetTransform();
    const float dt = Time::DeltaTime();
    const float targetHeading = YawOf(target.Forward(), _heading);
    // Shown on the frame before: ease on from there; otherwise take the pose at once.
    const bool easing = _updatedFrame >= 0 && _updatedFrame + 1 == Time::FrameCount();
    _updatedFrame = Time::FrameCount();
    if (easing) _heading = Wrap180(_heading + Wrap180(targetHeading - _heading) * Closing(dt, TurnDamping));
    else _heading = targetHeading;

    const Quat heading = glm::angleAxis(_heading * c_degToRad, Vec3(0, 1, 0));
    const Vec3 wanted = target.Position() + heading * FollowOffset;
    Vec3 position = wanted;
    if (easing) {
        // The gap in the heading's axes, each closed at its own rate.
        const Vec3 gap = glm::inverse(heading) * (wanted - t.Position());
        const Vec3 closed{gap.x * Closing(dt, Damping.x), gap.y * Closing(dt, Damping.y),
                          gap.z * Closing(dt, Damping.z)};
        position = t.Position() + heading * closed;
    }
    // While the heading trails a right turn, the right side dips: the view banks into the bend.
    const float trail = Wrap180(targetHeading - _heading);
    const float roll = std::clamp(-Lean * trail, -c_maxLean, c_maxLean);
    t.SetPositionAndRotation(position, Euler({Pitch, _heading, roll}));
}

CameraPose VirtualCamera::Pose() const {
    const Transform& t = GetTransform();
    return {t.Position(), t.Rotation(), FieldOfView};
}

// Cameras outside a running world (a bare scene in a tool) have no brain to serve.
void VirtualCamera::OnEnable() {
    if (World::HasCurrent()) World::Current().Get<CameraRegistry>().Add(*this);
}

void VirtualCamera::OnDisable() {
    if (World::HasCurrent()) World::Current().Get<CameraRegistry>().Remove(*this);
}

}  // namespace Engine
