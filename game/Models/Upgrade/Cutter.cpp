#include "Models/Upgrade/Cutter.h"

#include <algorithm>
#include <cmath>

#include "Models/CutPlanes.h"
#include "Utility/Utils.h"
#include "engine/core/Scene.h"
#include "engine/fx/Haptics.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshSlicer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ObjectSlicer.h"
#include "engine/render/Renderer.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/tween/Tweens.h"

namespace Vorel::Models::Upgrade {
namespace {

/// Below this, the cutter and the gem share one origin and a piece has no way to fly but down.
constexpr float c_sameOrigin = 1e-5f;
/// A head's right axis flatter than this cannot carry the beam down to the gem.
constexpr float c_flatAxis = 1e-6f;

/// A plane given by a world point and normal, in the object's own space.
void ToLocalPlane(const Engine::Transform& t, const Engine::Vec3& point, const Engine::Vec3& normal,
                  Engine::Vec3& localPoint, Engine::Vec3& localNormal) {
    localPoint = t.InverseTransformPoint(point);
    // Normals go by the transpose of the linear part, which keeps them normal under a stretch.
    const glm::mat3 linear(t.LocalToWorld());
    const Engine::Vec3 n = glm::transpose(linear) * normal;
    const float length = glm::length(n);
    localNormal = length > 0 ? n / length : n;
}

}  // namespace

void Cutter::Fields(Engine::FieldList& f) {
    f.Add("Side", &Cutter::Side);
    f.Add("LaserMoveSpeed", &Cutter::LaserMoveSpeed);
    f.Add("Head", &Cutter::Head);
    f.Add("RayDummy", &Cutter::RayDummy);
    f.Add("FloorLayer", &Cutter::FloorLayer);
    f.Add("Cuttable", &Cutter::Cuttable);
    f.Add("HitPos", &Cutter::HitPos);
    f.Add("CanCut", &Cutter::CanCut);
    f.Add("DropForce", &Cutter::DropForce);
    f.Add("_target", &Cutter::_target);
    f.Add("_cutIndex", &Cutter::_cutIndex);
    f.Add("_laser", &Cutter::_laser);
}

void Cutter::Awake() {
    // The engine draws no lines of its own, so the beam is whatever the rig names as
    // its laser: the field, or else the first object below the rig called "Laser".
    if (_laser) return;
    std::vector<Engine::GameObject*> open{&Owner()};
    while (!open.empty()) {
        Engine::GameObject* o = open.front();
        open.erase(open.begin());
        if (o != &Owner() && o->Name == "Laser") {
            _laser = o;
            return;
        }
        for (auto& child : o->Children()) open.push_back(child.get());
    }
}

void Cutter::Complain(const std::string& text) {
    if (std::find(_reported.begin(), _reported.end(), text) != _reported.end()) return;
    _reported.push_back(text);
    Engine::Log::Error(text);
}

void Cutter::Update() {
    auto* dummy = RayDummy.TryGet();
    if (!dummy) {
        Complain(Owner().Path() + ": the cutter has no RayDummy to aim from");
        return;
    }
    const Engine::Transform& t = dummy->GetTransform();
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(t.Position(), t.Forward(), hit, c_rayLength, FloorLayer)) HitPos = hit.Point;
    if (Engine::Physics::Raycast(t.Position(), t.Forward(), hit, c_rayLength, Cuttable)) CanCut = true;
}

void Cutter::SetTarget(Engine::GameObject* target, int32_t index) {
    _target = target;
    _cutIndex = index;
}

void Cutter::FitCollider(Engine::GameObject& target) {
    auto* collider = target.GetComponent<Engine::MeshCollider>();
    auto* filter = target.GetComponent<Engine::MeshFilter>();
    if (collider && filter && !collider->GetMesh()) collider->SetMesh(filter->SharedMesh());
}

CutPlanes* Cutter::TargetPlanes() {
    auto* target = _target.TryGet();
    return target ? target->GetComponent<CutPlanes>() : nullptr;
}

void Cutter::ExecuteCut(const Planes& planes, Engine::Vec3 offset, int32_t count, std::function<void()> onComplete) {
    if (count < 1) {
        // A cut of no passes would never finish and would hold the gem forever.
        Engine::Log::Error(Owner().Path() + ": a cut needs 1 or more passes, got " + std::to_string(count) +
                           "; cutting once");
        count = 1;
    }
    if (!_target) Engine::Log::Error(Owner().Path() + ": the cutter has no target to cut; it only sweeps");
    // From now on the markers keep their world pose while the gem turns under them.
    for (auto& marker : planes)
        if (auto* m = marker.TryGet()) m->SetParent(nullptr, true);
    ++_cuts;
    StartRoutine(CoCut(planes, offset, count, std::move(onComplete)));
}

