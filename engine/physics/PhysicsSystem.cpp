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

bool PhysicsSystem::Unchanged(const Entry& e, const ShapeState& shape) const {
    // The same stamp means no move of the collider or of a parent, and no new parent,
    // since its pose was read; with the same body epoch its body is the same too.
    return e.BodyEpoch == _bodyEpoch && e.PoseStamp == e.Raw->GetTransform().ChangeStamp() && shape == e.Shape &&
           e.Box.IsValid();
}

void PhysicsSystem::SyncEntry(Entry& e, bool& rebuild, bool& refit) {
    ShapeState shape = e.Raw->Shape();
    if (Unchanged(e, shape)) {
        e.Swept = e.Box;  // a moving collider's sweep of the last step ends, as when its bounds are made afresh
        return;
    }
    RigidBody* body = BodyOf(e);
    bool wasMoving = e.Body != nullptr;
    if ((body != nullptr) != wasMoving) rebuild = true;
    e.Body = body;
    const Transform& transform = e.Raw->GetTransform();
    const Mat4& world = transform.LocalToWorld();
    e.PoseStamp = transform.ChangeStamp();
    // A static collider set to the pose it had, with its shape, keeps its bounds.
    if (!body && !wasMoving && world == e.World && shape == e.Shape && e.Box.IsValid()) return;
    e.World = world;
    e.Shape = shape;
    e.Box = e.Raw->BoundsAt(e.World);
    e.Swept = e.Box;
    if (!body && !e.FatBox.Contains(e.Box)) {
        e.FatBox = e.Box.Expanded(c_fatMargin);
        refit = true;
    }
}

void PhysicsSystem::Sync() {
    bool rebuild = _membershipChanged;
    if (_membershipChanged) Compact();
    _membershipChanged = false;
    bool refit = false;
    _moving.clear();
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (!IsLive(e)) {
            _membershipChanged = true;
            continue;
        }
        SyncEntry(e, rebuild, refit);
        if (e.Body) _moving.push_back(i);
    }
    if (rebuild)
        RebuildStaticTree();
    else if (refit)
        RefitStaticTree();
}

void PhysicsSystem::RefitStaticTree() {
    std::vector<Aabb> boxes;
    boxes.reserve(_staticItems.size());
    for (size_t i : _staticItems) boxes.push_back(_entries[i].FatBox);
    _staticTree.Refit(boxes);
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
    GrowSweptBounds();
    Touches touches = TouchesOfStep();
    ListEnded(touches, events);
    ListBegunAndLeft(touches, events);
    KeepOngoing(touches);
}

void PhysicsSystem::GrowSweptBounds() {
    for (size_t i : _moving) {
        Entry& e = _entries[i];
        if (IsLive(e) && e.HasPrev) e.Swept.Grow(e.Raw->BoundsAt(PoseAt(e, 0)));
    }
}

PhysicsSystem::Touches PhysicsSystem::TouchesOfStep() {
    // Only a collider that a body moves can start or end a contact: each one meets
    // the static colliders near its sweep through the tree, and the other moving ones.
    Touches touches;
    for (size_t m = 0; m < _moving.size(); ++m) {
        const Entry& e = _entries[_moving[m]];
        _staticTree.Query(e.Swept, [&](uint32_t item) { TestPair(_moving[m], _staticItems[item], touches); });
        for (size_t n = m + 1; n < _moving.size(); ++n) TestPair(_moving[m], _moving[n], touches);
    }
    return touches;
}

bool PhysicsSystem::MayTouch(const Entry& a, const Entry& b) const {
    if (!IsLive(a) || !IsLive(b)) return false;
    if (!a.Raw->IsTrigger && !b.Raw->IsTrigger) return false;
    if (!a.Body && !b.Body) return false;
    if (a.Body && a.Body == b.Body) return false;  // a body's own colliders never trigger each other
    return a.Swept.Overlaps(b.Swept) && Settings.LayersCollide(a.Raw->Layer(), b.Raw->Layer());
}

