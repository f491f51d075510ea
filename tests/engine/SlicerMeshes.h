#pragma once
// The meshes and planes the slicer's tests cut: the random-plane meshes with
// their seed, and the runs of fifty successive cuts (the carved gems among
// them) with theirs, shared by the property tests and the test that runs both
// sets of the slicer's vertex passes.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Serialization.h"
#include "engine/mesh/GemCut.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshOps.h"
#include "engine/mesh/Shapes.h"

namespace SlicerMeshes {

using namespace Engine;

inline constexpr double c_pi = 3.14159265358979323846;

inline double Extent(const Mesh& mesh) {
    auto [lo, hi] = mesh.Bounds();
    return glm::length(hi - lo);
}

// A prism of height `height` along Y over an outline in x, z that is star-shaped
// about `centre` (each face fanned from a centre vertex), flat-shaded, outward.
inline std::unique_ptr<Mesh> Prism(const std::vector<Vec2>& outline, Vec2 centre, float height) {
    auto mesh = std::make_unique<Mesh>();
    auto& tris = mesh->SubMeshes.emplace_back();
    auto add = [&](Vec3 p) {
        mesh->Positions.push_back(p);
        mesh->Uv.emplace_back(p.x, p.z + p.y);
        mesh->Uv2.emplace_back(p.z, p.x - p.y);
        return static_cast<uint32_t>(mesh->Positions.size() - 1);
    };
    size_t n = outline.size();
    for (float y : {-height / 2, height / 2}) {
        uint32_t c = add({centre.x, y, centre.y});
        uint32_t first = static_cast<uint32_t>(mesh->Positions.size());
        for (auto& p : outline) add({p.x, y, p.y});
        for (size_t i = 0; i < n; ++i) {
            uint32_t a = first + static_cast<uint32_t>(i), b = first + static_cast<uint32_t>((i + 1) % n);
            if (y > 0) tris.insert(tris.end(), {c, b, a});
            else tris.insert(tris.end(), {c, a, b});
        }
    }
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = outline[i], q = outline[(i + 1) % n];
        uint32_t a = add({p.x, -height / 2, p.y}), b = add({q.x, -height / 2, q.y});
        uint32_t c = add({q.x, height / 2, q.y}), d = add({p.x, height / 2, p.y});
        tris.insert(tris.end(), {a, c, b, a, d, c});
    }
    if (MeshOps::Volume(*mesh) < 0)
        for (size_t i = 0; i < tris.size(); i += 3) std::swap(tris[i + 1], tris[i + 2]);
    mesh->RecalculateNormals();
    return mesh;
}

inline std::unique_ptr<Mesh> Star() {
    std::vector<Vec2> outline;
    for (int i = 0; i < 10; ++i) {
        double a = 2 * c_pi * i / 10;
        float r = i % 2 ? 0.22f : 0.5f;
        outline.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return Prism(outline, {0, 0}, 0.4f);
}

// An L: [0,2] x [0,1] with [0,1] x [1,2] on top (in x, z), 1 high.
inline std::unique_ptr<Mesh> LShape() { return Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {0.5f, 0.5f}, 1); }

inline void FlipWinding(Mesh& mesh) {
    for (auto& list : mesh.SubMeshes)
        for (size_t i = 0; i + 2 < list.size(); i += 3) std::swap(list[i + 1], list[i + 2]);
    for (auto& n : mesh.Normals) n = -n;
}

// A hollow ball (outer radius 1, cavity 0.7) with a solid ball of 0.4 loose in the
// cavity: a cut through the middle leaves a ring with an island in its hole.
inline std::unique_ptr<Mesh> BallInShell() {
    auto mesh = Shapes::Sphere(1, 16, 24);
    auto cavity = Shapes::Sphere(0.7f, 12, 20);
    FlipWinding(*cavity);
    MeshOps::Append(*mesh, *cavity);
    MeshOps::Append(*mesh, *Shapes::Sphere(0.4f, 10, 16));
    return mesh;
}

// Gives the copies of a seam vertex one position, so that the mesh is closed
// without welding: after many cuts, pieces legitimately get finer than any weld
// radius, and only an exact check stays meaningful.
inline std::unique_ptr<Mesh> SnapSeams(std::unique_ptr<Mesh> mesh) {
    float radius = 1e-6f * static_cast<float>(Extent(*mesh));
    auto& p = mesh->Positions;
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (glm::distance(p[i], p[j]) <= radius) {
                p[i] = p[j];
                break;
            }
    return mesh;
}

