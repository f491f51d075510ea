/*
 * Tracks the world's colliders, steps the solver, reports trigger contacts and answers queries.
 * Colliders without a body sit in a static tree under padded boxes, while those with one are
 * listed in _moving and tested individually. A fixed step runs Sync, the solver, SyncMoving, the
 * trigger search against the previous step's _touching, RecordPoses and finally the callbacks.
 * Queries call Sync first, so they see transforms changed since the last step. _index,
 * _staticItems and _moving hold positions in _entries and are valid only until Compact shifts
 * them.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Gjk.h"

namespace Engine {

World* WorldOf(const Component& c) {
    if (!World::HasCurrent()) return nullptr;
    World& world = World::Current();
    // A component from a scene other than the current world's gets null.
    return c.GetScene() == &world.GetScene() ? &world : nullptr;
}
namespace {
constexpr float c_fatMargin = 0.1f;  // units a static collider may drift before the tree is refitted
constexpr int c_maxSweepSamples = 64;

bool OnMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u); }

// The thinnest extent of a collider's own volume. Its world bounds would not do:
// a thin gate turned on a bend has wide bounds on every axis.
float Thickness(const Collider& c, const Mat4& world) {
    // The lengths of the matrix columns are the world scale along the collider's own axes,
    // whatever its rotation. Half sizes (2, 1, 0.05) at scale 1 give a thickness of 0.1.
    Vec3 scale(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
    Vec3 half = c.LocalHalfSize() * scale;
    return 2 * std::min({half.x, half.y, half.z});
}
}  // namespace

PhysicsSystem::PhysicsSystem(World& world) {
    // The hook captures this, so the system must stay at its address for as long as the world can
    // run the hook.
    world.AddHook(World::Phase::FixedStep, [this, &world] { Step(world.GetClock().FixedDeltaTime); });
}

void PhysicsSystem::Add(Collider& collider) {
    if (_index.count(&collider)) return;
    _index[&collider] = _entries.size();
    Entry e;
    e.Ref.Reset(&collider);
    e.Raw = &collider;
    // Unlike a position in _entries, the sequence survives Compact, so callbacks can be ordered by
    // it.
    e.Sequence = _nextSequence++;
    _entries.push_back(e);
    _membershipChanged = true;
}

void PhysicsSystem::Remove(Collider& collider) {
    auto it = _index.find(&collider);
    if (it == _index.end()) return;
    // The entry is only blanked here: erasing it would shift the positions held in _moving and
    // _staticItems. The next Sync compacts.
    _entries[it->second].Raw = nullptr;
    _index.erase(it);
    _membershipChanged = true;
}

void PhysicsSystem::Add(RigidBody& body) {
    // Makes BodyOf repeat its parent walk for every collider, since any of them may belong to this
    // body.
    ++_bodyEpoch;
    for (auto& b : _bodies)
        if (b.TryGet() == &body) return;
    _bodies.emplace_back(&body);
}

void PhysicsSystem::Remove(RigidBody& body) {
    ++_bodyEpoch;
    std::erase_if(_bodies, [&](const Handle<RigidBody>& b) { return b.TryGet() == &body || !b; });
}

// Raw is null after Remove; the handle covers a collider that was destroyed without it.
bool PhysicsSystem::IsLive(const Entry& e) const { return e.Raw && e.Ref.TryGet() == e.Raw; }

void PhysicsSystem::Compact() {
    std::erase_if(_entries, [&](const Entry& e) { return !IsLive(e); });
    _index.clear();
    for (size_t i = 0; i < _entries.size(); ++i) _index[_entries[i].Raw] = i;
}

void PhysicsSystem::RebuildStaticTree() {
    _staticItems.clear();
    std::vector<Aabb> boxes;
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        // Relies on e.Body from SyncEntry, so the entries must be synced before this runs.
        if (!IsLive(e) || e.Body) continue;
        e.FatBox = e.Box.Expanded(c_fatMargin);
        // Tree item k is entry _staticItems[k]; both lists must grow together.
        _staticItems.push_back(i);
        boxes.push_back(e.FatBox);
    }
    _staticTree.Build(boxes);
}

RigidBody* PhysicsSystem::BodyOf(Entry& e) {
    // Looking the body up walks the parents and their components; the walk is
    // only repeated when a body joined or left, or the collider changed parents.
    bool same = e.BodyEpoch == _bodyEpoch;
    size_t depth = 0;
    for (const GameObject* o = &e.Raw->Owner(); same && o; o = o->Parent(), ++depth)
        same = depth < e.Chain.size() && e.Chain[depth] == o;
    // The length check catches a chain that got shorter: a cached A, B, C against a present A, B
    // matches at each step but ends at depth 2, not 3. The cached answer is e.Body, so the caller
    // must store what this returns there.
    if (same && depth == e.Chain.size()) return e.Body;
    e.Chain.clear();
    for (const GameObject* o = &e.Raw->Owner(); o; o = o->Parent()) e.Chain.push_back(o);
    e.BodyEpoch = _bodyEpoch;
    return e.Raw->AttachedRigidBody();
}

void PhysicsSystem::SyncEntry(Entry& e, bool& rebuild, bool& refit) {
    RigidBody* body = BodyOf(e);
    bool wasMoving = e.Body != nullptr;
    // Gaining or losing a body moves the collider between the tree and _moving, which a refit
    // cannot express.
    if ((body != nullptr) != wasMoving) rebuild = true;
    e.Body = body;
    const Mat4& world = e.Raw->GetTransform().LocalToWorld();
    ShapeState shape = e.Raw->Shape();
    // A static collider that did not move and kept its shape keeps its bounds.
    if (!body && !wasMoving && world == e.World && shape == e.Shape && e.Box.IsValid()) return;
    e.World = world;
    e.Shape = shape;
    e.Box = e.Raw->BoundsAt(e.World);
    // Starts the sweep afresh; FindTriggerPairs widens it by the previous pose.
    e.Swept = e.Box;
    // With a margin of 0.1, a static collider that drifts 0.06 stays inside its padded box and
    // leaves the tree alone; at 0.15 it pokes out and asks for a refit.
    if (!body && !e.FatBox.Contains(e.Box)) {
        e.FatBox = e.Box.Expanded(c_fatMargin);
        refit = true;
    }
}

void PhysicsSystem::Sync() {
    bool rebuild = _membershipChanged;
    // Compacting comes before the loop because it shifts entries. The static list is stale
    // afterwards, which is why rebuild starts out true in the same case.
    if (_membershipChanged) Compact();
    _membershipChanged = false;
    bool refit = false;
    _moving.clear();
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (!IsLive(e)) {
            // Found dead without a Remove call: flagged for the next Sync, since erasing inside
            // this loop would shift the positions already put in _moving.
            _membershipChanged = true;
            continue;
        }
        SyncEntry(e, rebuild, refit);
        if (e.Body) _moving.push_back(i);
    }
    if (rebuild) {
        RebuildStaticTree();
    } else if (refit) {
        std::vector<Aabb> boxes;
        boxes.reserve(_staticItems.size());
        // Refit needs the boxes in the order Build got them, that is, the order of _staticItems.
        for (size_t i : _staticItems) boxes.push_back(_entries[i].FatBox);
        _staticTree.Refit(boxes);
    }
}

void PhysicsSystem::SyncMoving() {
    // refit can be ignored: for an entry that had a body it is set only when the body is gone, and
    // that sets rebuild too.
    bool rebuild = false, refit = false;
    for (size_t i : _moving)
        if (IsLive(_entries[i])) SyncEntry(_entries[i], rebuild, refit);
    if (rebuild) _membershipChanged = true;  // a body went away in between: the next full pass sorts it out
}

template <class F>
void PhysicsSystem::ForEachCandidate(const Aabb& box, F&& visit) const {
    // The tree knows only padded boxes, so each candidate's tight box is checked again before the
    // visit.
    _staticTree.Query(box, [&](uint32_t item) {
        size_t i = _staticItems[item];
        if (IsLive(_entries[i]) && _entries[i].Box.Overlaps(box)) visit(i);
    });
    for (size_t i : _moving)
        if (IsLive(_entries[i]) && _entries[i].Box.Overlaps(box)) visit(i);
}

void PhysicsSystem::Step(float dt) {
    // Simulation comes first so that triggers are judged on the poses the solver leaves behind.
    Simulate(dt);
    ReportTriggers();
}

void PhysicsSystem::Simulate(float dt) {
    Sync();
    std::vector<RigidBody*> bodies;
    for (auto& handle : _bodies)
        if (RigidBody* b = handle.TryGet()) bodies.push_back(b);
    auto shapesOf = [&](RigidBody& body, std::vector<std::pair<const Collider*, Mat4>>& out) {
        for (size_t i : _moving) {
            const Entry& e = _entries[i];
            // Triggers take no part in the solver, neither as a body's shapes nor as obstacles.
            if (e.Body == &body && !e.Raw->IsTrigger) out.emplace_back(e.Raw, e.Raw->GetTransform().LocalToWorld());
        }
    };
    auto obstaclesNear = [&](const RigidBody& body, const Aabb& region,
                             const std::function<void(const Collider&, const Mat4&)>& visit) {
        int bodyLayer = body.Owner().Layer;
        ForEachCandidate(region, [&](size_t i) {
            const Entry& e = _entries[i];
            if (e.Raw->IsTrigger || e.Body == &body) return;
            // Awake simulated bodies do not block each other; resting and moved ones do.
            if (e.Body && !e.Body->IsKinematic && !e.Body->IsSleeping()) return;
            if (!Settings.LayersCollide(bodyLayer, e.Raw->Layer())) return;
            // Obstacles are passed at the pose recorded by the last sync.
            visit(*e.Raw, e.World);
        });
    };
    _solver.Step(dt, Settings, bodies, shapesOf, obstaclesNear);
    SyncMoving();  // only bodies moved since the pass above
}

void PhysicsSystem::ReportTriggers() {
    std::vector<Event> events;
    // The search needs the previous step's poses, so they are overwritten only afterwards.
    // Delivery comes last, when all bookkeeping is finished and callbacks may change the world.
    FindTriggerPairs(events);
    RecordPoses();
    for (const Event& e : events) Deliver(e);
}

Mat4 PhysicsSystem::PoseAt(const Entry& e, float s) const {
    // s runs from 0, the previous pose, to 1, the present one. Without a body or a recorded pose
    // there is no motion to blend.
    if (s >= 1 || !e.Body || !e.HasPrev) return e.World;
    const Transform& t = e.Raw->GetTransform();
    Vec3 position = glm::mix(e.PrevPosition, t.Position(), s);
    Quat rotation = glm::slerp(e.PrevRotation, t.Rotation(), s);
    Vec3 scale = glm::mix(e.PrevScale, t.LossyScale(), s);
    return glm::scale(glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation), scale);
}

void PhysicsSystem::FindTriggerPairs(std::vector<Event>& events) {
    struct Result {
        Pair Colliders;
        // During means contact at some sampled moment of the step, AtEnd contact at the final
        // pose.
        bool During = false, AtEnd = false;
    };
    std::map<PairKey, Result> results;
    auto test = [&](size_t ia, size_t ib) {
        const Entry& a = _entries[ia];
        const Entry& b = _entries[ib];
        if (ia == ib || !IsLive(a) || !IsLive(b)) return;
        if (!a.Raw->IsTrigger && !b.Raw->IsTrigger) return;
        if (!a.Body && !b.Body) return;
        if (a.Body && a.Body == b.Body) return;  // a body's own colliders never trigger each other
        if (!a.Swept.Overlaps(b.Swept)) return;
        if (!Settings.LayersCollide(a.Raw->Layer(), b.Raw->Layer())) return;
        PairKey key{KeyOf(a.Raw->Id()), KeyOf(b.Raw->Id())};
        // Ordering the ids gives a pair the same key whichever collider is named first.
        if (key.first > key.second) std::swap(key.first, key.second);
        if (results.count(key)) return;
        // Samples along the motion no farther apart than the two volumes are thick,
        // so a fast body cannot step over a thin trigger between two of them.
        auto travel = [](const Entry& e) {
            return e.Body && e.HasPrev ? glm::length(e.Raw->GetTransform().Position() - e.PrevPosition) : 0.0f;
        };
        float motion = std::max(travel(a), travel(b));
        float spacing = 0.5f * (Thickness(*a.Raw, a.World) + Thickness(*b.Raw, b.World));
        int samples = 1;
        if (motion > 0) {
            // Thicknesses 0.5 and 1.5 give a spacing of 1; a motion of 4.5 then needs 5 samples,
            // at s = 0.2, 0.4, 0.6, 0.8 and the end. The cap bounds the cost for very thin or very
            // fast colliders.
            float wanted = spacing > 1e-4f ? std::ceil(motion / spacing) : static_cast<float>(c_maxSweepSamples);
            samples = static_cast<int>(std::clamp(wanted, 1.0f, static_cast<float>(c_maxSweepSamples)));
        }
        // The trigger side hears first; of two triggers, the static one.
        bool aFirst = a.Raw->IsTrigger != b.Raw->IsTrigger ? a.Raw->IsTrigger : !a.Body;
        const Entry& first = aFirst ? a : b;
        const Entry& second = aFirst ? b : a;
        Result r;
        r.Colliders = {first.Ref, second.Ref,
                       {std::min(a.Sequence, b.Sequence), std::max(a.Sequence, b.Sequence)}};
        // The final pose is tested first because AtEnd is needed in any case, and a contact there
        // makes the samples in between unnecessary.
        r.AtEnd = Collider::Overlap(*a.Raw, a.World, *b.Raw, b.World);
        r.During = r.AtEnd;
        // s = 0 is left out: that pose was the end of the previous step and was judged then.
        for (int k = 1; k < samples && !r.During; ++k) {
            float s = static_cast<float>(k) / static_cast<float>(samples);
            r.During = Collider::Overlap(*a.Raw, PoseAt(a, s), *b.Raw, PoseAt(b, s));
        }
        if (r.During) results[key] = r;
    };

    for (size_t i : _moving) {
        Entry& e = _entries[i];
        // Must come before the pair search, which rejects pairs by their Swept boxes.
        if (IsLive(e) && e.HasPrev) e.Swept.Grow(e.Raw->BoundsAt(PoseAt(e, 0)));
    }
    switch (Pairs) {
        case PairSearch::BroadPhase:
            for (size_t m = 0; m < _moving.size(); ++m) {
                const Entry& e = _entries[_moving[m]];
                _staticTree.Query(e.Swept, [&](uint32_t item) { test(_moving[m], _staticItems[item]); });
                // Starting at m + 1 meets each pair of moving colliders once.
                for (size_t n = m + 1; n < _moving.size(); ++n) test(_moving[m], _moving[n]);
            }
            break;
        case PairSearch::EveryPair:
            for (size_t i = 0; i < _entries.size(); ++i)
                for (size_t j = i + 1; j < _entries.size(); ++j) test(i, j);
            break;
        case PairSearch::MovingAgainstAll:
            // Static entries are tested against every moving one; two moving entries meet only
            // when j is the higher position.
            for (size_t m = 0; m < _moving.size(); ++m)
                for (size_t j = 0; j < _entries.size(); ++j)
                    if (j != _moving[m] && (!_entries[j].Body || j > _moving[m])) test(_moving[m], j);
            break;
    }

    // Contacts that ended: left behind, switched off, or gone. Only pairs whose two
    // colliders still exist can be told, since the callback names the other one.
    std::vector<const Pair*> ended, begun;
    for (auto& [key, pair] : _touching)
        if (!results.count(key) && pair.A && pair.B) ended.push_back(&pair);
    for (auto& [key, r] : results) {
        auto was = _touching.find(key);
        // Pairs that touched before but left during this step are included too, since they still
        // owe an exit.
        if (was == _touching.end() || !r.AtEnd) begun.push_back(&r.Colliders);
    }
    // The maps are ordered by id; sorting by Order makes callbacks follow the order in which
    // colliders were added.
    auto byOrder = [](const Pair* x, const Pair* y) { return x->Order < y->Order; };
    std::sort(ended.begin(), ended.end(), byOrder);
    std::sort(begun.begin(), begun.end(), byOrder);
    for (const Pair* p : ended) events.push_back({false, p->A, p->B});
    for (const Pair* p : begun) {
        PairKey key{KeyOf(p->A.Id()), KeyOf(p->B.Id())};
        if (key.first > key.second) std::swap(key.first, key.second);
        const Result& r = results.at(key);
        bool was = _touching.count(key) > 0;
        // A pair new this step that is apart again at its end sends enter, then exit; one already
        // touching sends only the exit.
        if (!was) events.push_back({true, p->A, p->B});
        if (!r.AtEnd) events.push_back({false, p->A, p->B});  // left within this step (or entered and left)
    }
    std::map<PairKey, Pair> now;
    // A pair merely passed through is not remembered, so meeting it in the next step counts as a
    // new enter.
    for (auto& [key, r] : results)
        if (r.AtEnd) now[key] = r.Colliders;
    _touching = std::move(now);
}

void PhysicsSystem::RecordPoses() {
    for (size_t i : _moving) {
        Entry& e = _entries[i];
        if (!IsLive(e)) continue;
        const Transform& t = e.Raw->GetTransform();
        // The next sweep starts here, so it also covers moves made outside the solver between two
        // steps.
        e.PrevPosition = t.Position();
        e.PrevRotation = t.Rotation();
        e.PrevScale = t.LossyScale();
        e.HasPrev = true;
    }
}

void PhysicsSystem::Deliver(const Event& event) {
    // Receivers are collected as handles before any call, since a callback may
    // destroy either object, or any other.
    auto receiversOf = [](Collider& c) {
        std::vector<Handle<Component>> list;
        auto addFrom = [&](const GameObject& o) {
            for (auto& comp : o.Components()) list.emplace_back(comp.get());
        };
        addFrom(c.Owner());
        // The body's object is added only when it is a different one, so components beside the
        // collider are not called twice.
        if (RigidBody* body = c.AttachedRigidBody(); body && &body->Owner() != &c.Owner()) addFrom(body->Owner());
        return list;
    };
    Collider* a = event.A.TryGet();
    Collider* b = event.B.TryGet();
    // An earlier callback of the same step may have destroyed either collider; the event is then
    // dropped.
    if (!a || !b) return;
    auto toA = receiversOf(*a);
    // Both lists are taken before the first send, so components added by a callback do not hear
    // this event.
    auto toB = receiversOf(*b);
    auto send = [&](std::vector<Handle<Component>>& to, const Handle<Collider>& other) {
        for (auto& r : to) {
            Component* receiver = r.TryGet();
            Collider* o = other.TryGet();
            // Checked before every call: once the other collider is gone nobody further can be
            // told, while a lost receiver is merely skipped.
            if (!o) return;
            if (!receiver) continue;
            if (event.Enter) receiver->OnTriggerEnter(*o);
            else receiver->OnTriggerExit(*o);
        }
    };
    send(toA, event.B);
    send(toB, event.A);
}

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                            bool hitTriggers, RaycastHit& hit) {
    float len = glm::length(direction);
    // Written as a negation so that a NaN distance is refused too; infinity passes.
    if (len < 1e-12f || !(maxDistance > 0)) return false;
    Vec3 dir = direction / len;
    Sync();
    bool found = false;
    float best = maxDistance;
    auto test = [&](size_t i) {
        const Entry& e = _entries[i];
        if (!IsLive(e) || !OnMask(layerMask, e.Raw->Layer()) || (e.Raw->IsTrigger && !hitTriggers)) return;
        RaycastHit h;
        // best is handed down as the limit, so each hit shortens the ray for the colliders after
        // it.
        if (e.Raw->RaycastAt(e.World, origin, dir, best, h) && (!found || h.Distance < best)) {
            h.Collider = e.Raw;
            hit = h;
            best = h.Distance;
            found = true;
        }
    };
    _staticTree.Raycast(origin, dir, best, [&](uint32_t item, float& maxT) {
        test(_staticItems[item]);
        // Passes the shortened reach back to the tree, which can then skip farther boxes.
        maxT = best;
    });
    Vec3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
    // Moving colliders are not in the tree, so each gets its own box test, with best already cut
    // by any static hit.
    for (size_t i : _moving)
        if (_entries[i].Box.RayEntry(origin, inv, best) >= 0) test(i);
    return found;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                    bool hitTriggers) {
    Sync();
    std::vector<Collider*> found;
    // A negative radius is taken as 0, which tests the centre as a point.
    ConvexPiece sphere = ConvexPiece::Sphere(center, std::max(0.0f, radius));
    Aabb box = Aabb::FromCenterExtents(center, Vec3(std::max(0.0f, radius)));
    ForEachCandidate(box, [&](size_t i) {
        const Entry& e = _entries[i];
        if (!OnMask(layerMask, e.Raw->Layer()) || (e.Raw->IsTrigger && !hitTriggers)) return;
        bool touches = false;
        // The first touching piece settles it, and later pieces skip the exact test; a collider is
        // listed once however many of its triangles touch.
        e.Raw->PiecesAt(e.World, box, [&](const ConvexPiece& piece) { touches = touches || Gjk::Intersect(piece, sphere); });
        if (touches) found.push_back(e.Raw);
    });
    return found;
}

}  // namespace Engine
