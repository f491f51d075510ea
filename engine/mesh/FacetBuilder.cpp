#include "engine/mesh/FacetBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/BitCast.h"

namespace Engine {
namespace {

// Share of a tile left empty on each side, so that filtering a paint texture
// near a face's border never bleeds into its neighbour in the atlas.
constexpr float c_tilePadding = 0.06f;

// Newell's normal: robust for polygons whose first corners happen to be collinear.
Vec3 PolygonNormal(const std::vector<Vec3>& corners) {
    Vec3 n(0);
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec3& a = corners[i];
        const Vec3& b = corners[(i + 1) % corners.size()];
        n += Vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    float len = glm::length(n);
    return len > 0 ? n / len : Vec3(0, 1, 0);
}

Vec3 Centroid(const std::vector<Vec3>& corners) {
    Vec3 c(0);
    for (auto& p : corners) c += p;
    return c / static_cast<float>(corners.size());
}

// The point `step` of `steps` along the edge from a to b, worked out from the
// edge's ends in a fixed order, so that the triangles on both sides of the
// edge, in one face or in two, put it in the very same place.
Vec3 OnEdge(Vec3 a, Vec3 b, int step, int steps) {
    if (step == 0) return a;
    if (step == steps) return b;
    if (std::tie(b.x, b.y, b.z) < std::tie(a.x, a.y, a.z)) {
        std::swap(a, b);
        step = steps - step;
    }
    return a + (b - a) * (static_cast<float>(step) / static_cast<float>(steps));
}

// Triangle a, b, c as a grid of steps x steps triangles of its winding, into
// `indices`; `vertexAt(p)` gives the face's vertex at p.
template <class VertexAt>
void AddGrid(const Vec3& a, const Vec3& b, const Vec3& c, int steps, VertexAt&& vertexAt, std::vector<uint32_t>& indices) {
    const auto share = [steps](int k) { return static_cast<float>(k) / static_cast<float>(steps); };
    // Point (i, j) lies i steps from a towards b and j towards c.
    auto point = [&](int i, int j) {
        if (j == 0) return vertexAt(OnEdge(a, b, i, steps));
        if (i == 0) return vertexAt(OnEdge(a, c, j, steps));
        if (i + j == steps) return vertexAt(OnEdge(b, c, j, steps));
        return vertexAt(a + (b - a) * share(i) + (c - a) * share(j));
    };
    for (int i = 0; i < steps; ++i)
        for (int j = 0; i + j < steps; ++j) {
            indices.insert(indices.end(), {point(i, j), point(i + 1, j), point(i, j + 1)});
            if (i + j + 1 < steps) indices.insert(indices.end(), {point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)});
        }
}

}  // namespace

void FacetBuilder::AddFace(std::vector<Vec3> corners) {
    if (corners.size() < 3) return;
    const Vec3 outward = Centroid(corners) - _interior;
    AddFace(std::move(corners), outward);
}

void FacetBuilder::AddFace(std::vector<Vec3> corners, const Vec3& outward) {
    if (corners.size() < 3) return;
    Vec3 n = PolygonNormal(corners);
    if (glm::dot(n, outward) < 0) {
        std::reverse(corners.begin(), corners.end());
        n = -n;
    }
    _faces.push_back({std::move(corners), n});
}

std::unique_ptr<Mesh> FacetBuilder::Build(std::string name, int steps) const {
    auto mesh = std::make_unique<Mesh>();
    mesh->Name = std::move(name);
    mesh->SubMeshes.emplace_back();
    int perRow = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(_faces.size())))));
    float tile = 1.0f / static_cast<float>(perRow);
    for (size_t f = 0; f < _faces.size(); ++f) {
        Vec2 origin(static_cast<float>(f % perRow) * tile, static_cast<float>(f / perRow) * tile);
        EmitFace(*mesh, _faces[f], origin, tile, std::max(steps, 1));
    }
    return mesh;
}

void FacetBuilder::EmitFace(Mesh& mesh, const Face& face, Vec2 tileOrigin, float tileSize, int steps) const {
    const auto& corners = face.Corners;
    // A frame in the face's plane: along its first edge, and across it.
    Vec3 u = glm::normalize(corners[1] - corners[0]);
    Vec3 v = glm::cross(face.Normal, u);
    auto flatOf = [&](const Vec3& p) { return Vec2(glm::dot(p - corners[0], u), glm::dot(p - corners[0], v)); };
    std::vector<Vec2> flat;
    for (auto& p : corners) flat.push_back(flatOf(p));
    Vec2 lo = flat[0], hi = flat[0];
    for (auto& q : flat) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    float inner = tileSize * (1 - 2 * c_tilePadding);
    Vec2 inset = tileOrigin + Vec2(tileSize * c_tilePadding);

    auto emit = [&](const Vec3& p, Vec2 q) {
        Vec2 uv = (q - lo) / extent;
        mesh.Positions.push_back(p);
        mesh.Normals.push_back(face.Normal);
        mesh.Uv.push_back(uv);
        mesh.Uv2.push_back(inset + uv * inner);
        return static_cast<uint32_t>(mesh.Positions.size() - 1);
    };
    uint32_t first = static_cast<uint32_t>(mesh.Positions.size());
    for (size_t i = 0; i < corners.size(); ++i) emit(corners[i], flat[i]);

    // The face's triangles as its own vertices: a fan from its first corner, or
    // for larger faces from their centre: outlines sampled along a straight side
    // have collinear corners, which a fan from a corner would turn into
    // triangles of no area.
    std::vector<std::array<uint32_t, 3>> triangles;
    size_t n = corners.size();
    if (n <= 4) {
        for (size_t i = 1; i + 1 < n; ++i)
            triangles.push_back({first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1)});
    } else {
        Vec2 mid(0);
        for (auto& q : flat) mid += q;
        uint32_t centre = emit(Centroid(corners), mid / static_cast<float>(n));
        for (size_t i = 0; i < n; ++i)
            triangles.push_back({centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>((i + 1) % n)});
    }
    auto& indices = mesh.SubMeshes.back();
    if (steps == 1) {
        for (auto& t : triangles) indices.insert(indices.end(), t.begin(), t.end());
        return;
    }

    // The grid's points, one vertex each within the face.
    std::map<std::array<uint32_t, 3>, uint32_t> made;
    auto keyOf = [](const Vec3& p) {
        return std::array<uint32_t, 3>{BitCast<uint32_t>(p.x), BitCast<uint32_t>(p.y), BitCast<uint32_t>(p.z)};
    };
    for (uint32_t i = first; i < mesh.Positions.size(); ++i) made.emplace(keyOf(mesh.Positions[i]), i);
    auto vertexAt = [&](const Vec3& p) {
        auto [it, added] = made.try_emplace(keyOf(p), 0);
        if (added) it->second = emit(p, flatOf(p));
        return it->second;
    };
    for (auto& t : triangles) {
        // Copies: the grid's vertices go onto the arrays these would point into.
        const Vec3 a = mesh.Positions[t[0]], b = mesh.Positions[t[1]], c = mesh.Positions[t[2]];
        AddGrid(a, b, c, steps, vertexAt, indices);
    }
}

}  // namespace Engine
