/*
 * Each frame Prepare turns the enabled animators' poses into world-space changes, and Moves and
 * Apply then look for them on an object and its ancestors, so both answer from the last Prepare.
 */
#include "engine/render/AnimatedLooks.h"

#include "engine/fx/Animator.h"
#include "engine/render/ClipCurves.h"

namespace Engine {

void AnimatedLooks::Prepare(std::span<const Animator* const> animators, double worldTime) {
    _moved.clear();
    for (const Animator* animator : animators) {
        if (!animator->Enabled()) continue;
        const auto pose = ClipCurves::OfAnimator(*animator, worldTime);
        if (!pose) continue;
        const Mat4& toWorld = animator->Owner().GetTransform().LocalToWorld();
        // Read right to left: a world point enters the owner's space, takes the pose there and
        // returns, so Apply can put the change in front of a world matrix.
        _moved.push_back({&animator->Owner(), toWorld * pose->Matrix() * glm::inverse(toWorld)});
    }
}

bool AnimatedLooks::Moves(const GameObject& object) const {
    if (_moved.empty()) return false;
    for (const GameObject* o = &object; o; o = o->Parent())
        for (const Moved& m : _moved)
            if (m.Object == o) return true;
    return false;
}

Mat4 AnimatedLooks::Apply(const GameObject& object, const Mat4& model) const {
    if (_moved.empty()) return model;
    Mat4 out = model;
    for (const GameObject* o = &object; o; o = o->Parent())
        for (const Moved& m : _moved)
            if (m.Object == o) out = m.Change * out;
    return out;
}

}  // namespace Engine
