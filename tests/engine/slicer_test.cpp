#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/mesh/ExactOrientation.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshOps.h"
#include "engine/mesh/MeshSlicer.h"
#include "engine/mesh/PolygonTriangulator.h"
#include "engine/mesh/Shapes.h"
#include "engine/render/ObjectSlicer.h"
#include "engine/render/Renderer.h"
#include "SlicerMeshes.h"

using namespace Engine;
using namespace SlicerMeshes;

namespace {

double TriangleArea(const Mesh& mesh, const uint32_t* t) {
    glm::dvec3 a(mesh.Positions[t[0]]), b(mesh.Positions[t[1]]), c(mesh.Positions[t[2]]);
    return 0.5 * glm::length(glm::cross(b - a, c - a));
}

double SubMeshArea(const Mesh& mesh, size_t subMesh) {
    double area = 0;
    if (subMesh >= mesh.SubMeshes.size()) return 0;
    auto& list = mesh.SubMeshes[subMesh];
    for (size_t i = 0; i + 2 < list.size(); i += 3) area += TriangleArea(mesh, &list[i]);
    return area;
}

double SmallestTriangle(const Mesh& mesh) {
    double smallest = INFINITY;
    for (auto& list : mesh.SubMeshes)
        for (size_t i = 0; i + 2 < list.size(); i += 3) smallest = std::min(smallest, TriangleArea(mesh, &list[i]));
    return smallest;
}

// Whether the plane meets the surface of `mesh`: a corner within `slack` of it,
// or a face with corners further than that on both sides.
bool MeetsTheSurface(const Mesh& mesh, const Plane& plane, double slack) {
    auto distance = [&](uint32_t v) { return glm::dot(glm::dvec3(mesh.Positions[v] - plane.Point), glm::dvec3(plane.Normal)); };
    for (auto& list : mesh.SubMeshes)
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            bool above = false, below = false;
            for (int k = 0; k < 3; ++k) {
                double d = distance(list[i + k]);
                if (std::abs(d) <= slack) return true;
                above |= d > 0;
                below |= d < 0;
            }
            if (above && below) return true;
        }
    return false;
}

// What every slice must give: two closed, outward hulls on their own sides of
// the plane, the caps (in sub-mesh `cap`) equal on both, facing out of their
// hull and lying in the plane, the volume shared out and the old surface kept.
//
// Closed means closed after welding positions `weldShare` of the mesh's size apart:
// enough for the rounding at the seams of the smooth shapes, far too little to
// hide a gap the slicer might leave. No triangle may be smaller than `areaShare`
// of the size squared (after many cuts, real slivers near float resolution remain,
// and only an area of exactly zero is wrong).
::testing::AssertionResult SoundSlice(const Mesh& source, const SlicedHull& hull, const Plane& plane, size_t cap,
                                      float weldShare = 4e-7f, double areaShare = 1e-14) {
    double volume = MeshOps::Volume(source), scale = Extent(source);
    const Mesh* parts[2] = {hull.Upper.get(), hull.Lower.get()};
    for (int k = 0; k < 2; ++k) {
        const Mesh& part = *parts[k];
        const char* name = k == 0 ? "upper" : "lower";
        if (!part.IsValid()) return ::testing::AssertionFailure() << name << " hull is not valid";
        // No finer than 1e-8: below the resolution of positions about 1 across, and
        // coarse enough for the weld's grid to stay in range.
        if (!MeshOps::IsClosed(part, std::max(weldShare * static_cast<float>(scale), 1e-8f))) return ::testing::AssertionFailure() << name << " hull is not closed";
        if (!(MeshOps::Volume(part) > 0)) return ::testing::AssertionFailure() << name << " hull is inside out";
        for (size_t s = 0; s < part.SubMeshes.size(); ++s)
            for (size_t i = 0; i + 2 < part.SubMeshes[s].size(); i += 3) {
                const uint32_t* t = &part.SubMeshes[s][i];
                if (ExactOrientation::OnOneLine(part.Positions[t[0]], part.Positions[t[1]], part.Positions[t[2]]))
                    return ::testing::AssertionFailure() << name << " hull's triangle " << i / 3 << " of sub-mesh " << s
                                                         << " has no area at all";
            }
        double smallest = SmallestTriangle(part);
        if (!(smallest > areaShare * scale * scale))
            return ::testing::AssertionFailure() << name << " hull has a triangle of area " << smallest;
        float facing = k == 0 ? -1.0f : 1.0f;
        for (size_t i = 0; i < part.Positions.size(); ++i) {
            float d = glm::dot(part.Positions[i] - plane.Point, plane.Normal);
            if (facing * d > 1e-4f * scale)
                return ::testing::AssertionFailure() << name << " hull reaches " << d << " across the plane";
        }
        for (uint32_t v : part.SubMeshes[cap]) {
            if (std::abs(glm::dot(part.Positions[v] - plane.Point, plane.Normal)) > 1e-4f * scale)
                return ::testing::AssertionFailure() << name << " cap leaves the plane";
            if (facing * glm::dot(part.Normals[v], plane.Normal) < 0.999f)
                return ::testing::AssertionFailure() << name << " cap normal does not face out";
        }
        // Every cap triangle faces out of its hull, judged exactly: seen from
        // outside, along the plane's normal, it turns counter-clockwise.
        const Vec3 outward = facing * plane.Normal;
        const auto& capList = part.SubMeshes[cap];
        for (size_t i = 0; i + 2 < capList.size(); i += 3) {
            const Vec3 &a = part.Positions[capList[i]], &b = part.Positions[capList[i + 1]], &c = part.Positions[capList[i + 2]];
            if (ExactOrientation::TurnAbout(a, b, c, outward) <= 0)
                return ::testing::AssertionFailure() << name << " cap triangle " << i / 3 << " faces "
                                                     << (ExactOrientation::TurnAbout(a, b, c, outward) < 0 ? "in" : "sideways")
                                                     << ", of area " << TriangleArea(part, &capList[i]);
        }
    }
    double sum = MeshOps::Volume(*hull.Upper) + MeshOps::Volume(*hull.Lower);
    if (std::abs(sum - volume) > 1e-5 * std::abs(volume))
        return ::testing::AssertionFailure() << "volumes add to " << sum << " of " << volume;
    // A plane that passes between loose pieces of the solid (the ball in its shell,
    // once cuts have freed it) meets no face and leaves nothing to cap.
    double upperCap = SubMeshArea(*hull.Upper, cap), lowerCap = SubMeshArea(*hull.Lower, cap);
    bool capped = MeetsTheSurface(source, plane, 1e-5 * scale);
    if (std::abs(upperCap - lowerCap) > 1e-9 * scale * scale || (capped ? !(upperCap > 0) : upperCap != 0))
        return ::testing::AssertionFailure() << "cap areas " << upperCap << " and " << lowerCap
                                             << (capped ? "" : " where the plane meets no face");
    double surface = MeshOps::SurfaceArea(source) - SubMeshArea(source, cap);
    double kept = MeshOps::SurfaceArea(*hull.Upper) + MeshOps::SurfaceArea(*hull.Lower) - upperCap - lowerCap;
    if (std::abs(kept - surface) > 1e-5 * surface)
        return ::testing::AssertionFailure() << "side area " << kept << " of " << surface;
    return ::testing::AssertionSuccess();
}

