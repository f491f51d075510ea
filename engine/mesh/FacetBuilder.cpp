#include "engine/mesh/FacetBuilder.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

void FacetBuilder::AddFace(std::vector<Vec3> corners) {
    if (corners.size() < 3) return;
    Vec3 n = PolygonNormal(corners);
    if (glm::dot(n, Centroid(corners) - _interior) < 0) {
        std::reverse(corners.begin(), corners.end());
        n = -n;
    }
    _faces.push_back({std::move(corners), n});
}

std::unique_ptr<Mesh> FacetBuilder::Build(std::string name) const {
    auto mesh = std::make_unique<Mesh>();
    mesh->Name = std::move(name);
    mesh->SubMeshes.emplace_back();
    int perRow = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(_faces.size())))));
    float tile = 1.0f / static_cast<float>(perRow);
    for (size_t f = 0; f < _faces.size(); ++f) {
        Vec2 origin(static_cast<float>(f % perRow) * tile, static_cast<float>(f / perRow) * tile);
        EmitFace(*mesh, _faces[f], origin, tile);
    }
    return mesh;
}

void FacetBuilder::EmitFace(Mesh& mesh, const Face& face, Vec2 tileOrigin, float tileSize) const {
    const auto& corners = face.Corners;
    // A frame in the face's plane: along its first edge, and across it.
    Vec3 u = glm::normalize(corners[1] - corners[0]);
    Vec3 v = glm::cross(face.Normal, u);
    std::vector<Vec2> flat;
    for (auto& p : corners) flat.emplace_back(glm::dot(p - corners[0], u), glm::dot(p - corners[0], v));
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

    auto& indices = mesh.SubMeshes.back();
    size_t n = corners.size();
    if (n <= 4) {
        for (size_t i = 1; i + 1 < n; ++i)
            indices.insert(indices.end(), {first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1)});
        return;
    }
    // Larger faces fan out from their centre: outlines sampled along a straight
    // side have collinear corners, which a fan from a corner would turn into
    // triangles of no area.
    Vec2 mid(0);
    for (auto& q : flat) mid += q;
    uint32_t centre = emit(Centroid(corners), mid / static_cast<float>(n));
    for (size_t i = 0; i < n; ++i)
        indices.insert(indices.end(), {centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>((i + 1) % n)});
}

}  // namespace Engine