Engine::Routine Cutter::CoCut(Planes planes, Engine::Vec3 offset, int32_t count, std::function<void()> onComplete) {
    const float rot = 360.0f / static_cast<float>(count);
    for (int32_t k = 0; k < count; ++k) {
        if (auto* cutPlanes = TargetPlanes()) {
            cutPlanes->ActivateCutPlanes(true);
            cutPlanes->ActivatePlane(_cutIndex, true);
        }
        for (size_t i = 0; i < planes.size(); ++i) {
            auto* marker = planes[i].TryGet();
            if (!marker) {
                Complain(Owner().Path() + ": plane marker " + std::to_string(i) + " of the cut is missing");
                continue;
            }
            Engine::Vec3 from, to;
            GetPlaneExtents(*marker, offset, from, to);
            const Engine::Vec3 d = SweepShift(from);
            if (auto* head = Head.TryGet()) {
                Engine::Transform& h = head->GetTransform();
                h.SetPosition(from + d);
                Engine::Tweens::Kill(*head);
                Engine::Tweens::Move(h, to + d, LaserMoveSpeed);
            }
            StartRoutine(CoHaptic(LaserMoveSpeed));
            co_await Engine::WaitForSeconds{LaserMoveSpeed};
            // The marker may have gone with its level while the head swept.
            if (auto* still = planes[i].TryGet()) {
                _pass = k;
                _plane = static_cast<int>(i);
                DOCut(*still, offset);
            }
        }
        if (k == count - 1) break;
        SetLaser(false);
        if (auto* cutPlanes = TargetPlanes()) {
            cutPlanes->ActivateCutPlanes(false);
            cutPlanes->ActivatePlane(_cutIndex, false);
        }
        if (auto* target = _target.TryGet()) TurnAboutUp(target->GetTransform(), rot, c_turnSeconds);
        co_await Engine::WaitForSeconds{c_turnSeconds};
        SetLaser(true);
    }
    for (auto& marker : planes)
        if (auto* m = marker.TryGet()) GetScene()->Destroy(*m);
    --_cuts;
    if (onComplete) onComplete();
}

Engine::Routine Cutter::CoHaptic(float duration) {
    float t = 0;
    while (t < duration) {
        t += Engine::Time::DeltaTime();
        Engine::Haptics::Play(Engine::HapticStrength::Medium);
        co_await Engine::WaitForEndOfFrame{};
    }
}

void Cutter::GetPlaneExtents(const Engine::GameObject& plane, const Engine::Vec3& offset, Engine::Vec3& from,
                             Engine::Vec3& to) const {
    const Engine::Transform& t = plane.GetTransform();
    const Engine::Vec3 p = t.Position() + offset;
    const Engine::Vec3 scale = t.LossyScale();
    const Engine::Vec3 halfRight = t.Right() * 5.0f * scale.x;
    const Engine::Vec3 halfForward = t.Forward() * 5.0f * scale.z;
    from = p - halfRight + halfForward;
    to = p - halfRight - halfForward;
}

Engine::Vec3 Cutter::SweepShift(const Engine::Vec3& from) {
    const Engine::Transform& self = GetTransform();
    if (Side) {
        // Into the plane through the cutter's origin, square to its right axis.
        const float x = self.InverseTransformPoint(from).x;
        return -x * self.Right() * self.LossyScale().x;
    }
    auto* head = Head.TryGet();
    if (!head) {
        Complain(Owner().Path() + ": the cutter has no Head to sweep with");
        return {0, 0, 0};
    }
    // Along the beam's line (the head's right axis) until the sweep starts at the head's height.
    const Engine::Transform& h = head->GetTransform();
    const Engine::Vec3 hr = h.Right();
    if (std::abs(hr.y) < c_flatAxis) {
        Complain(Owner().Path() + ": the cutter's Head lies flat (its right axis is horizontal); it sweeps where the plane is");
        return {0, 0, 0};
    }
    return hr * (h.Position().y - from.y) / hr.y;
}

