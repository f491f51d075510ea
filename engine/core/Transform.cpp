/*
 * Keeps an object's local pose and derives its world pose on demand. Setters store local values
 * and mark the subtree dirty; the next world read goes through LocalToWorld, which brings the
 * parent up to date first and caches the result. World-space setters convert into the parent's
 * space, then use the local setters.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace Engine {
namespace {
// Shared by all transforms, so no two marks get the same stamp.
uint64_t g_changes = 0;
}

Transform* Transform::Parent() const {
    GameObject* parent = _owner->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::MarkDirty() {
    // A dirty transform's whole subtree is dirty already, so the walk stops there;
    // its stamps were taken when it became dirty, after whoever read the pose last.
    if (_dirty) return;
    _dirty = true;
    _changeStamp = ++g_changes;
    for (auto& child : _owner->Children()) child->GetTransform().MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& r) {
    _localRotation = glm::normalize(r);
    MarkDirty();
}

void Transform::SetLocalPose(const LocalPose& pose) {
    _localPosition = pose.Position;
    _localRotation = pose.Rotation;
    _localScale = pose.Scale;
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    _localScale = s;
    MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
    if (_dirty) {
        Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                     glm::scale(Mat4(1.0f), _localScale);
        if (Transform* parent = Parent()) {
            _world = parent->LocalToWorld() * local;
            // Kept apart from the matrix, whose upper 3x3 also carries scale; normalising stops
            // rounding errors from growing down the chain.
            _worldRotation = glm::normalize(parent->Rotation() * _localRotation);
        } else {
            _world = local;
            _worldRotation = _localRotation;
        }
        _dirty = false;
    }
    return _world;
}

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
    // Called only to refresh _worldRotation if dirty.
    LocalToWorld();
    return _worldRotation;
}

Vec3 Transform::LossyScale() const {
    Vec3 scale = _localScale;
    for (Transform* p = Parent(); p; p = p->Parent()) scale *= p->_localScale;
    return scale;
}

void Transform::SetPosition(const Vec3& p) {
    if (Transform* parent = Parent())
        SetLocalPosition(Vec3(parent->WorldToLocal() * Vec4(p, 1)));
    else
        SetLocalPosition(p);
}

// Cancels the parent's turn: for 120 degrees under a parent at 90 about the same axis, 30 is
// stored.
void Transform::SetRotation(const Quat& r) {
    if (Transform* parent = Parent())
        SetLocalRotation(glm::inverse(parent->Rotation()) * r);
    else
        SetLocalRotation(r);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::Rotate(const Vec3& worldAxis, float degrees) {
    // The new turn multiplies on the left, so its axis is in world space; worldAxis must not be
    // zero.
    SetRotation(glm::angleAxis(degrees * c_degToRad, glm::normalize(worldAxis)) * Rotation());
}

}  // namespace Engine
