#include "engine/mesh/MeshOps.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine::MeshOps {
namespace {

// A triangle naming a vertex the mesh lacks has no place, and so is skipped.
template <class F>
void ForEachTriangle(const Mesh& mesh, F&& visit) {
    const size_t vertices = mesh.Positions.size();
    for (auto& sub : mesh.SubMeshes)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            if (sub[i] >= vertices || sub[i + 1] >= vertices || sub[i + 2] >= vertices) continue;
            visit(mesh.Positions[sub[i]], mesh.Positions[sub[i + 1]], mesh.Positions[sub[i + 2]]);
        }
}

// Cells that collide here only cost time, since the map still compares the cells themselves.
struct CellHash {
    size_t operator()(const glm::ivec3& c) const {
        return static_cast<size_t>(c.x) * 73856093u ^ static_cast<size_t>(c.y) * 19349663u ^
               static_cast<size_t>(c.z) * 83492791u;
    }
};

// One id per group of positions within `epsilon`. Points are bucketed in cells
// of the weld size and each point looks into the neighbouring cells too, so
// two points just either side of a cell border still weld.
std::vector<uint32_t> WeldIds(const std::vector<Vec3>& positions, float epsilon) {
    std::unordered_map<glm::ivec3, std::vector<uint32_t>, CellHash> cells;
    std::vector<uint32_t> ids(positions.size());
    std::vector<Vec3> representatives;
    float inv = 1.0f / epsilon;
    for (size_t i = 0; i < positions.size(); ++i) {
        // Floor rather than truncation, which would make the cell around zero twice as wide: -0.5
        // goes to cell -1, not 0.
        glm::ivec3 cell(glm::floor(positions[i] * inv));
        uint32_t found = UINT32_MAX;
        // A cell is one epsilon wide, so a representative within reach is at most one cell away on
        // each axis.
        for (int dx = -1; dx <= 1 && found == UINT32_MAX; ++dx)
            for (int dy = -1; dy <= 1 && found == UINT32_MAX; ++dy)
                for (int dz = -1; dz <= 1 && found == UINT32_MAX; ++dz) {
                    auto it = cells.find(cell + glm::ivec3(dx, dy, dz));
                    if (it == cells.end()) continue;
                    for (uint32_t id : it->second)
                        if (glm::distance(representatives[id], positions[i]) <= epsilon) {
                            found = id;
                            break;
                        }
                }
        if (found == UINT32_MAX) {
            found = static_cast<uint32_t>(representatives.size());
            // The first point of a group stands for it, and later ones are measured against it
            // alone. With epsilon 1, points at x = 0, 0.8 and 1.6 get ids 0, 0 and 1, so the
            // result depends on their order.
            representatives.push_back(positions[i]);
            cells[cell].push_back(found);
        }
        ids[i] = found;
    }
    return ids;
}

}  // namespace

float SurfaceArea(const Mesh& mesh) {
    // Each triangle in single precision, the sum in double: a gem of many small
    // facets must not lose the last ones to rounding, or two nearly equal hulls
    // could swap places.
    double area = 0;
    ForEachTriangle(mesh, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        area += 0.5 * glm::length(glm::cross(b - a, c - a));
    });
    return static_cast<float>(area);
}

float Volume(const Mesh& mesh) {
    // Each triangle with the origin spans a signed tetrahedron; their sum is the volume.
    double volume = 0;
    ForEachTriangle(mesh, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        // For corners (1,0,0), (0,1,0), (0,0,1) this adds 1/6; swapping two corners gives -1/6.
        volume += glm::dot(glm::dvec3(a), glm::cross(glm::dvec3(b), glm::dvec3(c))) / 6.0;
    });
    return static_cast<float>(volume);
}

bool IsClosed(const Mesh& mesh, float weldEpsilon) {
    // Validity comes before the weld because the loop below looks up ids by unchecked index.
    if (mesh.TriangleCount() == 0 || !mesh.IsValid()) return false;
    std::vector<uint32_t> ids = WeldIds(mesh.Positions, weldEpsilon);
    std::unordered_map<uint64_t, int> directed;
    auto key = [](uint32_t from, uint32_t to) { return (static_cast<uint64_t>(from) << 32) | to; };
    for (auto& sub : mesh.SubMeshes)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            uint32_t t[3] = {ids[sub[i]], ids[sub[i + 1]], ids[sub[i + 2]]};
            if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) return false;
            for (int k = 0; k < 3; ++k)
                if (++directed[key(t[k], t[(k + 1) % 3])] > 1) return false;  // same direction twice
        }
    // Each directed edge occurs once by now, so finding its reverse means exactly two triangles
    // share it: 2 to 5 needs 5 to 2.
    for (auto& [edge, count] : directed) {
        (void)count;
        auto reverse = directed.find(key(static_cast<uint32_t>(edge & 0xffffffffu), static_cast<uint32_t>(edge >> 32)));
        if (reverse == directed.end()) return false;
    }
    return true;
}

void Transform(Mesh& mesh, const Mat4& m) {
    for (auto& p : mesh.Positions) p = Vec3(m * Vec4(p, 1));
    glm::mat3 linear(m);
    // Keeps normals perpendicular under uneven scale: stretching x by 2 turns the direction
    // (1,1,0) into (0.5,1,0) before it is renormalised.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    for (auto& n : mesh.Normals) {
        Vec3 moved = normalMatrix * n;
        float len = glm::length(moved);
        // A normal of zero length stays as it was rather than being divided by zero.
        n = len > 0 ? moved / len : n;
    }
    if (glm::determinant(linear) < 0)
        for (auto& sub : mesh.SubMeshes)
            for (size_t i = 0; i + 2 < sub.size(); i += 3) std::swap(sub[i + 1], sub[i + 2]);
}

void Append(Mesh& mesh, const Mesh& part) {
    // Taken before the positions grow, since both the padding and the index shift need the old
    // count.
    size_t before = mesh.Positions.size();
    size_t after = before + part.Positions.size();
    auto merge = [&](auto& into, const auto& from) {
        using Value = typename std::decay_t<decltype(into)>::value_type;
        if (into.empty() && from.empty()) return;
        // Pads an array that `mesh` lacked: 4 old vertices without UVs and a part of 3 with them
        // give 4 zeros, then the part's 3.
        into.resize(before, Value(0));
        if (from.empty()) into.resize(after, Value(0));
        else into.insert(into.end(), from.begin(), from.end());
    };
    mesh.Positions.insert(mesh.Positions.end(), part.Positions.begin(), part.Positions.end());
    merge(mesh.Normals, part.Normals);
    merge(mesh.Uv, part.Uv);
    merge(mesh.Uv2, part.Uv2);
    if (mesh.SubMeshes.size() < part.SubMeshes.size()) mesh.SubMeshes.resize(part.SubMeshes.size());
    // Part indices move past the old vertices: with 4 of those, index 2 becomes 6.
    for (size_t s = 0; s < part.SubMeshes.size(); ++s)
        for (uint32_t index : part.SubMeshes[s]) mesh.SubMeshes[s].push_back(index + static_cast<uint32_t>(before));
}

}  // namespace Engine::MeshOps
