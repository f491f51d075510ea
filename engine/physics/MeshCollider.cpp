/*
 * Answers bounds, overlap and ray queries for a triangle mesh from data derived from that mesh and
 * cached in its local space. Each query first calls EnsureBuilt, which remakes the flattened index
 * list, distinct points, bounds, centroid and tree together when the mesh has changed. Queries
 * then carry the region or ray into local space, let the tree pick triangles, and give results
 * back in world space. With Convex set, overlaps see one hull instead of separate triangles, while
 * rays still hit the triangles.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>

#include "engine/physics/Gjk.h"
#include "engine/physics/RayTests.h"

namespace Engine {
namespace {
// The centre of the enclosed volume (by tetrahedra from the origin) for a closed
// mesh; the mean of the distinct corners for an open or flat one.
Vec3 Centroid(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices, const std::vector<Vec3>& points) {
    // Each triangle forms a signed tetrahedron with the origin. Parts outside the mesh cancel, and
    // since the sum is divided by the same signed volume, reversed winding gives the same centre.
    double volume = 0;
    glm::dvec3 weighted(0);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        glm::dvec3 a(positions[indices[i]]), b(positions[indices[i + 1]]), c(positions[indices[i + 2]]);
        double v = glm::dot(a, glm::cross(b, c)) / 6.0;
        volume += v;
        weighted += v * (a + b + c) / 4.0;
    }
    if (std::abs(volume) > 1e-9) return Vec3(weighted / volume);
    Vec3 sum(0);
    for (const Vec3& p : points) sum += p;
    return points.empty() ? sum : sum / static_cast<float>(points.size());
}
}  // namespace

void MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh) {
    _mesh.Shared = std::move(mesh);
    ++_meshVersion;
}

ShapeState MeshCollider::Shape() const {
    const Mesh* mesh = _mesh.Shared.get();
    uint64_t vertices = mesh ? mesh->Positions.size() : 0;
    // The version sits above bit 40 and the vertex count below it, so version 3 with 8 vertices
    // gives 3 * 2^40 + 8. Either one changing makes PhysicsSystem read the bounds again.
    return {Vec4(0), Vec4(0), mesh, (static_cast<uint64_t>(_meshVersion) << 40) ^ vertices};
}

void MeshCollider::EnsureBuilt() const {
    const Mesh* mesh = _mesh.Shared.get();
    // The pointer check catches a mesh assigned without SetMesh, as when fields are read or
    // copied. The version catches the same mesh set again after its vertices moved.
    if (_built && _builtVersion == _meshVersion && mesh == _builtFor &&
        (!mesh || mesh->Positions.size() == _builtVertices))
        return;
    _built = true;
    _builtVersion = _meshVersion;
    _builtFor = mesh;
    _builtVertices = mesh ? mesh->Positions.size() : 0;
    _indices.clear();
    _hullPoints.clear();
    _localBounds = Aabb{};
    _centroid = Vec3(0);
    std::vector<Aabb> boxes;
    if (mesh && !mesh->Positions.empty()) {
        for (auto& sub : mesh->SubMeshes)
            for (size_t i = 0; i + 2 < sub.size(); i += 3)
                if (sub[i] < _builtVertices && sub[i + 1] < _builtVertices && sub[i + 2] < _builtVertices) {
                    // Submeshes are joined in order, so after one with 12 indices the next starts
                    // at triangle 4. One or two leftover indices at a submesh's end are dropped.
                    _indices.insert(_indices.end(), {sub[i], sub[i + 1], sub[i + 2]});
                } else {
                    // Keeps the triangle numbering of the mesh; an out-of-range triangle is never hit.
                    _indices.insert(_indices.end(), {0u, 0u, 0u});
                }
        _hullPoints = mesh->Positions;
        // std::unique removes only neighbouring duplicates, hence the sort. A cube stored with 24
        // vertices ends up with 8 points.
        std::sort(_hullPoints.begin(), _hullPoints.end(),
                  [](const Vec3& a, const Vec3& b) { return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z); });
        _hullPoints.erase(std::unique(_hullPoints.begin(), _hullPoints.end()), _hullPoints.end());
        for (const Vec3& p : _hullPoints) _localBounds.Grow(p);
        _centroid = Centroid(mesh->Positions, _indices, _hullPoints);
        boxes.reserve(_indices.size() / 3);
        // Box n must belong to the indices from 3 * n on, because the tree hands back box numbers
        // as triangle numbers.
        for (size_t i = 0; i < _indices.size(); i += 3) {
            Aabb box;
            for (int k = 0; k < 3; ++k) box.Grow(mesh->Positions[_indices[i + k]]);
            boxes.push_back(box);
        }
    }
    // Runs without a mesh too, so that an empty tree replaces the old one; queries test for that
    // before they dereference _builtFor.
    _tree.Build(boxes);
}

Aabb MeshCollider::BoundsAt(const Mat4& toWorld) const {
    EnsureBuilt();
    if (!_localBounds.IsValid()) return Collider::BoundsAt(toWorld);
    return _localBounds.Transformed(toWorld);
}

bool MeshCollider::ConvexAt(const Mat4& toWorld, ConvexPiece& out) const {
    EnsureBuilt();
    if (!Convex || _hullPoints.empty()) return false;
    out = ConvexPiece::Hull(_hullPoints, toWorld);
    return true;
}

void MeshCollider::TrianglesAt(const Mat4& toWorld, const Aabb& region,
                               const std::function<void(int, const Vec3&, const Vec3&, const Vec3&)>& visit) const {
    EnsureBuilt();
    if (_tree.Empty()) return;
    // Under rotation the local box is larger than the region, so triangles slightly outside it may
    // be visited too.
    Aabb local = region.Transformed(glm::inverse(toWorld));
    const auto& positions = _builtFor->Positions;
    _tree.Query(local, [&](uint32_t tri) {
        Vec3 a(toWorld * Vec4(positions[_indices[3 * tri]], 1));
        Vec3 b(toWorld * Vec4(positions[_indices[3 * tri + 1]], 1));
        Vec3 c(toWorld * Vec4(positions[_indices[3 * tri + 2]], 1));
        visit(static_cast<int>(tri), a, b, c);
    });
}

void MeshCollider::PiecesAt(const Mat4& toWorld, const Aabb& region,
                            const std::function<void(const ConvexPiece&)>& visit) const {
    ConvexPiece hull;
    if (ConvexAt(toWorld, hull)) {
        // The hull is passed on whole, whatever the region.
        visit(hull);
        return;
    }
    TrianglesAt(toWorld, region, [&](int, const Vec3& a, const Vec3& b, const Vec3& c) {
        visit(ConvexPiece::Triangle(a, b, c));
    });
}

bool MeshCollider::FinishHit(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, int triangle, float t,
                             float u, float v, RaycastHit& hit) const {
    const Mesh& mesh = *_builtFor;
    uint32_t i0 = _indices[3 * triangle], i1 = _indices[3 * triangle + 1], i2 = _indices[3 * triangle + 2];
    Vec3 e1 = mesh.Positions[i1] - mesh.Positions[i0], e2 = mesh.Positions[i2] - mesh.Positions[i0];
    // Normals need the inverse transpose: with x scaled by 2, (1, 1, 0) must become (0.5, 1, 0) to
    // stay perpendicular to the surface.
    Vec3 n = glm::transpose(glm::inverse(glm::mat3(toWorld))) * glm::cross(e1, e2);
    float len = glm::length(n);
    if (len < 1e-20f) return false;
    n /= len;
    // Turned against the ray, so either side of a triangle can be hit, whatever its winding or a
    // mirroring scale.
    if (glm::dot(n, direction) > 0) n = -n;
    // The weights sum to 1 in the order i0, i1, i2: u = 0.25 and v = 0.5 leave w = 0.25.
    float w = 1 - u - v;
    hit.Distance = t;
    hit.Point = origin + direction * t;
    hit.Normal = n;
    hit.TriangleIndex = triangle;
    hit.Barycentric = Vec3(w, u, v);
    auto blend = [&](const std::vector<Vec2>& uv) {
        return uv.size() == mesh.Positions.size() ? uv[i0] * w + uv[i1] * u + uv[i2] * v : Vec2(0);
    };
    hit.TextureCoord = blend(mesh.Uv);
    hit.TextureCoord2 = blend(mesh.Uv2);
    return true;
}

bool MeshCollider::RaycastAt(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, float maxDistance,
                             RaycastHit& hit) const {
    EnsureBuilt();
    if (_tree.Empty()) return false;
    if (Convex) {
        // As in the common engines, a volume does not stop a ray that starts inside it.
        ConvexPiece hull;
        // A sphere of radius 0 is the origin as a point; one lying exactly on the surface counts
        // as inside.
        if (ConvexAt(toWorld, hull) && Gjk::Intersect(hull, ConvexPiece::Sphere(origin, 0))) return false;
    }
    // In the mesh's space with the direction carried over unnormalised, the ray
    // parameter is still the world distance, so scale and rotation need no care.
    Mat4 toLocal = glm::inverse(toWorld);
    Vec3 o(toLocal * Vec4(origin, 1));
    // At scale 2 a unit direction becomes 0.5 long here, so t = 4 covers 2 local units, which are
    // 4 world units. The caller must pass a unit direction for t to be a distance.
    Vec3 d(toLocal * Vec4(direction, 0));
    const auto& positions = _builtFor->Positions;
    int best = -1;
    float bestT = 0, bestU = 0, bestV = 0;
    _tree.Raycast(o, d, maxDistance, [&](uint32_t tri, float& maxT) {
        float t, u, v;
        const Vec3& a = positions[_indices[3 * tri]];
        if (RayTests::Triangle(o, d, a, positions[_indices[3 * tri + 1]], positions[_indices[3 * tri + 2]], maxT, t, u, v) &&
            (best < 0 || t < bestT)) {
            best = static_cast<int>(tri);
            // Lowering maxT lets the tree skip boxes beyond the nearest hit so far.
            bestT = maxT = t;
            bestU = u;
            bestV = v;
        }
    });
    return best >= 0 && FinishHit(toWorld, origin, direction, best, bestT, bestU, bestV, hit);
}

void MeshCollider::ContactFeaturesAt(const Mat4& toWorld, std::vector<Vec4>& out) const {
    EnsureBuilt();
    // Points are appended to what out already holds.
    for (const Vec3& p : _hullPoints) out.emplace_back(Vec3(toWorld * Vec4(p, 1)), 0.0f);
}

Vec3 MeshCollider::LocalCenter() const {
    EnsureBuilt();
    return _centroid;
}

Vec3 MeshCollider::LocalHalfSize() const {
    EnsureBuilt();
    // Measured from the middle of the bounds, which need not be LocalCenter: a tetrahedron with
    // corners at the origin and one unit along each axis has its centroid at 0.25 but its box
    // centre at 0.5.
    return _localBounds.IsValid() ? _localBounds.Extents() : Vec3(0);
}

}  // namespace Engine