// A plane that gives nothing must really leave the mesh on one side.
::testing::AssertionResult TrulyMissed(const Mesh& mesh, const Plane& plane) {
    float lo = INFINITY, hi = -INFINITY;
    for (auto& p : mesh.Positions) {
        float d = glm::dot(p - plane.Point, plane.Normal);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    float slack = 1e-4f * static_cast<float>(Extent(mesh));
    if (lo < -slack && hi > slack) return ::testing::AssertionFailure() << "nothing, yet corners lie " << lo << " to " << hi;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(MeshSlicerProperties, RandomPlanesGiveClosedHullsThatShareTheVolume) {
    std::mt19937 rng(c_randomPlaneSeed);
    for (auto& shape : PropertyMeshes()) {
        SCOPED_TRACE(shape.Name);
        auto mesh = shape.Make();
        ASSERT_TRUE(MeshOps::IsClosed(*mesh));
        int sliced = 0;
        for (int i = 0; i < 150; ++i) {
            Plane plane = RandomPlane(rng, *mesh);
            auto hull = MeshSlicer::Slice(*mesh, plane.Point, plane.Normal, {}, 1);
            if (!hull) {
                EXPECT_TRUE(TrulyMissed(*mesh, plane)) << "plane " << i;
                continue;
            }
            ++sliced;
            ASSERT_TRUE(SoundSlice(*mesh, *hull, plane, 1)) << "plane " << i << std::setprecision(9) << ": " << plane.Point.x << "f, " << plane.Point.y << "f, " << plane.Point.z << "f / " << plane.Normal.x << "f, " << plane.Normal.y << "f, " << plane.Normal.z << "f";
        }
        EXPECT_GT(sliced, 75);
    }
}

// Fifty cuts by random planes from `rng`, each keeping the larger part; every
// slice on the way must be sound, with closedness checked exactly.
::testing::AssertionResult CutFiftyTimes(std::unique_ptr<Mesh> mesh, std::mt19937& rng) {
    for (int cut = 0; cut < 50;) {
        Plane plane = RandomPlane(rng, *mesh);
        // Every cut's cap has a sub-mesh of its own, so each one can be measured.
        size_t cap = static_cast<size_t>(cut) + 1;
        auto hull = MeshSlicer::Slice(*mesh, plane.Point, plane.Normal, {}, static_cast<int>(cap));
        if (!hull) continue;
        if (auto sound = SoundSlice(*mesh, *hull, plane, cap, 1e-9f, 0); !sound) return sound << " at cut " << cut;
        bool upper = MeshOps::Volume(*hull->Upper) >= MeshOps::Volume(*hull->Lower);
        mesh = std::move(upper ? hull->Upper : hull->Lower);
        ++cut;
    }
    if (!MeshOps::IsClosed(*mesh, 1e-8f)) return ::testing::AssertionFailure() << "the last part is not closed";
    return ::testing::AssertionSuccess();
}

TEST(MeshSlicerProperties, FiftySuccessiveCutsKeepTheLargerPartSound) {
    std::mt19937 rng(c_successiveCutSeed);
    for (auto& shape : SuccessiveCutMeshes()) {
        SCOPED_TRACE(shape.Name);
        ASSERT_TRUE(CutFiftyTimes(shape.Make(), rng));
    }
    for (auto& run : SeededCutRuns()) {
        SCOPED_TRACE(run.Name + ", seed " + std::to_string(run.Seed));
        std::mt19937 own(run.Seed);
        EXPECT_TRUE(CutFiftyTimes(run.Make(), own));
    }
}

// Runs of fifty cuts of each of the carved meshes, a run a seed: two seeds on
// every test run, and as many as asked for by VOREL_SLICER_SEEDS ("first count",
// see docs/performance.md for the long run).
TEST(MeshSlicerProperties, FiftySuccessiveCutsOverManySeedsKeepEveryPartSound) {
    unsigned first = 1000, count = 2;
    if (const char* asked = std::getenv("VOREL_SLICER_SEEDS")) {
        std::istringstream in(asked);
        ASSERT_TRUE(in >> first >> count) << "VOREL_SLICER_SEEDS is \"" << asked << "\", not \"first count\"";
    }
    int failed = 0;
    for (unsigned seed = first; seed < first + count; ++seed)
        for (auto& shape : SuccessiveCutMeshes()) {
            std::mt19937 rng(seed);
            auto sound = CutFiftyTimes(shape.Make(), rng);
            failed += !sound;
            EXPECT_TRUE(sound) << shape.Name << ", seed " << seed;
        }
    EXPECT_EQ(failed, 0) << "of " << count * SuccessiveCutMeshes().size() << " runs";
}

TEST(MeshSlicer, AwkwardPlanesSplitCleanly) {
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<Mesh>()> Make;
        Plane Cut;
        double UpperVolume;  ///< of the solid (the meshes are polyhedra); NaN: not known
        double CapArea;
        double Tolerance;  ///< relative
    };
    const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), nan = std::nan("");
    const double hair = 1.0 / 8192;  // exact in single precision
    auto box = [] { return Shapes::Box({1, 1, 1}); };
    auto ball = [] { return Shapes::Sphere(1, 8, 12); };
    const float ring = static_cast<float>(std::cos(c_pi / 8));  // height of the ball's first ring
    const Case cases[] = {
        {"box through its middle", box, {{0, 0, 0}, {0, 1, 0}}, 0.5, 1, 1e-6},
        {"box through four corners", box, {{0, 0, 0}, {1, 0, -1}}, 0.5, s2, 1e-6},
        {"box along two opposite edges", box, {{0, 0, 0}, {0, 1, -1}}, 0.5, s2, 1e-6},
        {"box through three corners", box, {{0.5f, 0.5f, -0.5f}, {1, 1, 1}}, 1.0 / 6, s3 / 2, 1e-6},
        {"box within rounding of three corners", box, {{0.5f, 0.5f, -0.5f + 1e-7f}, {1, 1, 1}}, 1.0 / 6, s3 / 2, 1e-5},
        {"box corner shaved by a hair", box, {{0.5f - static_cast<float>(hair), 0.5f, 0.5f}, {1, 1, 1}},
         hair * hair * hair / 6, s3 / 2 * hair * hair, 1e-3},
        {"L through the plane of its inner wall", [] { return LShape(); }, {{1, 0, 0}, {1, 0, 0}}, 1, 1, 1e-6},
        {"L through its other inner wall's plane", [] { return LShape(); }, {{0, 0, 1}, {0, 0, 1}}, 1, 1, 1e-6},
        {"L along its inner corner's edge", [] { return LShape(); }, {{1, 0, 1}, {1, 0, -1}}, 1.5, s2, 1e-6},
        {"ball just under its first ring", ball, {{0, ring - 1e-4f, 0}, {0, 1, 0}}, nan, nan, 0},
        {"ball just over its first ring", ball, {{0, ring + 1e-4f, 0}, {0, 1, 0}}, nan, nan, 0},
        {"ball nearly tangent at the pole", ball, {{0, 1 - 1e-4f, 0}, {0, 1, 0}}, nan, nan, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto mesh = c.Make();
        auto hull = MeshSlicer::Slice(*mesh, c.Cut.Point, c.Cut.Normal, {}, 1);
        ASSERT_TRUE(hull.has_value());
        Plane plane{c.Cut.Point, glm::normalize(c.Cut.Normal)};
        EXPECT_TRUE(SoundSlice(*mesh, *hull, plane, 1));
        if (std::isnan(c.UpperVolume)) continue;
        EXPECT_NEAR(MeshOps::Volume(*hull->Upper), c.UpperVolume, c.Tolerance * c.UpperVolume);
        EXPECT_NEAR(SubMeshArea(*hull->Upper, 1), c.CapArea, c.Tolerance * c.CapArea);
    }
}

// The game's cuts, upright across the gem's width: at the levels' shares of
// its half-width, and through the girdle's upright edges, which then lie in the
// plane. With each facet split finely, the section crosses every facet in a
// long straight run of points (bent a hair either way by rounding) and, through
// the girdle, meets many corners and edges lying on the plane.
TEST(MeshSlicer, TheGamesCutsOfFinelyFacetedGemsGiveSoundHulls) {
    for (auto& [cut, name] : EnumNames<GemCut>::Values)
        for (int steps : {1, 8}) {
            SCOPED_TRACE(std::string(name) + " of " + std::to_string(steps) + " steps a facet");
            auto gem = Shapes::Gem(cut, steps);
            auto [lo, hi] = gem->Bounds();
            std::vector<float> places;
            for (float share : {0.65f, 0.5f, 0.375f, 0.19f}) places.push_back(share * hi.x);
            float girdle = 0;  // the girdle's front facet's upright edge on the +x side
            for (auto& p : gem->Positions)
                if (p.z == hi.z) girdle = std::max(girdle, p.x);
            if (girdle > 0 && girdle < hi.x) places.push_back(girdle);
            for (float x : places) {
                SCOPED_TRACE("x = " + std::to_string(x));
                const Plane plane{{x, 0, 0}, {1, 0, 0}};
                auto hull = MeshSlicer::Slice(*gem, plane.Point, plane.Normal, {}, 1);
                ASSERT_TRUE(hull.has_value());
                EXPECT_TRUE(SoundSlice(*gem, *hull, plane, 1));
            }
        }
}

// An octahedron whose corner (1, 0, 0) has two copies, each used by the faces
// on its side of the y = 0 ... z = 0 meridian, closed by two slivers of no area
// between the copies: (top, corner, copy) and (bottom, copy, corner).
std::unique_ptr<Mesh> SplitCornerOctahedron(float apart = 0) {
    auto mesh = std::make_unique<Mesh>();
    mesh->Positions = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, -apart}};
    const uint32_t top = 0, bottom = 1, corner = 2, copy = 6;
    mesh->SubMeshes.push_back({top, 3, corner, top, 4, 3, top, 5, 4, top, copy, 5,
                               bottom, corner, 3, bottom, 3, 4, bottom, 4, 5, bottom, 5, copy,
                               top, corner, copy, bottom, copy, corner});
    mesh->RecalculateNormals();
    return mesh;
}

