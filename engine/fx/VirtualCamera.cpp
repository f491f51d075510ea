#include "engine/fx/VirtualCamera.h"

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

}  // namespace

void VirtualCamera::Fields(FieldList& f) {
    f.Add("Priority", &VirtualCamera::Priority);
    f.Add("Follow", &VirtualCamera::Follow);
    f.Add("LookAt", &VirtualCamera::LookAt);
    f.Add("FollowOffset", &VirtualCamera::FollowOffset);
    f.Add("FieldOfView", &VirtualCamera::FieldOfView);
}

CameraPose VirtualCamera::UpdatePose() {
    Transform& t = GetTransform();
    if (GameObject* follow = Follow.TryGet()) t.SetPosition(follow->GetTransform().Position() + FollowOffset);
    if (GameObject* target = LookAt.TryGet()) {
        Vec3 toTarget = target->GetTransform().Position() - t.Position();
        if (glm::dot(toTarget, toTarget) > 1e-10f) t.SetRotation(LookRotation(toTarget));
    }
    return Pose();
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
