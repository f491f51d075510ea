/*
 * Holds the fallbacks for shapes, the overlap test and the registration of colliders with the
 * physics system. The fallbacks describe an empty shape: bounds of a single point, no convex
 * piece, no ray hit and no contact features. A shape with one convex volume need only override
 * ConvexAt, since PiecesAt passes that piece on.
 */
#include "engine/physics/Collider.h"

#include "engine/frame/World.h"
#include "engine/physics/Gjk.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace Engine {
RigidBody* Collider::AttachedRigidBody() const { return Owner().GetComponentInParent<RigidBody>(); }

Aabb Collider::BoundsAt(const Mat4& toWorld) const {
    Vec3 p(toWorld[3]);
    return {p, p};
}

bool Collider::ConvexAt(const Mat4&, ConvexPiece&) const { return false; }

void Collider::PiecesAt(const Mat4& toWorld, const Aabb&, const std::function<void(const ConvexPiece&)>& visit) const {
    ConvexPiece piece;
    if (ConvexAt(toWorld, piece)) visit(piece);
}

bool Collider::RaycastAt(const Mat4&, const Vec3&, const Vec3&, float, RaycastHit&) const { return false; }

void Collider::ContactFeaturesAt(const Mat4&, std::vector<Vec4>&) const {}

bool Collider::Overlap(const Collider& a, const Mat4& aToWorld, const Collider& b, const Mat4& bToWorld) {
    Aabb boxA = a.BoundsAt(aToWorld), boxB = b.BoundsAt(bToWorld);
    // Separate bounds rule out an overlap before any piece is built.
    if (!boxA.Overlaps(boxB)) return false;
    bool found = false;
    a.PiecesAt(aToWorld, boxB, [&](const ConvexPiece& pa) {
        // The visitor cannot stop the enumeration, so once a pair meets, the remaining pieces are
        // skipped here.
        if (found) return;
        b.PiecesAt(bToWorld, boxA, [&](const ConvexPiece& pb) {
            if (!found && Gjk::Intersect(pa, pb)) found = true;
        });
    });
    return found;
}

void Collider::OnEnable() {
    if (World* world = WorldOf(*this)) world->Get<PhysicsSystem>().Add(*this);
}

void Collider::OnDisable() {
    if (World* world = WorldOf(*this)) world->Get<PhysicsSystem>().Remove(*this);
}

RigidBody* RaycastHit::RigidBody() const { return Collider ? Collider->AttachedRigidBody() : nullptr; }

Transform* RaycastHit::Transform() const {
    if (!Collider) return nullptr;
    // The body's transform comes before the collider's own, so a hit on a child collider reports
    // the object that moves.
    if (auto* body = RigidBody()) return &body->GetTransform();
    return &Collider->GetTransform();
}

}  // namespace Engine