TEST(MeshSlicer, ASliverBetweenCopiesOfACornerIsLeftOutRatherThanCut) {
    // The copy on the corner, and a tenth of a millionth off it: well within
    // rounding of one point, so the two are one corner all the same.
    for (float apart : {0.0f, 1e-7f}) {
        SCOPED_TRACE(apart);
        auto mesh = SplitCornerOctahedron(apart);
        ASSERT_NEAR(MeshOps::Volume(*mesh), 4.0 / 3, 1e-6);
        // Through the top sliver: its two crossings are one point, so its piece
        // over the plane would have no area. (The bottom one stays in the lower
        // hull, which is closed only edge by edge, not once positions are welded.)
        auto hull = MeshSlicer::Slice(*mesh, {0, 0.5f, 0}, {0, 1, 0}, {}, 1);
        ASSERT_TRUE(hull.has_value());
        EXPECT_TRUE(MeshOps::IsClosed(*hull->Upper));
        EXPECT_GT(SmallestTriangle(*hull->Upper), 1e-3);
        EXPECT_NEAR(MeshOps::Volume(*hull->Lower), 4.0 / 3 - 1.0 / 12, 1e-6);
        EXPECT_NEAR(MeshOps::Volume(*hull->Upper), 1.0 / 12, 1e-6);  // the pyramid over a square of side 0.5 * sqrt 2
        EXPECT_NEAR(SubMeshArea(*hull->Upper, 1), 0.5, 1e-6);
    }
}

