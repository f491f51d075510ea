#include "engine/fx/CameraBrain.h"

#include "engine/frame/World.h"
#include "engine/fx/CameraRegistry.h"
#include "engine/fx/ImpulseListener.h"

namespace Engine {
namespace {

// Smooth start and end, so a blend neither jumps off nor lands with a jolt.
float EaseInOut(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}

}  // namespace

void CameraBrain::Fields(FieldList& f) { f.Add("BlendTime", &CameraBrain::BlendTime); }

void CameraBrain::LateUpdate() {
    if (!_hasPose) {
        _pose = {GetTransform().Position(), GetTransform().Rotation(), _pose.FieldOfView};
        _hasPose = true;
    }
    VirtualCamera* next = World::Current().Get<CameraRegistry>().Highest();
    if (next != _active.TryGet()) SwitchTo(next);
    if (VirtualCamera* camera = _active.TryGet()) {
        CameraPose target = camera->UpdatePose();
        _pose = _blending ? Blend(target) : target;
    }
    Vec3 shake(0, 0, 0);
    if (auto* listener = GetComponent<ImpulseListener>(); listener && listener->IsActiveAndEnabled())
        shake = listener->Offset();
    GetTransform().SetPositionAndRotation(_pose.Position + shake, _pose.Rotation);
}

// The first camera ever shown, and any switch without a blend time, cut. A blend
// starts from what is on screen now, so switching again mid-blend does not jump.
void CameraBrain::SwitchTo(VirtualCamera* next) {
    _active.Reset(next);
    _blending = next && _hadCamera && BlendTime > 0;
    _blendFrom = _pose;
    _blendElapsed = 0;
    if (next) _hadCamera = true;
}

CameraPose CameraBrain::Blend(const CameraPose& target) {
    _blendElapsed += Time::DeltaTime();
    if (_blendElapsed >= BlendTime) {
        _blending = false;
        return target;
    }
    float k = EaseInOut(_blendElapsed / BlendTime);
    return {glm::mix(_blendFrom.Position, target.Position, k), glm::slerp(_blendFrom.Rotation, target.Rotation, k),
            _blendFrom.FieldOfView + (target.FieldOfView - _blendFrom.FieldOfView) * k};
}

}  // namespace Engine
