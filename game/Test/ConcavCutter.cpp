#include "Test/ConcavCutter.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Keys.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace Vorel::Test {
namespace {

constexpr size_t c_maxPlanes = 10;  ///< entries of the shader's plane arrays

/// True when the plane misses `mesh` and the mesh lies on its upper side.
bool WhollyAbove(const Engine::Mesh& mesh, const Engine::Vec3& point, const Engine::Vec3& normal) {
    float size = 0;
    for (const auto& p : mesh.Positions) size = std::max({size, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    const float length = glm::length(normal);
    if (length == 0) return false;
    // The slicer's own idea of "on the plane", so that both judge a corner alike.
    const float onPlane = static_cast<float>(Engine::MeshSlicer::c_planeShare) * std::max(size, 1e-6f);
    bool above = false;
    for (const auto& p : mesh.Positions) {
        const float d = glm::dot(normal, p - point) / length;
        if (d < -onPlane) return false;
        above |= d > onPlane;
    }
    return above;
}

/// The normals of `mesh` one per position, made from its triangles when it has none.
std::vector<Engine::Vec3> NormalsOf(const Engine::Mesh& mesh) {
    if (mesh.Normals.size() == mesh.Positions.size()) return mesh.Normals;
    auto copy = mesh.Clone();
    copy->RecalculateNormals();
    return copy->Normals;
}

}  // namespace

void ConcavCutter::Fields(Engine::FieldList& f) {
    f.Add("planes", &ConcavCutter::planes);
    f.Add("_target", &ConcavCutter::_target);
}

void ConcavCutter::Update() {
    auto* target = _target.TryGet();
    auto* renderer = target ? target->GetComponent<Engine::Renderer>() : nullptr;
    if (renderer) {
        std::vector<Engine::Vec4> positions(c_maxPlanes, Engine::Vec4(0)), normals(c_maxPlanes, Engine::Vec4(0));
        if (planes.size() > c_maxPlanes && !_toldTooMany) {
            _toldTooMany = true;
            Engine::Log::Error(Owner().Path() + ": the concave cutter shows only its first 10 planes");
        }
        for (size_t i = 0; i < std::min(planes.size(), c_maxPlanes); ++i)
            if (auto* m = planes[i].TryGet()) {
                positions[i] = Engine::Vec4(m->GetTransform().Position(), 0);
                normals[i] = Engine::Vec4(m->GetTransform().Up(), 0);
            }
        Engine::Material& mat = renderer->GetMaterial();
        mat.SetVectorArray("_planePositions", std::move(positions));
        mat.SetVectorArray("_planeNormals", std::move(normals));
    }
    if (Engine::Keys::GetKeyDown(Engine::KeyCode::E)) DoCutMany(planes, {0, 0, 0});
}

void ConcavCutter::LocalPlane(const Engine::GameObject& plane, const Engine::Vec3& offset, Engine::Vec3& point,
                              Engine::Vec3& normal) const {
    const Engine::Transform& t = _target->GetTransform();
    const Engine::Transform& m = plane.GetTransform();
    point = t.InverseTransformPoint(m.Position() + offset);
    // By the transpose of the target's linear part, which keeps the normal square to
    // the plane even on a stretched target.
    normal = glm::transpose(glm::mat3(t.LocalToWorld())) * m.Up();
}

std::optional<Engine::SlicedHull> ConcavCutter::DOSlice(const Engine::Mesh& mesh, const Engine::GameObject& plane,
                                                        const Engine::Vec3& offset) const {
    if (!_target) return std::nullopt;
    Engine::Vec3 point, normal;
    LocalPlane(plane, offset, point, normal);
    return Engine::MeshSlicer::Slice(mesh, point, normal, Engine::TextureRegion{{0, 0}, {0, 0}}, 0);
}

void ConcavCutter::DoCutMany(const std::vector<Engine::Handle<Engine::GameObject>>& markers,
                             const Engine::Vec3& offset) {
    auto* target = _target.TryGet();
    auto* filter = target ? target->GetComponent<Engine::MeshFilter>() : nullptr;
    const Engine::Mesh* current = filter ? filter->GetMesh() : nullptr;
    if (!current) {
        Engine::Log::Error(Owner().Path() + ": the concave cutter has no target mesh to carve");
        return;
    }
    std::shared_ptr<const Engine::Mesh> keepAlive = filter->SharedMesh();
    std::unique_ptr<Engine::Mesh> rest;  // what is still below every plane so far
    const Engine::Mesh* mesh = current;
    std::vector<std::unique_ptr<Engine::Mesh>> pieces;
    for (size_t i = 0; i < markers.size() && mesh; ++i) {
        auto* marker = markers[i].TryGet();
        if (!marker) {
            Engine::Log::Error(Owner().Path() + ": plane marker " + std::to_string(i) + " of the carve is missing");
            continue;
        }
        auto hull = DOSlice(*mesh, *marker, offset);
        if (!hull) {
            Engine::Vec3 point, normal;
            LocalPlane(*marker, offset, point, normal);
            // Wholly above this plane, the rest is outside the notch and stays; wholly
            // below it, the next planes decide.
            if (WhollyAbove(*mesh, point, normal)) {
                pieces.push_back(mesh->Clone());
                mesh = nullptr;
            }
            continue;
        }
        pieces.push_back(std::move(hull->Upper));
        rest = std::move(hull->Lower);
        mesh = rest.get();
    }

    std::unique_ptr<Engine::Mesh> joined;
    if (pieces.empty()) {
        joined = std::make_unique<Engine::Mesh>();  // the notch took everything
        joined->SubMeshes.emplace_back();
    } else {
        joined = std::move(pieces.front());
        for (size_t i = 1; i < pieces.size(); ++i) joined = JoinMeshes(*joined, *pieces[i]);
    }
    joined->Name = current->Name;
    filter->SetSharedMesh(std::shared_ptr<Engine::Mesh>(std::move(joined)));
}

std::unique_ptr<Engine::Mesh> ConcavCutter::JoinMeshes(const Engine::Mesh& a, const Engine::Mesh& b) {
    auto mesh = std::make_unique<Engine::Mesh>();
    mesh->Positions = a.Positions;
    mesh->Positions.insert(mesh->Positions.end(), b.Positions.begin(), b.Positions.end());

    std::vector<uint32_t> triangles = a.AllIndices();
    const auto shift = static_cast<uint32_t>(a.VertexCount());
    for (uint32_t index : b.AllIndices()) triangles.push_back(index + shift);
    mesh->SubMeshes.push_back(std::move(triangles));

    // A part without normals of its own gets them from its triangles, so the join
    // always has one per position.
    if (!a.Normals.empty() || !b.Normals.empty()) {
        mesh->Normals = NormalsOf(a);
        const auto more = NormalsOf(b);
        mesh->Normals.insert(mesh->Normals.end(), more.begin(), more.end());
    }
    return mesh;
}

}  // namespace Vorel::Test