// Through every corner of the equator, the split one's copies on the plane: cut
// first on exact copies alone, whose outline then closes over a side no longer
// than the weld radius between the two copies a tenth of a millionth apart, so
// that the weld's search must join them and the pass be made again.
TEST(MeshSlicer, CopiesOfACornerOnThePlaneAreOneCapCornerExactOrNot) {
    for (float apart : {0.0f, 1e-7f}) {
        SCOPED_TRACE(apart);
        auto mesh = SplitCornerOctahedron(apart);
        auto hull = MeshSlicer::Slice(*mesh, {0, 0, 0}, {0, 1, 0}, {}, 1);
        ASSERT_TRUE(hull.has_value());
        for (const Mesh* part : {hull->Upper.get(), hull->Lower.get()}) {
            const auto& cap = part->SubMeshes[1];
            EXPECT_EQ(std::set<uint32_t>(cap.begin(), cap.end()).size(), 4u);
            EXPECT_EQ(cap.size(), 6u);  // the square in two triangles
            EXPECT_NEAR(SubMeshArea(*part, 1), 2, 1e-6);
            EXPECT_NEAR(MeshOps::Volume(*part), 2.0 / 3, 1e-6);
            EXPECT_GT(SmallestTriangle(*part), 0.1);
        }
    }
}

TEST(MeshSlicer, SectionsTouchingAtAPointShareOneCapCornerThere) {
    // Two cubes along one upright edge, cut across it: their squares meet at a
    // corner that each cube's edge crosses, which is one point of the section.
    // Flat-shaded, each cube's edge is two (a crease); smooth, it is one.
    auto smooth = [] {
        auto cube = std::make_unique<Mesh>();
        for (int i = 0; i < 8; ++i) cube->Positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
        cube->SubMeshes = {{0, 3, 1, 0, 2, 3, 4, 7, 6, 4, 5, 7, 0, 5, 4, 0, 1, 5,
                            2, 7, 3, 2, 6, 7, 0, 6, 2, 0, 4, 6, 1, 7, 5, 1, 3, 7}};
        return cube;
    };
    for (bool creased : {true, false}) {
        SCOPED_TRACE(creased ? "creased" : "smooth");
        auto mesh = creased ? Shapes::Box({1, 1, 1}) : smooth();
        auto other = creased ? Shapes::Box({1, 1, 1}) : smooth();
        ASSERT_NEAR(MeshOps::Volume(*other), 1, 1e-6);
        MeshOps::Transform(*other, glm::translate(Mat4(1), Vec3(1, 0, 1)));
        MeshOps::Append(*mesh, *other);
        auto hull = MeshSlicer::Slice(*mesh, {0, 0.1f, 0}, {0, 1, 0}, {}, 1);
        ASSERT_TRUE(hull.has_value());
        for (const Mesh* part : {hull->Upper.get(), hull->Lower.get()}) {
            std::set<uint32_t> atTouch;
            for (uint32_t v : part->SubMeshes[1])
                if (glm::distance(part->Positions[v], Vec3(0.5f, 0.1f, 0.5f)) < 1e-6f) atTouch.insert(v);
            EXPECT_EQ(atTouch.size(), 1u);
            EXPECT_NEAR(SubMeshArea(*part, 1), 2, 1e-5);
        }
        EXPECT_NEAR(MeshOps::Volume(*hull->Upper), 2 * 0.4, 1e-5);
        EXPECT_NEAR(MeshOps::Volume(*hull->Lower), 2 * 0.6, 1e-5);
    }
}