struct MeshCase {
    std::string Name;
    std::function<std::unique_ptr<Mesh>()> Make;
};

inline std::vector<MeshCase> PropertyMeshes() {
    std::vector<MeshCase> cases;
    for (auto& [cut, name] : EnumNames<GemCut>::Values)
        cases.push_back({"gem " + std::string(name), [cut = cut] { return Shapes::Gem(cut); }});
    cases.push_back({"gem Asscher of 3 steps a facet", [] { return Shapes::Gem(GemCut::Asscher, 3); }});
    cases.push_back({"torus", [] { return Shapes::Torus(1, 0.35f, 24, 12); }});
    cases.push_back({"star prism", [] { return Star(); }});
    cases.push_back({"L prism", [] { return LShape(); }});
    cases.push_back({"ball in shell", [] { return BallInShell(); }});
    return cases;
}

struct Plane {
    Vec3 Point, Normal;
};

inline Plane RandomPlane(std::mt19937& rng, const Mesh& mesh) {
    auto [lo, hi] = mesh.Bounds();
    std::uniform_real_distribution<float> share(0.05f, 0.95f), axis(-1, 1);
    Vec3 point = lo + (hi - lo) * Vec3(share(rng), share(rng), share(rng));
    Vec3 normal;
    do normal = Vec3(axis(rng), axis(rng), axis(rng));
    while (glm::length(normal) < 0.1f || glm::length(normal) > 1);
    return {point, glm::normalize(normal)};
}

/// The seed of the random planes through PropertyMeshes.
inline constexpr unsigned c_randomPlaneSeed = 20261223;
/// The seed of the planes of SuccessiveCutMeshes, one generator through them all in order.
inline constexpr unsigned c_successiveCutSeed = 7;

/// The meshes cut fifty times in turn, each cut keeping the larger part.
inline std::vector<MeshCase> SuccessiveCutMeshes() {
    return {{"gem Pear", [] { return Shapes::Gem(GemCut::Pear); }},
            {"gem Octa", [] { return Shapes::Gem(GemCut::Octa); }},
            {"gem Octa of 3 steps a facet", [] { return Shapes::Gem(GemCut::Octa, 3); }},
            {"sphere", [] { return SnapSeams(Shapes::Sphere(1, 16, 32)); }},
            {"torus", [] { return SnapSeams(Shapes::Torus(1, 0.4f, 32, 16)); }},
            {"star prism", [] { return Star(); }}};
}

/// A run of fifty successive cuts of its own, with the seed of its planes.
struct SeededCutRun {
    std::string Name;
    std::function<std::unique_ptr<Mesh>()> Make;
    unsigned Seed;
};

/// Runs that once went wrong.
inline std::vector<SeededCutRun> SeededCutRuns() {
    auto pear = [] { return Shapes::Gem(GemCut::Pear); };
    auto ball = [] { return SnapSeams(BallInShell()); };
    return {
        // These once left a sliver standing across the plane, a few corners a
        // hair off it, whose outline loop came out flat or clockwise and went unfilled.
        {"gem Pear", pear, 1016u},
        {"gem Pear", pear, 1017u},
        // These on the hollow ball once left a hull open: late cuts cross a crowd
        // of crossings a hair apart, two of them just too far apart to be one point
        // and others near both, and in seed 28 a cut passes between the loose pieces.
        {"ball in shell", ball, 5u},
        {"ball in shell", ball, 28u},
        // These once left the cap with a hole: rounding folded a sliver of the
        // section over, the ears around it reached a hair across it, and the ear
        // clipper stopped with the sliver unfilled and the edges around it open.
        {"gem Octa", [] { return Shapes::Gem(GemCut::Octa); }, 179u},
        {"sphere", [] { return SnapSeams(Shapes::Sphere(1, 16, 32)); }, 250u},
        {"torus", [] { return SnapSeams(Shapes::Torus(1, 0.4f, 32, 16)); }, 268u},
        // These once capped with triangles facing into the hull: in seed 57 the
        // outline, corners a hair off the plane on a slanting face, ran back over
        // itself; in seed 193 a sliver's loop came out wound the wrong way.
        {"gem Octa", [] { return Shapes::Gem(GemCut::Octa); }, 57u},
        {"gem Pear", pear, 193u},
        // This once left a hull open where a crowd of points joined corners of
        // two representatives, whose pieces kept their own places.
        {"gem Octa", [] { return Shapes::Gem(GemCut::Octa); }, 2u},
    };
}

}  // namespace SlicerMeshes
