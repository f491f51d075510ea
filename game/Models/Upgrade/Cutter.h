#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/frame/World.h"
#include "engine/mesh/Mesh.h"
#include "engine/reactive/Subject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"

namespace Vorel::Models {
class CutPlanes;
}

namespace Vorel::Models::Upgrade {

/// The laser rig of a cut gate. Every frame it aims: where its beam meets the
/// floor (HitPos, which the cut planes measure the gem's misalignment from) and
/// whether it has ever met the gem (CanCut, which tells the gate to cut). When
/// asked, it sweeps its head along every plane of a cut, slices the gem along
/// each, keeps the larger part and drops the rest as a falling piece; between
/// passes it turns the gem about its own up axis, so that the same planes cut
/// the gem's next side.
class Cutter : public Engine::Component {
public:
    using Planes = std::vector<Engine::Handle<Engine::GameObject>>;

    bool Side = false;          ///< the head sweeps in the cutter's own mid-plane; the gate scores it 1 and does not slow the gem
    float LaserMoveSpeed = 1;   ///< seconds of one sweep along one plane (also the buzz and the wait before the slice)
    Engine::Handle<Engine::GameObject> Head;      ///< the laser head that moves during a sweep
    Engine::Handle<Engine::GameObject> RayDummy;  ///< origin (position) and direction (forward axis) of the aiming rays
    uint32_t FloorLayer = 0;    ///< layers (bit per layer) the floor ray may hit
    uint32_t Cuttable = 0;      ///< layers (bit per layer) of the gem model's collider
    Engine::Vec3 HitPos{0, 0, 0};  ///< world point where the floor ray last hit; kept while it hits nothing
    bool CanCut = false;        ///< set on the first frame the beam meets something cuttable, never cleared
    float DropForce = 200;      ///< newtons pushing each cut-off piece away for one physics step

    static constexpr float c_rayLength = 100;   ///< world units the aiming rays reach
    static constexpr float c_turnSeconds = 0.25f;  ///< the turn of the gem between two passes
    static constexpr double c_pieceSeconds = 3;    ///< how long a cut-off piece lives

    static void Fields(Engine::FieldList& f);

    /// The object to cut (a gem model with a mesh, a renderer, a mesh collider, a
    /// rigid body and cut planes) and the index of its cut group.
    void SetTarget(Engine::GameObject* target, int32_t index);
    Engine::GameObject* Target() const { return _target.TryGet(); }

    /// Cuts along `planes` (the live markers of a cut group, which the cut detaches at
    /// once and destroys at its end), shifted by `offset` (world), in `count` passes
    /// with a turn of 360 / count degrees between them; `onComplete`, if given, runs
    /// once when the whole cut has finished. Returns at once; the cut runs over the
    /// next count x markers x LaserMoveSpeed + (count - 1) x 0.25 seconds.
    void ExecuteCut(const Planes& planes, Engine::Vec3 offset, int32_t count, std::function<void()> onComplete = {});
    /// True from ExecuteCut until the cut's end.
    bool IsCutting() const { return _cuts > 0; }

    /// Turns `target` about its own up axis by `degrees` over `seconds`, adding to any
    /// other such turn and to direct writes meanwhile; it stops once the object is gone.
    static Engine::TweenHandle TurnAboutUp(Engine::Transform& target, float degrees, float seconds);
    /// Gives the target's mesh collider the mesh its filter shows if it holds none yet,
    /// so the beam can find a gem whose collider was laid out without a mesh of its own.
    static void FitCollider(Engine::GameObject& target);

protected:
    /// Takes the laser beam's object (`_laser`, or a descendant named "Laser").
    void Awake() override;
    /// Aims: the floor ray moves HitPos, the cuttable ray latches CanCut.
    void Update() override;

private:
    Engine::Routine CoCut(Planes planes, Engine::Vec3 offset, int32_t count, std::function<void()> onComplete);
    Engine::Routine CoHaptic(float duration);
    /// One slice of the target through the marker's plane shifted by `offset`.
    void DOCut(const Engine::GameObject& plane, const Engine::Vec3& offset);
    /// The marker's -right edge from its forward end (`from`) to its back end (`to`), shifted by `offset`.
    void GetPlaneExtents(const Engine::GameObject& plane, const Engine::Vec3& offset, Engine::Vec3& from,
                         Engine::Vec3& to) const;
    /// The shift that moves a sweep from `from` onto the head's path.
    Engine::Vec3 SweepShift(const Engine::Vec3& from);
    /// Drops `hull` as a physics piece: a copy of the target that falls away from the cutter.
    void DropPiece(Engine::GameObject& target, std::shared_ptr<Engine::Mesh> hull);
    void SetLaser(bool on);
    CutPlanes* TargetPlanes();
    /// Logs each distinct problem once, since the aiming checks run every frame.
    void Complain(const std::string& text);

    Engine::Handle<Engine::GameObject> _target;
    int32_t _cutIndex = 0;
    Engine::Handle<Engine::GameObject> _laser;
    int _cuts = 0;  ///< cuts running now
    int _pass = 0;   ///< the pass of the slice being made, for the journal
    int _plane = 0;  ///< its marker in the cut's list
    std::vector<std::string> _reported;
};

/// What one slice of a cut did, for tools (the transcript, tests); nothing in the game reads it back.
struct CutSliceHappening {
    std::string Object;      ///< path of the object cut
    int Pass = 0;            ///< 0-based pass of the cut
    int Plane = 0;           ///< 0-based marker in the cut's list
    Engine::Vec3 Point{0};   ///< a point of the plane, in the object's own space
    Engine::Vec3 Normal{0};  ///< the plane's unit normal, in the object's own space
    bool KeptUpper = true;   ///< the part on the normal's side stayed on the object
    float KeptArea = 0;      ///< surface area of the part kept, own units
    float DroppedArea = 0;   ///< surface area of the piece dropped, own units
    std::shared_ptr<const Engine::Mesh> Kept;  ///< the object's mesh after the slice
};

/// A cut gate added a cut's score to the gem.
struct CutScoreHappening {
    std::string Gate;   ///< path of the gate
    float Score = 0;    ///< this cut's score, 0..1
    float Total = 0;    ///< the gem's CutScore afterwards
};

class CutJournal final : public Engine::ISystem {
public:
    explicit CutJournal(Engine::World&) {}
    static CutJournal& Instance() { return Engine::World::Current().Get<CutJournal>(); }

    Engine::Subject<CutSliceHappening> Slices;
    Engine::Subject<CutScoreHappening> Scores;
};

}  // namespace Vorel::Models::Upgrade
