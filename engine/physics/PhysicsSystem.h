#pragma once
// The world's physics: keeps the colliders and bodies that take part, moves the
// simulated bodies each fixed step, reports trigger contacts, and answers
// queries. Colliders that no rigid body moves sit in a bounding-volume tree, so
// a moving body only meets the few static colliders near its path.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/frame/World.h"
#include "engine/physics/AabbTree.h"
#include "engine/physics/BodySolver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PairKey.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

/// The current world when its scene holds `c`, else null (a template, or another world's scene):
/// only those colliders and bodies take part in that world's physics.
World* WorldOf(const Component& c);

class PhysicsSystem : public ISystem {
public:
    explicit PhysicsSystem(World& world);

    PhysicsSettings Settings;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);

    /// One fixed step of `dt` seconds: Simulate, then ReportTriggers.
    void Step(float dt);
    /// The first half of a step: brings the colliders up to date and moves the
    /// simulated bodies by `dt` seconds.
    void Simulate(float dt);
    /// The second half of a step, on the poses Simulate left: finds the trigger
    /// contacts and reports first the contacts that ended, then the new ones (a
    /// contact begun and ended within the step reports enter, then exit), each in
    /// the order the pairs' colliders joined. Within a pair the trigger's object
    /// hears first. Apart from Step only so that the contact search can be timed.
    void ReportTriggers();
    /// Brings the collider bounds up to date with moved objects (queries do this
    /// themselves). A collider whose pose, shape and body are as at the last call
    /// keeps what it had, so on an unchanged world this only looks.
    void Sync();

    /// The closest hit of a ray; `hitTriggers` decides whether trigger colliders count.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
                 RaycastHit& hit);
    /// Every collider on a layer of the mask that shares a point with the sphere.
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, bool hitTriggers);

    /// How many trigger contacts are ongoing now.
    size_t TriggerContactCount() const { return _touching.size(); }

private:
    struct Entry {
        Handle<Collider> Ref;
        Collider* Raw = nullptr;  ///< null once removed; valid while Ref is alive
        RigidBody* Body = nullptr;
        Mat4 World{1.0f};
        uint64_t PoseStamp = ~0ull;  ///< the transform's change stamp when World was read
        Aabb Box;
        Aabb Swept;  ///< Box grown by the pose at the end of the previous step, for trigger sweeps
        ShapeState Shape;  ///< what Box was computed from, with World
        // The objects from the collider's up to the top, and the body epoch, when
        // Body was looked up: the answer holds while neither changes.
        std::vector<const GameObject*> Chain;
        uint64_t BodyEpoch = ~0ull;
        Aabb FatBox;  ///< what the static tree holds; a static collider moving inside it needs no refit
        // The pose at the end of the previous step, for sweeping the motion since.
        Vec3 PrevPosition{0};
        Quat PrevRotation = c_identity;
        Vec3 PrevScale{1};
        bool HasPrev = false;
        uint64_t Sequence = 0;  ///< when it was added, for a delivery order that does not depend on ids
    };
    struct Pair {
        Handle<Collider> A, B;  ///< A hears first: the trigger, or of two triggers the static one
        std::pair<uint64_t, uint64_t> Order;  ///< registration order of the pair, for a stable delivery order
    };
    /// What one pair of colliders did during a step.
    struct Touch {
        Pair Colliders;
        bool AtEnd = false;  ///< they overlap at the step's end
    };
    using Touches = std::map<PairKey, Touch>;  ///< the pairs that overlapped at some time of the step
    struct Event {
        bool Enter;
        Handle<Collider> A, B;
    };

    void Compact();
    void SyncEntry(Entry& e, bool& rebuild, bool& refit);
    bool Unchanged(const Entry& e, const ShapeState& shape) const;
    void SyncMoving();
    RigidBody* BodyOf(Entry& e);
    void RebuildStaticTree();
    void RefitStaticTree();
    bool IsLive(const Entry& e) const;
    Mat4 PoseAt(const Entry& e, float s) const;

    void FindTriggerPairs(std::vector<Event>& events);
    void GrowSweptBounds();
    Touches TouchesOfStep();
    void TestPair(size_t a, size_t b, Touches& touches) const;
    bool MayTouch(const Entry& a, const Entry& b) const;
    int SweepSamples(const Entry& a, const Entry& b) const;
    bool TouchedDuring(const Entry& a, const Entry& b, int samples) const;
    void ListEnded(const Touches& touches, std::vector<Event>& events) const;
    void ListBegunAndLeft(const Touches& touches, std::vector<Event>& events) const;
    void KeepOngoing(const Touches& touches);

    void Deliver(const Event& event);
    void RecordPoses();
    template <class F>
    void ForEachCandidate(const Aabb& box, F&& visit) const;

    std::vector<Entry> _entries;
    std::unordered_map<const Collider*, size_t> _index;
    std::vector<Handle<RigidBody>> _bodies;
    std::vector<size_t> _moving;        ///< entries moved by a rigid body
    std::vector<size_t> _staticItems;   ///< entry of each item of the static tree
    AabbTree _staticTree;
    bool _membershipChanged = false;
    uint64_t _bodyEpoch = 0;  ///< counts rigid bodies joining and leaving
    uint64_t _nextSequence = 0;
    std::map<PairKey, Pair> _touching;  ///< ongoing trigger contacts
    BodySolver _solver;
};

}  // namespace Engine
