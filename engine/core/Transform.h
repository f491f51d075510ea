#pragma once
// Position, rotation and scale of a scene object relative to its parent. The
// world pose is cached and recomputed only after this transform or one of its
// parents moved, since physics and rendering read it far more often than
// gameplay writes it.

#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Owner() const { return *_owner; }
    /// The parent's transform, or null at the top of the scene.
    Transform* Parent() const;

    const Vec3& LocalPosition() const { return _localPosition; }
    const Quat& LocalRotation() const { return _localRotation; }
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& r);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return Engine::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

    /// The local position, rotation and scale together, exactly as stored.
    struct LocalPose {
        Vec3 Position{0};
        Quat Rotation = c_identity;
        Vec3 Scale{1};
        bool operator==(const LocalPose&) const = default;
    };
    LocalPose GetLocalPose() const { return {_localPosition, _localRotation, _localScale}; }
    /// Sets all three at once, the rotation as given (not normalised again), so that a
    /// pose taken by GetLocalPose goes back bit for bit; the rotation must be of unit length.
    void SetLocalPose(const LocalPose& pose);

    Vec3 Position() const;
    Quat Rotation() const;
    /// World scale as the product of the scales up the chain (exact without skew).
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& r);
    Vec3 EulerAngles() const { return Engine::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& r);

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }

    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    /// Turns about a world axis by degrees.
    void Rotate(const Vec3& worldAxis, float degrees);

    /// Grows with every change of the world pose after LocalToWorld() (this transform or
    /// a parent moved, or it has a new parent): a stamp taken beside LocalToWorld() that
    /// is still the same later means the same pose, so a cache of it needs no compare.
    uint64_t ChangeStamp() const { return _changeStamp; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();

    GameObject* _owner;
    Vec3 _localPosition{0, 0, 0};
    Quat _localRotation = c_identity;
    Vec3 _localScale{1, 1, 1};
    mutable Mat4 _world{1.0f};
    mutable Quat _worldRotation = c_identity;
    mutable bool _dirty = true;
    uint64_t _changeStamp = 0;
};

}  // namespace Engine
