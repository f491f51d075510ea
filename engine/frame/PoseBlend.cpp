/*
 * Records local poses around a step and poses transforms between them. Remember stores the poses,
 * Settle keeps the entries that changed, Apply writes a blend and Restore writes the stepped poses
 * back. While _applied is set, the transforms may hold blended poses.
 */
#include "engine/frame/PoseBlend.h"

#include "engine/core/GameObject.h"

namespace Engine {

namespace {

ObjectId IdOf(const GameObject* object) { return object ? object->Id() : ObjectId{}; }

}  // namespace

void PoseBlend::Remember(const Scene& scene) {
    // Must come before Visit, or blended poses would be recorded as the simulation's.
    Restore();
    _entries.clear();
    _moved = 0;
    for (auto& root : scene.Roots()) Visit(*root);
}

void PoseBlend::Visit(GameObject& object) {
    if (!object.ActiveInHierarchy()) return;
    Transform& t = object.GetTransform();
    const Transform::LocalPose pose = t.GetLocalPose();
    _entries.push_back({object.Id(), &t, IdOf(object.Parent()), pose, pose});
    for (auto& child : object.Children()) Visit(*child);
}

bool PoseBlend::StillThere(const Entry& entry) {
    // The id is looked up first because entry.Pose is valid only while the object lives.
    const Object* found = Object::Find(entry.Source);
    if (!found) return false;
    const GameObject& object = entry.Pose->Owner();
    return object.ActiveInHierarchy() && IdOf(object.Parent()) == entry.Parent;
}

void PoseBlend::Settle() {
    _moved = 0;
    for (Entry& entry : _entries) {
        if (!StillThere(entry)) continue;
        entry.After = entry.Pose->GetLocalPose();
        if (entry.After == entry.Before) continue;
        // Compacts in place: if entries 1 and 3 of four moved, they land in slots 0 and 1.
        _entries[_moved++] = entry;
    }
    _entries.resize(_moved);
}

void PoseBlend::Clear() {
    Restore();
    _entries.clear();
    _moved = 0;
}

void PoseBlend::Apply(float share) {
    // Entries that StillThere now rejects would otherwise keep their last blended pose.
    Restore();
    share = Clamp01(share);
    for (const Entry& entry : _entries) {
        if (!StillThere(entry)) continue;
        const Transform::LocalPose& a = entry.Before;
        const Transform::LocalPose& b = entry.After;
        entry.Pose->SetLocalPose({glm::mix(a.Position, b.Position, share),
                                  glm::normalize(glm::slerp(a.Rotation, b.Rotation, share)),
                                  glm::mix(a.Scale, b.Scale, share)});
    }
    _applied = true;
}

void PoseBlend::Restore() {
    if (!_applied) return;
    _applied = false;
    // Checks only for life, so deactivated or reparented objects get their pose back too.
    for (const Entry& entry : _entries)
        if (Object::IsAlive(entry.Source)) entry.Pose->SetLocalPose(entry.After);
}

}  // namespace Engine