TEST(MeshSlicer, PlanesThatOnlyTouchOrMissGiveNothing) {
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<Mesh>()> Make;
        Plane Cut;
    };
    const Case cases[] = {
        {"far away", [] { return Shapes::Gem(GemCut::Octa); }, {{0, 5, 0}, {0, 1, 0}}},
        {"far away, facing the mesh", [] { return Shapes::Gem(GemCut::Octa); }, {{0, 5, 0}, {0, -1, 0}}},
        {"over the box's top face", [] { return Shapes::Box({1, 1, 1}); }, {{0, 0.5f, 0}, {0, 1, 0}}},
        {"under the box's bottom face", [] { return Shapes::Box({1, 1, 1}); }, {{0, -0.5f, 0}, {0, 1, 0}}},
        {"within rounding of the top face", [] { return Shapes::Box({1, 1, 1}); }, {{0, 0.5f - 1e-7f, 0}, {0, 1, 0}}},
        {"along one edge of the box", [] { return Shapes::Box({1, 1, 1}); }, {{0.5f, 0.5f, 0}, {1, 1, 0}}},
        {"through the gem's table", [] { return Shapes::Gem(GemCut::Square); }, {{0, 0.31f, 0}, {0, 1, 0}}},
        {"touching the sphere's pole", [] { return Shapes::Sphere(1, 8, 12); }, {{0, 1, 0}, {0, 1, 0}}},
        {"zero normal", [] { return Shapes::Box({1, 1, 1}); }, {{0, 0, 0}, {0, 0, 0}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto mesh = c.Make();
        EXPECT_FALSE(MeshSlicer::Slice(*mesh, c.Cut.Point, c.Cut.Normal).has_value());
    }
    Mesh empty;
    EXPECT_FALSE(MeshSlicer::Slice(empty, {0, 0, 0}, {0, 1, 0}).has_value());
    auto broken = Shapes::Box({1, 1, 1});
    broken->SubMeshes[0][0] = 999;
    EXPECT_FALSE(MeshSlicer::Slice(*broken, {0, 0, 0}, {0, 1, 0}).has_value());
    auto poisoned = Shapes::Box({1, 1, 1});
    poisoned->Positions[3].x = std::nanf("");
    EXPECT_FALSE(MeshSlicer::Slice(*poisoned, {0, 0, 0}, {0, 1, 0}).has_value());
    EXPECT_FALSE(MeshSlicer::Slice(*Shapes::Box({1, 1, 1}), {INFINITY, 0, 0}, {0, 1, 0}).has_value());
}

namespace {

// The area of a regular polygon of `corners` corners on a circle of `radius`.
double RegularPolygonArea(int corners, double radius) { return 0.5 * corners * std::sin(2 * c_pi / corners) * radius * radius; }

}  // namespace

TEST(MeshSlicer, CapsCoverEverySectionLoopHoleAndIsland) {
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<Mesh>()> Make;
        Plane Cut;
        double CapArea;  ///< the section's polygons: the planes run through rings of vertices
    };
    const double starArea = 10 * 0.5 * 0.5 * 0.22 * std::sin(2 * c_pi / 10);
    const Case cases[] = {
        {"ring cut flat: one loop with a hole", [] { return Shapes::Torus(1, 0.35f, 24, 12); }, {{0, 0, 0}, {0, 1, 0}},
         RegularPolygonArea(24, 1.35) - RegularPolygonArea(24, 0.65)},
        {"ring cut upright through its axis: two loops", [] { return Shapes::Torus(1, 0.35f, 24, 12); },
         {{0, 0, 0}, {1, 0, 0}}, 2 * RegularPolygonArea(12, 0.35)},
        {"ball in a shell: a ring with an island in its hole", [] { return BallInShell(); }, {{0, 0, 0}, {0, 1, 0}},
         RegularPolygonArea(24, 1) - RegularPolygonArea(20, 0.7) + RegularPolygonArea(16, 0.4)},
        {"star prism across: a concave loop", [] { return Star(); }, {{0, 0, 0}, {0, 1, 0}}, starArea},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto mesh = c.Make();
        auto hull = MeshSlicer::Slice(*mesh, c.Cut.Point, c.Cut.Normal, {}, 1);
        ASSERT_TRUE(hull.has_value());
        EXPECT_TRUE(SoundSlice(*mesh, *hull, c.Cut, 1));
        EXPECT_NEAR(SubMeshArea(*hull->Upper, 1), c.CapArea, 1e-5 * c.CapArea);
        EXPECT_NEAR(MeshOps::Volume(*hull->Upper), MeshOps::Volume(*mesh) / 2, 1e-4 * MeshOps::Volume(*mesh));
    }
}

