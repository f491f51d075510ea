/*
 * Draws the planes of one chosen cut group on the gem's material and measures how far the laser's
 * aim misses them. ActivatePlane chooses the group by index, and Update then copies its markers to
 * the shader each frame while the preview is on. SetCutPlanes works on the same group: it writes
 * the planes moved by the miss and returns that shift, which AlignmentScore can turn into a score.
 * Faults in the level's data are logged once per selection instead of stopping play.
 */
#include "Models/CutPlanes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FloatText.h"
#include "engine/input/Keys.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"

namespace Vorel::Models {

namespace {

// Fill for slots without a live marker; the normal keeps unit length instead of being a zero
// vector.
const Engine::Vec4 c_noPosition{0, 0, 0, 0};
const Engine::Vec4 c_noNormal{0, 0, 1, 0};

// Full length whatever the group's size, so nothing of a larger group lingers: going from 6 planes
// to 4 resets slots 4 and 5.
std::vector<Engine::Vec4> Filled(const Engine::Vec4& value) {
    return std::vector<Engine::Vec4>(CutPlanes::c_maxPlanes, value);
}

}  // namespace

void CutPlanes::Fields(Engine::FieldList& f) {
    f.Add("ForwardDummy", &CutPlanes::ForwardDummy);
    f.Add("LineThickness", &CutPlanes::LineThickness);
    f.Add("CutGroups", &CutPlanes::CutGroups);
}

// Null when the gem or its component is missing, each logged here, so callers need only test the
// result.
CutPlanes* CutPlanes::Find(Engine::GameObject* gem) {
    if (!gem) {
        Engine::Log::Error("There is no gem model to show the cut on!");
        return nullptr;
    }
    auto* planes = gem->GetComponent<CutPlanes>();
    if (!planes) Engine::Log::Error(gem->Path() + ": the gem model has no CutPlanes!");
    return planes;
}

// Without a renderer only the drawing is lost: material writes test Mat() first, and shifts and
// scores are still computed.
void CutPlanes::Start() {
    if (auto* renderer = GetComponent<Engine::Renderer>()) _mat = &renderer->GetMaterial();
    else Engine::Log::Error(Owner().Path() + ": the cut planes need a renderer on the gem model to draw on");
}

// Compares whole texts, because Update can meet the same fault every frame; a message with another
// index or count is logged as new.
void CutPlanes::Complain(const std::string& text) {
    if (std::find(_reported.begin(), _reported.end(), text) != _reported.end()) return;
    _reported.push_back(text);
    Engine::Log::Error(text);
}

// The pointer leads into CutGroups itself, so it must not be kept across a change to that list.
CutPlanes::Planes* CutPlanes::ActiveGroup() {
    if (_activeIndex >= 0 && static_cast<size_t>(_activeIndex) < CutGroups.size())
        return &CutGroups[static_cast<size_t>(_activeIndex)].Planes;
    Complain(Owner().Path() + ": there is no cut group at index " + std::to_string(_activeIndex) + " (the gem has " +
             std::to_string(CutGroups.size()) + ")");
    return nullptr;
}

// Only reports; the callers skip dead markers and cap the count themselves.
void CutPlanes::CheckMarkers(const Planes& planes) {
    const std::string group = "cut group " + std::to_string(_activeIndex);
    if (planes.size() > static_cast<size_t>(c_maxPlanes))
        Complain(Owner().Path() + ": " + group + " holds " + std::to_string(planes.size()) +
                 " plane markers; the gem's shader shows only the first " + std::to_string(c_maxPlanes));
    for (size_t i = 0; i < planes.size(); ++i)
        if (!planes[i]) Complain(Owner().Path() + ": plane marker " + std::to_string(i) + " of " + group + " is missing");
}

// Gives the reference marker for the aim's step back and for CalculateScore; if marker 0 is
// destroyed, the next live one takes over.
const Engine::GameObject* CutPlanes::FirstLiveMarker(const Planes& planes) {
    for (auto& marker : planes)
        if (auto* m = marker.TryGet()) return m;
    return nullptr;
}

// The index is stored even when switching off, so SetCutPlanes and CalculateScore go on using that
// group; only Update depends on _active.
void CutPlanes::ActivatePlane(int32_t index, bool state) {
    if (auto* mat = Mat()) mat->SetFloat("_tLineThickness", state ? LineThickness : 0.0f);
    _active = state;
    _activeIndex = index;
    // A newly chosen group gets its problems reported afresh.
    if (state) {
        _reported.clear();
        // Called just to report a bad index at once, after the clearing so that it is not
        // swallowed as a repeat.
        ActiveGroup();
    }
}

// Has its own shader property and leaves _active alone, so the cut's lines and the preview's
// switch independently.
void CutPlanes::ActivateCutPlanes(bool state) {
    if (auto* mat = Mat()) mat->SetFloat("_LineThickness", state ? LineThickness : 0.0f);
}

std::vector<Engine::Handle<Engine::GameObject>>& CutPlanes::GetPlanes() {
    if (auto* planes = ActiveGroup()) return *planes;
    _noPlanes.clear();  // a caller may have filled it last time
    return _noPlanes;
}

Engine::Vec3 CutPlanes::SetCutPlanes(const Engine::Vec3& hitPos) {
    Planes* planes = ActiveGroup();
    if (!planes) return {0, 0, 0};
    CheckMarkers(*planes);
    auto shifted = Filled(c_noPosition);

    // The centre of every marker the cut will use, even past the shader's arrays;
    // a destroyed marker has no place and counts for nothing.
    Engine::Vec3 sum{0, 0, 0};
    int alive = 0;
    const Engine::GameObject* first = FirstLiveMarker(*planes);
    for (auto& marker : *planes)
        if (auto* m = marker.TryGet()) {
            sum += m->GetTransform().Position();
            ++alive;
        }
    if (!first) {
        Complain(Owner().Path() + ": cut group " + std::to_string(_activeIndex) + " has no plane markers");
        if (auto* mat = Mat()) mat->SetVectorArray("_cutPlanePositions", std::move(shifted));
        return {0, 0, 0};
    }

    // Without a frame to measure in, the cut is taken to fall where it was designed.
    Engine::Vec3 shift{0, 0, 0};
    if (auto* dummy = ForwardDummy.TryGet()) {
        const Engine::Vec3 centre = sum / static_cast<float>(alive);
        const Engine::Vec3 r = first->GetTransform().Right();
        const Engine::Transform& frame = dummy->GetTransform();
        // Only the frame's x axis counts, so a miss along its other axes adds no shift. With the
        // centre at x = 2 and the stepped-back aim at 2.1, the offset is 0.1 along the frame's
        // right axis.
        const float p = frame.InverseTransformPoint(centre).x;
        // The aim point is first taken back one unit along the first marker's right
        // axis; the laser rigs of the levels are laid out for that.
        const float h = frame.InverseTransformPoint(hitPos - r).x;
        const float offset = h - p;
        Engine::Log::Info(Engine::FloatText::Shortest(offset));
        shift = offset * frame.Right();
    } else {
        Complain(Owner().Path() + ": the cut planes have no ForwardDummy to measure the misalignment along");
    }

    // The markers stay where they are; only the shader's copy is shifted. Slot i belongs to marker
    // i, as in Update, so a destroyed marker leaves a gap instead of moving the later ones up.
    const size_t shown = std::min(planes->size(), static_cast<size_t>(c_maxPlanes));
    for (size_t i = 0; i < shown; ++i)
        if (auto* m = (*planes)[i].TryGet()) shifted[i] = Engine::Vec4(m->GetTransform().Position() + shift, 0);
    if (auto* mat = Mat()) mat->SetVectorArray("_cutPlanePositions", std::move(shifted));
    return shift;
}

float CutPlanes::CalculateScore(const Engine::Vec3& position, const Engine::Vec3& normal) {
    Planes* planes = ActiveGroup();
    if (!planes) return 0;
    const Engine::GameObject* first = FirstLiveMarker(*planes);
    if (!first) {
        Complain(Owner().Path() + ": cut group " + std::to_string(_activeIndex) + " has no plane markers");
        return 0;
    }
    const Engine::Vec3 o = GetTransform().Position();
    const Engine::Vec3 m0 = first->GetTransform().Position();
    // The gem's origin cancels out, leaving the distance from the first live marker along the
    // normal. For a unit normal, 0.25 off scores 0.75, and 1 or more scores 0.
    const float d = glm::dot(normal, position - o) - glm::dot(normal, m0 - o);
    return Engine::Clamp01(1 - std::abs(d));
}

// A shift of length 0.1 scores 0.5; from 0.2 on the score is 0.
float CutPlanes::AlignmentScore(const Engine::Vec3& shift) {
    return Engine::Clamp01(1 - 5 * glm::length(shift));
}

void CutPlanes::Update() {
    // Toggled before the test below, so a preview switched on fills its arrays in the same frame.
    // The key also selects group 0, whichever group was showing.
    if (Engine::Keys::GetKeyDown(Engine::KeyCode::Alpha0)) ActivatePlane(0, !_active);
    if (!_active) return;
    Planes* planes = ActiveGroup();
    if (!planes) return;
    CheckMarkers(*planes);

    auto normals = Filled(c_noNormal);
    // _planePos outlives the frame, so without this reset a destroyed marker would keep its last
    // position.
    _planePos.fill(c_noPosition);
    const size_t shown = std::min(planes->size(), static_cast<size_t>(c_maxPlanes));
    for (size_t i = 0; i < shown; ++i)
        if (auto* m = (*planes)[i].TryGet()) {
            const Engine::Transform& t = m->GetTransform();
            _planePos[i] = Engine::Vec4(t.Position(), 0);
            normals[i] = Engine::Vec4(t.Up(), 0);
        }
    if (auto* mat = Mat()) {
        mat->SetVectorArray("_planePositions", std::vector<Engine::Vec4>(_planePos.begin(), _planePos.end()));
        mat->SetVectorArray("_planeNormals", std::move(normals));
    }
}

}  // namespace Vorel::Models