void Cutter::DOCut(const Engine::GameObject& plane, const Engine::Vec3& offset) {
    auto* target = _target.TryGet();
    if (!target) return;
    auto* renderer = target->GetComponent<Engine::Renderer>();
    auto* filter = target->GetComponent<Engine::MeshFilter>();
    if (!renderer || !filter) {
        Complain(target->Path() + ": the cutter's target needs a mesh filter and a renderer to be cut");
        return;
    }
    const Engine::Transform& pt = plane.GetTransform();
    const Engine::Vec3 point = pt.Position() + offset;
    const Engine::Vec3 normal = pt.Up();
    auto hull = Engine::ObjectSlicer::SliceObject(*target, point, normal, &renderer->GetMaterial());
    if (!hull) return;  // the plane misses the gem: nothing changes

    const float lowerArea = Utility::Utils::CalculateSurfaceArea(*hull->Lower);
    const float upperArea = Utility::Utils::CalculateSurfaceArea(*hull->Upper);
    const bool keepLower = lowerArea > upperArea;
    std::shared_ptr<Engine::Mesh> kept(keepLower ? std::move(hull->Lower) : std::move(hull->Upper));
    std::shared_ptr<Engine::Mesh> dropped(keepLower ? std::move(hull->Upper) : std::move(hull->Lower));

    DropPiece(*target, dropped);
    filter->SetSharedMesh(kept);
    if (auto* collider = target->GetComponent<Engine::MeshCollider>()) collider->SetMesh(kept);

    auto& journal = CutJournal::Instance();
    if (journal.Slices.SubscriberCount() == 0) return;
    CutSliceHappening happening;
    happening.Object = target->Path();
    happening.Pass = _pass;
    happening.Plane = _plane;
    ToLocalPlane(target->GetTransform(), point, normal, happening.Point, happening.Normal);
    happening.KeptUpper = !keepLower;
    happening.KeptArea = keepLower ? lowerArea : upperArea;
    happening.DroppedArea = keepLower ? upperArea : lowerArea;
    happening.Kept = kept;
    journal.Slices.OnNext(happening);
}

void Cutter::DropPiece(Engine::GameObject& target, std::shared_ptr<Engine::Mesh> hull) {
    Engine::Scene& scene = *GetScene();
    const Engine::Transform& t = target.GetTransform();
    Engine::GameObject& piece = scene.Instantiate(target, nullptr);
    // At the top of the scene with the gem's own local scale: the scale its parents
    // lend it stays behind, as the piece leaves them.
    piece.GetTransform().SetPositionAndRotation(t.Position(), t.Rotation());
    piece.GetTransform().SetLocalScale(t.LocalScale());

    if (auto* filter = piece.GetComponent<Engine::MeshFilter>()) filter->SetSharedMesh(hull);
    // The copy took the gem's look, cut lines and all; a piece cut off has no cut
    // ahead of it, and the lines, fixed in the world, would slide over it as it falls.
    if (auto* renderer = piece.GetComponent<Engine::Renderer>()) {
        Engine::Material& look = renderer->GetMaterial();
        look.SetFloat("_tLineThickness", 0);
        look.SetFloat("_LineThickness", 0);
    }
    auto* collider = piece.GetComponent<Engine::MeshCollider>();
    // A piece without a shape would fall through the track.
    if (!collider) collider = &piece.AddComponent<Engine::MeshCollider>();
    collider->Convex = true;
    collider->SetMesh(hull);
    auto* body = piece.GetComponent<Engine::RigidBody>();
    if (!body) body = &piece.AddComponent<Engine::RigidBody>();
    body->IsKinematic = false;
    body->UseGravity = true;

    Engine::Vec3 away = t.Position() - GetTransform().Position();
    const float distance = glm::length(away);
    away = distance > c_sameOrigin ? away / distance : Engine::Vec3(0, 0, 0);
    body->AddForce(away * DropForce, Engine::ForceMode::Force);

    Engine::Handle<Engine::GameObject> handle(&piece);
    Engine::World::Current().Timers().After(
        c_pieceSeconds,
        [handle] {
            if (auto* p = handle.TryGet())
                if (auto* s = p->GetScene()) s->Destroy(*p);
        },
        handle);
}

void Cutter::SetLaser(bool on) {
    if (auto* laser = _laser.TryGet()) laser->SetActive(on);
}

Engine::TweenHandle Cutter::TurnAboutUp(Engine::Transform& target, float degrees, float seconds) {
    // A tween of the angle turned so far; each frame turns by the change of it about
    // the object's own up axis, so two turns at once add up and a steering move in
    // between is kept.
    auto applied = std::make_shared<float>(0.0f);
    Engine::Handle<Engine::GameObject> owner(&target.Owner());
    return Engine::Tweens::To([applied] { return *applied; },
                              [applied, owner](float angle) {
                                  auto* o = owner.TryGet();
                                  if (!o) return;
                                  const float step = angle - *applied;
                                  *applied = angle;
                                  Engine::Transform& t = o->GetTransform();
                                  const Engine::Quat turn =
                                      glm::angleAxis(step * Engine::c_degToRad, Engine::Vec3(0, 1, 0));
                                  t.SetLocalRotation(glm::normalize(t.LocalRotation() * turn));
                              },
                              degrees, seconds, Engine::Handle<Engine::Object>(owner));
}

}  // namespace Vorel::Models::Upgrade