namespace {

// Whether `triangles` fill the ring `points` (in order) cleanly: every triangle
// counter-clockwise with area, their areas adding up to the ring's, each side of
// the ring in one triangle and each other edge in two, facing each other, and no
// corner of the ring lying inside an edge.
::testing::AssertionResult FillsRing(const std::vector<glm::dvec2>& points, const std::vector<uint32_t>& triangles) {
    const size_t n = points.size();
    if (triangles.size() != 3 * (n - 2)) return ::testing::AssertionFailure() << triangles.size() / 3 << " triangles";
    auto turn = [&](uint32_t a, uint32_t b, uint32_t c) {
        glm::dvec2 u = points[b] - points[a], v = points[c] - points[a];
        return u.x * v.y - u.y * v.x;
    };
    double ring = 0, filled = 0;
    for (size_t i = 0; i < n; ++i) ring += turn(0, static_cast<uint32_t>(i), static_cast<uint32_t>((i + 1) % n));
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (size_t t = 0; t < triangles.size(); t += 3) {
        double twice = turn(triangles[t], triangles[t + 1], triangles[t + 2]);
        if (!(twice > 0)) return ::testing::AssertionFailure() << "triangle " << t / 3 << " has twice the area " << twice;
        filled += twice;
        for (int k = 0; k < 3; ++k) ++uses[{triangles[t + k], triangles[t + (k + 1) % 3]}];
    }
    if (std::abs(filled - ring) > 1e-9 * ring) return ::testing::AssertionFailure() << "covers " << filled << " of " << ring;
    for (auto [edge, count] : uses) {
        auto [a, b] = edge;
        bool side = b == (a + 1) % n;
        int back = uses.count({b, a}) ? uses[{b, a}] : 0;
        if (count != 1 || back != (side ? 0 : 1))
            return ::testing::AssertionFailure() << "edge " << a << "-" << b << " used " << count << " times, back " << back;
        for (uint32_t c = 0; c < n; ++c) {
            glm::dvec2 along = points[b] - points[a], to = points[c] - points[a];
            double t = glm::dot(to, along) / glm::dot(along, along);
            if (c != a && c != b && t > 0 && t < 1 && std::abs(turn(a, b, c)) <= 1e-12 * glm::dot(along, along))
                return ::testing::AssertionFailure() << "corner " << c << " lies inside edge " << a << "-" << b;
        }
    }
    return ::testing::AssertionSuccess();
}

// The ring through `corners` with `between` points spaced evenly along each side.
std::vector<glm::dvec2> RingWithRuns(const std::vector<glm::dvec2>& corners, const std::vector<int>& between) {
    std::vector<glm::dvec2> ring;
    for (size_t i = 0; i < corners.size(); ++i) {
        const glm::dvec2 &a = corners[i], &b = corners[(i + 1) % corners.size()];
        for (int k = 0; k <= between[i]; ++k) ring.push_back(a + (b - a) * (double(k) / (between[i] + 1)));
    }
    return ring;
}

}  // namespace

