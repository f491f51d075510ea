#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Models/CutGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace Vorel::Models {

/// Sits on the gem model and holds the cuts the level's cut gates will make. Shows
/// the player where a cut falls: feeds the active group's planes to the gem's
/// shader, and the same planes shifted by the gem's sideways misalignment under a
/// laser, which is also what the cut gate scores and the cutter cuts along.
///
/// Material properties written: "_planePositions", "_planeNormals",
/// "_cutPlanePositions" (each exactly c_maxPlanes vectors), "_tLineThickness" and
/// "_LineThickness".
class CutPlanes : public Engine::Component {
public:
    static constexpr int c_maxPlanes = CutGroup::c_maxPlanes;

    /// Its right axis is the axis the misalignment is measured along and the live planes shift along.
    Engine::Handle<Engine::GameObject> ForwardDummy;
    float LineThickness = 0.02f;  ///< shader line thickness while lines are on
    std::vector<CutGroup> CutGroups;  ///< the cuts of this gem; a cut gate picks one by index

    static void Fields(Engine::FieldList& f);

    /// The CutPlanes on a gem model, or null with an error line when the model is gone
    /// or carries none (for the cutter and the cut gate, which reach it through the gem).
    static CutPlanes* Find(Engine::GameObject* gem);

    /// Switches the designed lines of group `index` on or off; while on, the group is
    /// fed to the shader every frame. Switching off keeps the arrays last sent.
    void ActivatePlane(int32_t index, bool state);
    /// Switches the live cut lines on or off; nothing else.
    void ActivateCutPlanes(bool state);
    /// The marker list of the active group itself, not a copy: the cutter detaches and
    /// destroys these markers. An empty list (and an error line) for an index outside CutGroups.
    std::vector<Engine::Handle<Engine::GameObject>>& GetPlanes();
    /// Moves the live lines to where a laser aimed at `hitPos` (world, on the floor)
    /// would cut now, and returns that shift: the world vector from the designed to the
    /// live planes, along ForwardDummy's right axis. Zero, with an error line, when the
    /// active group has no live marker (no live lines then) or there is no ForwardDummy
    /// (the live lines then lie on the designed ones).
    Engine::Vec3 SetCutPlanes(const Engine::Vec3& hitPos);
    /// 1 for a point on the plane through the active group's first marker, falling by
    /// one per world unit of distance along `normal` (a unit vector), 0 from one unit on;
    /// 0, with an error line, for a group without markers.
    float CalculateScore(const Engine::Vec3& position, const Engine::Vec3& normal);
    /// What a cut shifted by `shift` (as SetCutPlanes returns it) scores, 0..1: 1 on the
    /// designed line, 0.5 at 0.1 units off, 0 from 0.2 off.
    static float AlignmentScore(const Engine::Vec3& shift);

    bool IsActive() const { return _active; }
    int32_t ActiveIndex() const { return _activeIndex; }

protected:
    /// First frame: takes the own material of the renderer on this object (the gem's,
    /// which DiamondPlayer writes too; the renderer hands both the same instance).
    void Start() override;
    /// Feeds the active group's designed planes to the shader.
    void Update() override;

private:
    using Planes = std::vector<Engine::Handle<Engine::GameObject>>;

    /// The active group's markers, or null (reported) for an index outside CutGroups.
    Planes* ActiveGroup();
    /// Logs each distinct problem once per activation, since most checks run every frame.
    void Complain(const std::string& text);
    /// Reports markers past the shader's arrays and destroyed ones, once each.
    void CheckMarkers(const Planes& planes);
    /// The first marker not destroyed: it stands in for a destroyed first one.
    static const Engine::GameObject* FirstLiveMarker(const Planes& planes);
    Engine::Material* Mat() const { return _mat.TryGet(); }

    Engine::Handle<Engine::Material> _mat;
    bool _active = false;
    int32_t _activeIndex = 0;
    std::array<Engine::Vec4, c_maxPlanes> _planePos{};  ///< the designed plane positions last sent
    Planes _noPlanes;  ///< what GetPlanes hands out for a missing group; emptied before each use
    std::vector<std::string> _reported;
};

}  // namespace Vorel::Models