void PhysicsSystem::TestPair(size_t ia, size_t ib, Touches& touches) const {
    const Entry& a = _entries[ia];
    const Entry& b = _entries[ib];
    if (ia == ib || !MayTouch(a, b)) return;
    PairKey key = PairKey::Of(a.Raw->Id(), b.Raw->Id());
    if (touches.count(key)) return;
    int samples = SweepSamples(a, b);
    // The trigger side hears first; of two triggers, the static one.
    bool aFirst = a.Raw->IsTrigger != b.Raw->IsTrigger ? a.Raw->IsTrigger : !a.Body;
    const Entry& first = aFirst ? a : b;
    const Entry& second = aFirst ? b : a;
    Touch t;
    t.Colliders = {first.Ref, second.Ref, {std::min(a.Sequence, b.Sequence), std::max(a.Sequence, b.Sequence)}};
    t.AtEnd = Collider::Overlap(*a.Raw, a.World, *b.Raw, b.World);
    if (t.AtEnd || TouchedDuring(a, b, samples)) touches[key] = t;
}

int PhysicsSystem::SweepSamples(const Entry& a, const Entry& b) const {
    // Samples along the motion no farther apart than the two volumes are thick,
    // so a fast body cannot step over a thin trigger between two of them.
    auto travel = [](const Entry& e) {
        return e.Body && e.HasPrev ? glm::length(e.Raw->GetTransform().Position() - e.PrevPosition) : 0.0f;
    };
    float motion = std::max(travel(a), travel(b));
    if (!(motion > 0)) return 1;
    float spacing = 0.5f * (Thickness(*a.Raw, a.World) + Thickness(*b.Raw, b.World));
    float wanted = spacing > 1e-4f ? std::ceil(motion / spacing) : static_cast<float>(c_maxSweepSamples);
    return static_cast<int>(std::clamp(wanted, 1.0f, static_cast<float>(c_maxSweepSamples)));
}

bool PhysicsSystem::TouchedDuring(const Entry& a, const Entry& b, int samples) const {
    // The poses between the start of the step and its end; the end itself is tested apart.
    for (int k = 1; k < samples; ++k) {
        float s = static_cast<float>(k) / static_cast<float>(samples);
        if (Collider::Overlap(*a.Raw, PoseAt(a, s), *b.Raw, PoseAt(b, s))) return true;
    }
    return false;
}

void PhysicsSystem::ListEnded(const Touches& touches, std::vector<Event>& events) const {
    // Left behind, switched off, or gone. Only pairs whose two colliders still exist
    // can be told, since the callback names the other one.
    std::vector<const Pair*> ended;
    for (auto& [key, pair] : _touching)
        if (!touches.count(key) && pair.A && pair.B) ended.push_back(&pair);
    std::sort(ended.begin(), ended.end(), [](const Pair* x, const Pair* y) { return x->Order < y->Order; });
    for (const Pair* p : ended) events.push_back({false, p->A, p->B});
}

void PhysicsSystem::ListBegunAndLeft(const Touches& touches, std::vector<Event>& events) const {
    // New contacts enter; a contact that does not last to the end of the step (new
    // or not) exits within it.
    std::vector<std::pair<const Touch*, bool>> changed;  // with whether it was ongoing before
    for (auto& [key, t] : touches) {
        bool was = _touching.count(key) > 0;
        if (!was || !t.AtEnd) changed.emplace_back(&t, was);
    }
    std::sort(changed.begin(), changed.end(),
              [](const auto& x, const auto& y) { return x.first->Colliders.Order < y.first->Colliders.Order; });
    for (auto [t, was] : changed) {
        const Pair& p = t->Colliders;
        if (!was) events.push_back({true, p.A, p.B});
        if (!t->AtEnd) events.push_back({false, p.A, p.B});
    }
}

void PhysicsSystem::KeepOngoing(const Touches& touches) {
    std::map<PairKey, Pair> now;
    for (auto& [key, t] : touches)
        if (t.AtEnd) now[key] = t.Colliders;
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