TEST(PolygonTriangulator, RingsWithStraightRunsFillWithoutFlatTrianglesOrCornersInsideEdges) {
    std::vector<glm::dvec2> circle, dented;
    for (int i = 0; i < 40; ++i) circle.push_back({std::cos(i * c_pi / 20), std::sin(i * c_pi / 20)});
    dented = circle;
    dented[7] *= 0.98;  // past the chord of its neighbours (1.2 % in): a corner turning the wrong way
    // A run whose middle point lies a hair inside: rounding makes such runs.
    auto hairIn = RingWithRuns({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 0, 0, 0});
    hairIn[2].y += 1e-12;
    std::vector<glm::dvec2> octagonWithRuns;
    for (int i = 0; i < 8; ++i) octagonWithRuns.push_back({std::cos(i * c_pi / 4), std::sin(i * c_pi / 4)});
    struct Case {
        const char* Name;
        std::vector<glm::dvec2> Ring;
    };
    const Case cases[] = {
        {"convex, no straight runs", circle},
        {"a square with points along every side", RingWithRuns({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 3, 2, 5})},
        {"a triangle with a long run on one side only", RingWithRuns({{0, 0}, {4, 0}, {2, 1}}, {9, 0, 0})},
        {"a triangle with runs on all three sides", RingWithRuns({{0, 0}, {4, 0}, {2, 3}}, {2, 3, 4})},
        {"an octagon with one point on each side, as a sphere's flat quads give",
         RingWithRuns(octagonWithRuns, {1, 1, 1, 1, 1, 1, 1, 1})},
        {"an octagon with a point on some sides, as a sphere's quads cut across and at a corner give",
         RingWithRuns(octagonWithRuns, {1, 0, 1, 1, 0, 0, 1, 0})},
        {"an octagon with one side of two points among sides of one",
         RingWithRuns(octagonWithRuns, {1, 2, 1, 0, 1, 0, 0, 1})},
        {"a triangle with one point on each side", RingWithRuns({{0, 0}, {4, 0}, {2, 3}}, {1, 1, 1})},
        {"a triangle with one point on one side", RingWithRuns({{0, 0}, {4, 0}, {2, 3}}, {1, 0, 0})},
        {"a run bent inwards by a hair", hairIn},
        {"a thin sliver with a run", RingWithRuns({{0, 0}, {1, 0}, {0.5, 1e-4}}, {6, 0, 0})},
        {"a circle with one corner dented inwards", dented},
        {"concave: an L", RingWithRuns({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {1, 0, 1, 1, 0, 1})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint32_t> loop(c.Ring.size());
        for (uint32_t i = 0; i < loop.size(); ++i) loop[i] = i;
        // Started anywhere, the ring is filled just as cleanly.
        for (size_t start : {size_t{0}, size_t{1}, loop.size() - 1}) {
            std::vector<uint32_t> turned(loop.begin() + static_cast<std::ptrdiff_t>(start), loop.end());
            turned.insert(turned.end(), loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(start));
            EXPECT_TRUE(FillsRing(c.Ring, PolygonTriangulator::Triangulate(c.Ring, {turned}))) << "from " << start;
        }
    }
}

TEST(PolygonTriangulator, ConvexFillTakesCornersBentInwardsWithinThePointsErrorAsStraight) {
    // A small octagon (sides under a thousandth) with a point on each side,
    // each pushed inwards by `dent`: the straight runs a plane across a mesh's
    // quads gives, once its points are rounded. At this size a bend of 1e-9 is
    // past what the fill takes as straight by its shape alone.
    auto ring = [](double dent) {
        std::vector<glm::dvec2> points;
        for (int i = 0; i < 8; ++i) {
            const glm::dvec2 a(std::cos(i * c_pi / 4), std::sin(i * c_pi / 4));
            const glm::dvec2 b(std::cos((i + 1) * c_pi / 4), std::sin((i + 1) * c_pi / 4));
            points.push_back(1e-3 * a);
            const glm::dvec2 middle = 1e-3 * (a + b) / 2.0;
            points.push_back(middle - dent * glm::normalize(middle));
        }
        return points;
    };
    struct Case {
        const char* Name;
        double Dent, PointError;
        bool Fills;
    };
    const Case cases[] = {
        {"straight", 0, 0, true},
        {"bent by the points' error", 1e-9, 1e-9, true},
        {"bent as much with no error to allow for", 1e-9, 0, false},
        {"bent by a hundred times the error", 1e-7, 1e-9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto points = ring(c.Dent);
        std::vector<uint32_t> loop(points.size()), triangles;
        for (uint32_t i = 0; i < loop.size(); ++i) loop[i] = i;
        ASSERT_EQ(PolygonTriangulator::FillConvex(points, loop, triangles, c.PointError), c.Fills);
        if (c.Fills) EXPECT_TRUE(FillsRing(points, triangles));
        else EXPECT_TRUE(triangles.empty());
        // The ear clipper fills it either way.
        EXPECT_TRUE(FillsRing(points, PolygonTriangulator::Triangulate(points, {loop}, c.PointError)));
    }
}

TEST(PolygonTriangulator, ConvexFillTakesLongRunsBentEitherWayWithinThePointsErrorAsStraight) {
    // A plane across a finely split flat facet crosses it in a long straight run
    // of points, which rounding bends a hair outwards at some and inwards at
    // others: an octagon with seven points on each side, pushed out and in by
    // turns. A bend outwards is no more a corner than one inwards.
    auto ring = [](double dent) {
        constexpr int c_perSide = 8;
        std::vector<glm::dvec2> points;
        for (int i = 0; i < 8; ++i) {
            const glm::dvec2 a(std::cos(i * c_pi / 4), std::sin(i * c_pi / 4));
            const glm::dvec2 b(std::cos((i + 1) * c_pi / 4), std::sin((i + 1) * c_pi / 4));
            const glm::dvec2 out = glm::normalize(a + b);
            points.push_back(0.3 * a);
            for (int k = 1; k < c_perSide; ++k)
                points.push_back(0.3 * (a + (b - a) * (k / double(c_perSide))) + (k % 2 ? dent : -dent) * out);
        }
        return points;
    };
    struct Case {
        const char* Name;
        double Dent, PointError;
        bool Fills;
    };
    const Case cases[] = {
        {"straight", 0, 1e-7, true},
        {"bent by half the points' error", 5e-8, 1e-7, true},
        {"bent by a hundred times the error", 1e-5, 1e-7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto points = ring(c.Dent);
        std::vector<uint32_t> loop(points.size()), triangles;
        for (uint32_t i = 0; i < loop.size(); ++i) loop[i] = i;
        ASSERT_EQ(PolygonTriangulator::FillConvex(points, loop, triangles, c.PointError), c.Fills);
        if (c.Fills) {
            EXPECT_TRUE(FillsRing(points, triangles));
        }
        EXPECT_TRUE(FillsRing(points, PolygonTriangulator::Triangulate(points, {loop}, c.PointError)));
    }
}

TEST(MeshSlicer, NewCornersBlendTheirEdgesAttributesAndTheCapFillsItsRegion) {
    auto cylinder = Shapes::Cylinder(0.5f, 1, 24);  // side Uv.y 0 to 1, Uv2.y 0 to 0.48
    TextureRegion region{{0.5f, 0.25f}, {0.25f, 0.25f}};
    auto hull = MeshSlicer::Slice(*cylinder, {0, 0, 0}, {0, 1, 0}, region, 0);
    ASSERT_TRUE(hull.has_value());
    for (const Mesh* part : {hull->Upper.get(), hull->Lower.get()}) {
        ASSERT_EQ(part->SubMeshes.size(), 1u);
        int side = 0, cap = 0;
        Vec2 capLo(INFINITY), capHi(-INFINITY);
        for (size_t v = 0; v < part->VertexCount(); ++v) {
            const Vec3& p = part->Positions[v];
            if (std::abs(p.y) > 1e-6f) continue;  // a corner of the source
            const Vec3& n = part->Normals[v];
            if (std::abs(n.y) > 0.999f) {  // a corner of the cap
                ++cap;
                EXPECT_EQ(part->Uv[v], part->Uv2[v]);
                capLo = glm::min(capLo, part->Uv[v]);
                capHi = glm::max(capHi, part->Uv[v]);
                continue;
            }
            ++side;
            Vec3 radial = glm::normalize(Vec3(p.x, 0, p.z));
            EXPECT_NEAR(glm::length(n), 1, 1e-5f);
            EXPECT_GT(glm::dot(n, radial), 0.99f);
            EXPECT_NEAR(part->Uv[v].y, 0.5f, 1e-6f);
            EXPECT_NEAR(part->Uv2[v].y, 0.24f, 1e-6f);
        }
        EXPECT_GE(side, 24);
        EXPECT_GE(cap, 24);
        EXPECT_NEAR(capLo.x, 0.5f, 1e-6f);
        EXPECT_NEAR(capLo.y, 0.25f, 1e-6f);
        EXPECT_NEAR(std::max(capHi.x, capHi.y), 0.75f, 1e-6f);  // the longer side spans the region
        EXPECT_TRUE(MeshOps::IsClosed(*part, 1e-6f));
    }

    // A zero region puts the whole cap at its start; a cap sub-mesh past the
    // mesh's own gets empty ones in between.
    hull = MeshSlicer::Slice(*cylinder, {0, 0.1f, 0}, {0, 1, 0}, {{0, 0}, {0, 0}}, 2);
    ASSERT_TRUE(hull.has_value());
    ASSERT_EQ(hull->Lower->SubMeshes.size(), 3u);
    EXPECT_TRUE(hull->Lower->SubMeshes[1].empty());
    ASSERT_FALSE(hull->Lower->SubMeshes[2].empty());
    for (uint32_t v : hull->Lower->SubMeshes[2]) EXPECT_EQ(hull->Lower->Uv[v], Vec2(0));

    // Without UV sets the new corners' normals still blend, and the hulls have
    // no UV sets either.
    cylinder->Uv.clear();
    cylinder->Uv2.clear();
    hull = MeshSlicer::Slice(*cylinder, {0, 0, 0}, {0, 1, 0}, region, 0);
    ASSERT_TRUE(hull.has_value());
    for (const Mesh* part : {hull->Upper.get(), hull->Lower.get()}) {
        EXPECT_TRUE(part->Uv.empty());
        EXPECT_TRUE(part->Uv2.empty());
        ASSERT_EQ(part->Normals.size(), part->VertexCount());
        int side = 0;
        for (size_t v = 0; v < part->VertexCount(); ++v) {
            const Vec3 &p = part->Positions[v], &n = part->Normals[v];
            if (std::abs(p.y) > 1e-6f || std::abs(n.y) > 0.999f) continue;  // a source or cap corner
            ++side;
            EXPECT_GT(glm::dot(n, glm::normalize(Vec3(p.x, 0, p.z))), 0.99f);
        }
        EXPECT_GE(side, 24);
        EXPECT_TRUE(MeshOps::IsClosed(*part, 1e-6f));
    }
}

TEST(MeshSlicer, ObjectSliceCutsInLocalSpaceAndDrawsTheCapWithTheGivenMaterial) {
    World world;
    Scene& scene = world.GetScene();
    GameObject& gem = scene.CreateObject("Gem");
    gem.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Box({1, 1, 1}));
    auto& renderer = gem.AddComponent<Renderer>();
    // Stretched along local x, which the turn lays along world y: world y -1..1.
    gem.GetTransform().SetPosition({10, 0, 0});
    gem.GetTransform().SetEulerAngles({0, 0, 90});
    gem.GetTransform().SetLocalScale({2, 1, 1});

    const Material& own = renderer.GetMaterial();
    auto hull = ObjectSlicer::SliceObject(gem, {10, 0.25f, 0}, {0, 1, 0}, &own);
    ASSERT_TRUE(hull.has_value());
    EXPECT_NEAR(MeshOps::Volume(*hull->Upper), 0.375f, 1e-5f);  // local x from 0.125 to 0.5
    EXPECT_NEAR(MeshOps::Volume(*hull->Lower), 0.625f, 1e-5f);
    for (auto& p : hull->Upper->Positions) EXPECT_GT(p.x, 0.125f - 1e-5f);
    ASSERT_EQ(hull->Upper->SubMeshes.size(), 1u);
    EXPECT_NEAR(MeshOps::SurfaceArea(*hull->Upper), 1 + 4 * 0.375f + 1, 1e-5f);  // the cap is in sub-mesh 0

    Material other;
    hull = ObjectSlicer::SliceObject(gem, {10, 0.25f, 0}, {0, 1, 0}, &other);
    ASSERT_TRUE(hull.has_value());
    ASSERT_EQ(hull->Upper->SubMeshes.size(), 2u);
    EXPECT_NEAR(SubMeshArea(*hull->Upper, 1), 1, 1e-5);

    EXPECT_FALSE(ObjectSlicer::SliceObject(gem, {10, 5, 0}, {0, 1, 0}, &own).has_value());
    GameObject& bare = scene.CreateObject("Bare");
    bare.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Box({1, 1, 1}));
    EXPECT_FALSE(ObjectSlicer::SliceObject(bare, {0, 0, 0}, {0, 1, 0}, nullptr).has_value());
}

