/*
 * Checks the procedural shapes and the mesh operations by measuring the geometry they produce.
 * AllShapes supplies a table of builders, and Triangles unpacks each mesh into corner data that
 * the helpers use to find centroids and overlapping UVs. The shape tests ask for closed solids
 * facing outwards, for areas and volumes near the exact formulas, for refusal of impossible sizes
 * and for the proportions of each gem cut. The rest break or transform small meshes in known ways
 * and compare validity, closedness, area and volume with figures worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/MeshOps.h"
#include "engine/mesh/Shapes.h"

using namespace Engine;

namespace {

constexpr float c_pi = 3.14159265358979f;

// Make builds a new mesh at each call. FlatShaded says that vertex normals must equal the face
// normal, and also selects how the centre of the shape is measured.
struct ShapeCase {
    std::string Name;
    std::function<std::unique_ptr<Mesh>()> Make;
    bool FlatShaded;
};

std::vector<ShapeCase> AllShapes() {
    // Beside ordinary sizes the list holds the limits: three segments, two rings, and a corner
    // radius of 5 on a panel only 1 wide, which still has to give a proper solid.
    std::vector<ShapeCase> cases{
        {"box", [] { return Shapes::Box({1, 2, 3}); }, true},
        {"thin box", [] { return Shapes::Box({4, 0.05f, 0.3f}); }, true},
        {"cylinder", [] { return Shapes::Cylinder(0.5f, 1, 24); }, false},
        {"cylinder of 3", [] { return Shapes::Cylinder(1, 0.2f, 3); }, false},
        {"torus", [] { return Shapes::Torus(1, 0.3f, 24, 12); }, false},
        {"torus of 3x3", [] { return Shapes::Torus(1, 0.5f, 3, 3); }, false},
        {"sphere", [] { return Shapes::Sphere(0.5f, 12, 24); }, false},
        {"sphere of 2 rings", [] { return Shapes::Sphere(1, 2, 3); }, false},
        {"cone", [] { return Shapes::Cone(0.5f, 1, 8); }, true},
        {"coin", [] { return Shapes::Coin(0.5f, 0.12f, 20); }, true},
        {"arch", [] { return Shapes::Arch({5.6f, 4.2f, 0.5f}, 0.34f, 16); }, true},
        {"arch lower than round", [] { return Shapes::Arch({4, 1, 0.3f}, 0.2f, 2); }, true},
        {"panel", [] { return Shapes::Panel({4.4f, 3, 0.12f}, 0.3f, 4); }, true},
        {"panel with square corners", [] { return Shapes::Panel({1, 2, 0.1f}, 0, 4); }, true},
        {"panel as round as it can be", [] { return Shapes::Panel({1, 2, 0.1f}, 5, 3); }, true},
        {"spike ball", [] { return Shapes::SpikeBall(0.25f, 0.5f); }, true},
    };
    // Running over the enum's name table means a cut added there is tested without a change here.
    for (auto& [cut, name] : EnumNames<GemCut>::Values)
        cases.push_back({"gem " + std::string(name), [cut] { return Shapes::Gem(cut); }, true});
    cases.push_back({"gem Asscher of 4 steps a facet", [] { return Shapes::Gem(GemCut::Asscher, 4); }, true});
    cases.push_back({"gem Pear of 3 steps a facet", [] { return Shapes::Gem(GemCut::Pear, 3); }, true});
    return cases;
}

// Corner data copied out of the mesh. Cross points the way the winding faces, and its length is
// twice the triangle's area.
struct Triangle {
    Vec3 P[3];
    Vec3 N[3];
    Vec2 Uv2[3];
    Vec3 Cross() const { return glm::cross(P[1] - P[0], P[2] - P[0]); }
};

// Needs Normals and Uv2 as long as Positions, because it reads all three with the same index and
// no check. The result holds copies, so it does not depend on the mesh staying alive.
std::vector<Triangle> Triangles(const Mesh& mesh) {
    std::vector<Triangle> out;
    auto indices = mesh.AllIndices();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Triangle t;
        for (int k = 0; k < 3; ++k) {
            uint32_t v = indices[i + k];
            t.P[k] = mesh.Positions[v];
            t.N[k] = mesh.Normals[v];
            t.Uv2[k] = mesh.Uv2[v];
        }
        out.push_back(t);
    }
    return out;
}

// Splits the solid into tetrahedra from the origin to each triangle. Each has the signed volume
// dot(a, b x c) / 6 and its centroid at (a + b + c) / 4, the origin being the fourth corner.
// Weighted by volume, the parts outside the solid cancel, which holds only for a closed mesh of
// non-zero volume.
Vec3 VolumeCentroid(const Mesh& mesh) {
    Vec3 sum(0);
    float volume = 0;
    for (auto& t : Triangles(mesh)) {
        float v = glm::dot(t.P[0], glm::cross(t.P[1], t.P[2])) / 6;
        sum += v * (t.P[0] + t.P[1] + t.P[2]) / 4.0f;
        volume += v;
    }
    return sum / volume;
}

// Twice the signed area of the triangle spanned by a and b, and zero when they are parallel.
float Cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Interiors overlap, by separating axes: triangles that only share an edge or a
// corner (neighbours in a UV layout) do not count.
bool Overlap2(const Vec2 (&a)[3], const Vec2 (&b)[3]) {
    // Makes contact and rounding count as apart. The axes are not normalised, so the slack scales
    // with the edge: for an edge of length 0.1 it is a distance of 1e-5.
    constexpr float c_slack = 1e-6f;
    for (const auto* tri : {&a, &b})
        for (int e = 0; e < 3; ++e) {
            // For two convex shapes in the plane the edge normals are the only directions to try.
            // If the projections are apart on one of these six axes the triangles do not overlap;
            // if they meet on all six, they do.
            Vec2 d = (*tri)[(e + 1) % 3] - (*tri)[e];
            Vec2 axis(-d.y, d.x);
            float aLo = INFINITY, aHi = -INFINITY, bLo = INFINITY, bHi = -INFINITY;
            for (int k = 0; k < 3; ++k) {
                float pa = glm::dot(axis, a[k]), pb = glm::dot(axis, b[k]);
                aLo = std::min(aLo, pa), aHi = std::max(aHi, pa);
                bLo = std::min(bLo, pb), bHi = std::max(bHi, pb);
            }
            if (aHi <= bLo + c_slack || bHi <= aLo + c_slack) return false;
        }
    return true;
}

// Pairs of triangles whose second-UV areas overlap; buckets by bounds to stay quick.
int OverlappingUv2Pairs(const std::vector<Triangle>& tris) {
    // Cells are 1/32 wide, so 0.5 falls in cell 16. The clamp puts 1.0, which would give 32, into
    // the last cell, and keeps coordinates outside 0..1 within the array.
    constexpr int c_grid = 32;
    std::vector<std::vector<size_t>> cells(c_grid * c_grid);
    auto cellOf = [](float v) { return std::clamp(static_cast<int>(v * c_grid), 0, c_grid - 1); };
    for (size_t i = 0; i < tris.size(); ++i) {
        Vec2 lo = glm::min(glm::min(tris[i].Uv2[0], tris[i].Uv2[1]), tris[i].Uv2[2]);
        Vec2 hi = glm::max(glm::max(tris[i].Uv2[0], tris[i].Uv2[1]), tris[i].Uv2[2]);
        // A triangle goes into each cell its bounds touch, so two that overlap share at least one
        // cell and are compared there.
        for (int x = cellOf(lo.x); x <= cellOf(hi.x); ++x)
            for (int y = cellOf(lo.y); y <= cellOf(hi.y); ++y) cells[y * c_grid + x].push_back(i);
    }
    std::vector<std::pair<size_t, size_t>> found;
    for (auto& cell : cells)
        for (size_t a = 0; a < cell.size(); ++a)
            for (size_t b = a + 1; b < cell.size(); ++b)
                if (Overlap2(tris[cell[a]].Uv2, tris[cell[b]].Uv2)) found.emplace_back(cell[a], cell[b]);
    // A pair that shares several cells is found several times. Cells are filled in rising order,
    // so a pair has its smaller index first each time, and sorting brings the repeats together for
    // unique to drop.
    std::sort(found.begin(), found.end());
    return static_cast<int>(std::unique(found.begin(), found.end()) - found.begin());
}

}  // namespace

TEST(MeshShapes, EveryShapeIsAClosedOutwardSolidWithAnUnfoldedSecondUvSet) {
    for (auto& shape : AllShapes()) {
        SCOPED_TRACE(shape.Name);
        auto mesh = shape.Make();
        // These stop the test rather than just record a failure, because Triangles would read past
        // the end of a shorter array.
        ASSERT_TRUE(mesh->IsValid());
        ASSERT_GT(mesh->TriangleCount(), 0u);
        ASSERT_EQ(mesh->Normals.size(), mesh->VertexCount());
        ASSERT_EQ(mesh->Uv.size(), mesh->VertexCount());
        ASSERT_EQ(mesh->Uv2.size(), mesh->VertexCount());
        EXPECT_TRUE(MeshOps::IsClosed(*mesh));
        EXPECT_GT(MeshOps::Volume(*mesh), 0.0f);

        auto [lo, hi] = mesh->Bounds();
        // The diagonal of the bounds makes the tolerances relative, so a thin box and a large arch
        // are judged alike.
        float scale = glm::length(hi - lo);
        // Round shapes of few segments are not symmetric in their bounds, but their axis is the origin.
        Vec3 centre = shape.FlatShaded ? (lo + hi) * 0.5f : VolumeCentroid(*mesh);
        // Flat shapes use the middle of their bounds because a cone's centroid lies a quarter of
        // the way up: for height 1 it would read -0.25 although the bounds are centred.
        EXPECT_LT(glm::length(centre), 1e-4f * scale) << "not centred on the origin";
        auto tris = Triangles(*mesh);
        // Faults are counted and checked after the loop, so a bad shape gives one failure of each
        // kind instead of one for each triangle.
        int thin = 0, inward = 0, badUv2 = 0, notFlat = 0;
        for (auto& t : tris) {
            Vec3 cross = t.Cross();
            // Cross is an area, hence the square of the scale.
            if (glm::length(cross) < 1e-6f * scale * scale) ++thin;
            // A triangle of no area gives NaN here, which the comparisons on facing below do not
            // count; thin has already counted it.
            Vec3 facing = glm::normalize(cross);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(glm::length(t.N[k]), 1.0f, 1e-4f);
                // A smooth normal may lean away from its face, but not by a right angle or more.
                if (glm::dot(t.N[k], facing) <= 0) ++inward;
                // A cosine of 0.9999 allows a deviation of about 0.8 degrees.
                if (shape.FlatShaded && glm::dot(t.N[k], facing) < 0.9999f) ++notFlat;
                if (t.Uv2[k].x < 0 || t.Uv2[k].x > 1 || t.Uv2[k].y < 0 || t.Uv2[k].y > 1) ++badUv2;
            }
            // The absolute value accepts mirrored UV triangles, since only a lack of area is a
            // fault here.
            if (std::abs(Cross2(t.Uv2[1] - t.Uv2[0], t.Uv2[2] - t.Uv2[0])) < 1e-9f) ++badUv2;
        }
        EXPECT_EQ(thin, 0) << "triangles of no area";
        EXPECT_EQ(inward, 0) << "vertex normals against the winding";
        EXPECT_EQ(notFlat, 0) << "normals that are not the face normal";
        EXPECT_EQ(badUv2, 0) << "second UVs outside 0..1 or of no area";
        EXPECT_EQ(OverlappingUv2Pairs(tris), 0);
    }
}

TEST(MeshShapes, AreasAndVolumesMatchTheSolidsTheyApproximate) {
    struct Case {
        std::string Name;
        std::unique_ptr<Mesh> Solid;
        float Area, Volume, Tolerance;
    };
    const float r = 0.75f, h = 2.0f, major = 1.2f, minor = 0.3f;
    // The expected figures are the formulas of the true solids; the box has 2 * (6 + 8 + 12) = 52
    // and 2 * 3 * 4 = 24. Facets cut a little off round ones, hence 2 percent for those and almost
    // nothing for the box.
    Case cases[] = {
        {"box", Shapes::Box({2, 3, 4}), 52, 24, 1e-5f},
        {"sphere", Shapes::Sphere(r, 24, 48), 4 * c_pi * r * r, 4.0f / 3 * c_pi * r * r * r, 0.02f},
        {"cylinder", Shapes::Cylinder(r, h, 48), 2 * c_pi * r * h + 2 * c_pi * r * r, c_pi * r * r * h, 0.02f},
        {"torus", Shapes::Torus(major, minor, 48, 24), 4 * c_pi * c_pi * major * minor,
         2 * c_pi * c_pi * major * minor * minor, 0.02f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Dividing by the exact figure makes the tolerance relative.
        EXPECT_NEAR(MeshOps::SurfaceArea(*c.Solid) / c.Area, 1.0f, c.Tolerance);
        EXPECT_NEAR(MeshOps::Volume(*c.Solid) / c.Volume, 1.0f, c.Tolerance);
    }
    // A coarse sphere is an inscribed polyhedron: always smaller than the ball.
    EXPECT_LT(MeshOps::Volume(*Shapes::Sphere(1, 4, 6)), 4.0f / 3 * c_pi * 0.95f);
}

TEST(MeshShapes, ShapesRefuseSizesThatMakeNoSolidAndRaiseTooFewSegments) {
    // A refusal is a mesh without triangles, not a null pointer, so the result can be dereferenced
    // at once.
    EXPECT_EQ(Shapes::Box({1, 0, 1})->TriangleCount(), 0u);
    EXPECT_EQ(Shapes::Cylinder(-1, 1, 8)->TriangleCount(), 0u);
    EXPECT_EQ(Shapes::Sphere(0, 8, 8)->TriangleCount(), 0u);
    EXPECT_EQ(Shapes::Torus(0.5f, 0.5f, 8, 8)->TriangleCount(), 0u);  // the tube would cross the axis
    EXPECT_EQ(Shapes::Gem(static_cast<GemCut>(7))->TriangleCount(), 0u);
    EXPECT_EQ(Shapes::Cone(0.5f, 0, 8)->TriangleCount(), 0u);
    EXPECT_EQ(Shapes::Coin(0, 1, 8)->TriangleCount(), 0u);
    EXPECT_EQ(Shapes::Arch({4, 3, 1}, 2, 8)->TriangleCount(), 0u);  // no opening left
    EXPECT_EQ(Shapes::Panel({1, 1, 0}, 0.1f, 2)->TriangleCount(), 0u);
    EXPECT_EQ(Shapes::SpikeBall(0.5f, 0.5f)->TriangleCount(), 0u);  // spikes of no length

    // Counts that are too low are raised instead of refused: 1 segment becomes 3, and a sphere of
    // 0 rings and 0 segments becomes one of 2 and 3.
    auto cylinder = Shapes::Cylinder(1, 1, 1);
    auto sphere = Shapes::Sphere(1, 0, 0);
    EXPECT_EQ(cylinder->TriangleCount(), Shapes::Cylinder(1, 1, 3)->TriangleCount());
    EXPECT_EQ(sphere->TriangleCount(), Shapes::Sphere(1, 2, 3)->TriangleCount());
    EXPECT_TRUE(MeshOps::IsClosed(*cylinder));
    EXPECT_TRUE(MeshOps::IsClosed(*sphere));
}

TEST(MeshShapes, GateShapesHaveTheirOpeningsPointsAndFaceAddresses) {
    // An arch's opening is its width less a bar each side, up to its height less the bar.
    auto arch = Shapes::Arch({5, 4, 0.5f}, 0.5f, 12);
    // Both start far above any coordinate, so if no vertex matches the conditions below, the
    // expectations fail.
    float innerFoot = 1e9f, lowestTop = 1e9f;
    for (auto& p : arch->Positions) {
        // The arch is centred, so its feet stand at y = -4 / 2 = -2. The outer side is at x = 2.5,
        // and a bar of 0.5 leaves the inner side at 2.
        if (p.y == -2) innerFoot = std::min(innerFoot, std::abs(p.x));
        // Near x = 0 the lowest vertex is the underside of the crown, a bar's thickness below the
        // top at y = 2.
        if (std::abs(p.x) < 1e-4f) lowestTop = std::min(lowestTop, p.y);
    }
    EXPECT_FLOAT_EQ(innerFoot, 2);
    EXPECT_NEAR(lowestTop, 2 - 0.5f, 1e-5f);
    // A cone ends in one point on its axis; every side facet reaches it.
    auto cone = Shapes::Cone(0.5f, 1, 6);
    // Flat shading gives each side its own copy of the tip, so six sides mean six vertices at half
    // the height.
    int atTip = 0;
    for (auto& p : cone->Positions) atTip += glm::length(p - Vec3(0, 0.5f, 0)) < 1e-6f;
    EXPECT_EQ(atTip, 6);
    // The spikes' points stand at the reach, the faces' corners at the core.
    auto ball = Shapes::SpikeBall(0.2f, 0.5f);
    float nearest = 1e9f, farthest = 0;
    for (auto& p : ball->Positions) nearest = std::min(nearest, glm::length(p)), farthest = std::max(farthest, glm::length(p));
    EXPECT_NEAR(nearest, 0.2f, 1e-5f);
    EXPECT_NEAR(farthest, 0.5f, 1e-5f);
    // A panel's front is addressed 0..1 across and up: the upper right corner region is near (1, 1).
    auto panel = Shapes::Panel({4, 2, 0.2f}, 0.2f, 3);
    // The front is the face whose normals point towards -z. Across a width of 4, x = -2 maps to 0
    // and x = 2 to 1; across a height of 2, y = 1 maps to 1.
    Vec2 lo(1e9f), hi(-1e9f);
    for (size_t v = 0; v < panel->VertexCount(); ++v)
        if (panel->Normals[v].z < -0.5f) {
            lo = glm::min(lo, panel->Uv[v]), hi = glm::max(hi, panel->Uv[v]);
            EXPECT_NEAR(panel->Uv[v].x, panel->Positions[v].x / 4 + 0.5f, 1e-6f);
            EXPECT_NEAR(panel->Uv[v].y, panel->Positions[v].y / 2 + 0.5f, 1e-6f);
        }
    EXPECT_NEAR(lo.x, 0, 1e-6f);
    EXPECT_NEAR(hi.y, 1, 1e-6f);
}

TEST(MeshShapes, EachGemCutHasTheOutlineAndCuletOfItsName) {
    // Outline proportions seen from above (length along Z over width along X), and
    // whether the stone ends in a flat culet (step cuts) or a point (brilliants).
    struct Case {
        GemCut Cut;
        float MinAspect, MaxAspect;
        bool FlatCulet;
    };
    const Case cases[] = {
        {GemCut::Square, 0.99f, 1.01f, false},   {GemCut::Tri, 0.80f, 0.95f, false},
        {GemCut::Baguette, 2.2f, 2.8f, true},    {GemCut::Octa, 0.99f, 1.01f, false},
        {GemCut::Asscher, 0.99f, 1.01f, true},   {GemCut::Marquise, 1.8f, 2.2f, false},
        {GemCut::Pear, 1.2f, 1.45f, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(EnumToString(c.Cut)));
        auto gem = Shapes::Gem(c.Cut);
        auto [lo, hi] = gem->Bounds();
        Vec3 extent = hi - lo;
        // The longer side is measured, since a cut such as Marquise is about half as wide as it is
        // long.
        EXPECT_NEAR(std::max(extent.x, extent.z), 1.0f, 0.1f) << "about one unit across";
        EXPECT_LT(extent.y, std::max(extent.x, extent.z)) << "lower than wide";
        EXPECT_GE(extent.z / extent.x, c.MinAspect);
        EXPECT_LE(extent.z / extent.x, c.MaxAspect);

        // Sums the area of triangles facing straight up and straight down. Sloping facets fail the
        // 0.9999 limit, so a stone ending in a point keeps a culet area of exactly zero.
        float tableArea = 0, culetArea = 0;
        for (auto& t : Triangles(*gem)) {
            if (t.N[0].y > 0.9999f) tableArea += glm::length(t.Cross()) / 2;
            if (t.N[0].y < -0.9999f) culetArea += glm::length(t.Cross()) / 2;
        }
        // For a stone 0.5 wide and 1 long the table has to cover more than 0.06.
        EXPECT_GT(tableArea, 0.12f * extent.x * extent.z) << "a table on top";
        EXPECT_EQ(culetArea > 0, c.FlatCulet);
    }
    // Square and Asscher share proportions; the Asscher's corners are cut.
    auto cornerReach = [](GemCut cut) {
        float reach = 0;
        // Held in a local because looping straight over the Positions of a temporary would, before
        // C++23, leave the loop reading a destroyed mesh.
        auto gem = Shapes::Gem(cut);
        // The sum of both distances peaks at the corners: a square of half-width 0.5 reaches 1
        // there, and cutting the corners lowers it.
        for (auto& p : gem->Positions) reach = std::max(reach, std::abs(p.x) + std::abs(p.z));
        return reach;
    };
    EXPECT_LT(cornerReach(GemCut::Asscher), 0.9f * cornerReach(GemCut::Square));
}

// Finer facets are the same stone: the grid's points on a crease land exactly
// where the neighbouring facet puts them, so the stone closes without welding.
TEST(MeshShapes, AGemOfFinerFacetsIsTheSameStoneClosedWithoutWelding) {
    for (auto& [cut, name] : EnumNames<GemCut>::Values) {
        SCOPED_TRACE(std::string(name));
        auto plain = Shapes::Gem(cut);
        for (int steps : {2, 5}) {
            auto fine = Shapes::Gem(cut, steps);
            // Each edge is divided into steps, which turns one triangle into steps squared: 4 for
            // 2 steps and 25 for 5.
            EXPECT_EQ(fine->TriangleCount(), plain->TriangleCount() * steps * steps);
            EXPECT_TRUE(MeshOps::IsClosed(*fine, 1e-9f));  // far below a step of rounding
            EXPECT_NEAR(MeshOps::Volume(*fine), MeshOps::Volume(*plain), 1e-5f);
            EXPECT_NEAR(MeshOps::SurfaceArea(*fine), MeshOps::SurfaceArea(*plain), 1e-4f);
            auto [lo, hi] = fine->Bounds();
            auto [plainLo, plainHi] = plain->Bounds();
            // Compared exactly, because the corners of the plain stone have to remain among the
            // points of the finer grid.
            EXPECT_EQ(lo, plainLo);
            EXPECT_EQ(hi, plainHi);
        }
    }
}

TEST(MeshShapes, AMeshIsValidOnlyWithEveryIndexInRangeAndItsArraysMatched) {
    // Ten positions and nine triangles: a block of sixteen indices (four vectors),
    // two of four, then three more.
    auto make = [] {
        auto mesh = std::make_unique<Mesh>();
        for (int i = 0; i < 10; ++i) mesh->Positions.push_back({float(i), 0, 0});
        mesh->Normals.assign(10, Vec3(0, 1, 0));
        // The first sub-mesh stays empty, so a check that looked only at that one would miss the
        // faults put into the second.
        mesh->SubMeshes = {{}, {}};
        for (uint32_t i = 0; i < 27; ++i) mesh->SubMeshes[1].push_back(i % 10);
        return mesh;
    };
    struct Case {
        std::string Name;
        std::function<void(Mesh&)> Edit;
        bool Valid;
    };
    // The edited places cover each stretch of the 27 indices: 0, 7, 10 and 14 lie in the block of
    // sixteen, 17 and 20 in the two groups of four, and 25 in the last three. Values with the top
    // bit set would be negative in a signed comparison and so look smaller than 10. An absent UV
    // set is valid, one of 3 entries for 10 positions is not.
    const Case cases[] = {
        {"as made", [](Mesh&) {}, true},
        {"the last position used", [](Mesh& m) { m.SubMeshes[1][26] = 9; }, true},
        {"one past the end, first of a block", [](Mesh& m) { m.SubMeshes[1][0] = 10; }, false},
        {"one past the end, in a block's third vector", [](Mesh& m) { m.SubMeshes[1][10] = 10; }, false},
        {"one past the end, in a block's last vector", [](Mesh& m) { m.SubMeshes[1][14] = 10; }, false},
        {"one past the end, in a block of four", [](Mesh& m) { m.SubMeshes[1][17] = 10; }, false},
        {"one past the end, after the blocks", [](Mesh& m) { m.SubMeshes[1][25] = 10; }, false},
        {"the largest index", [](Mesh& m) { m.SubMeshes[1][7] = 0xffffffffu; }, false},
        {"an index with the top bit set", [](Mesh& m) { m.SubMeshes[1][20] = 0x80000001u; }, false},
        {"a list cut short of a triangle", [](Mesh& m) { m.SubMeshes[1].pop_back(); }, false},
        {"no positions yet indices", [](Mesh& m) { m.Positions.clear(), m.Normals.clear(); }, false},
        {"no positions and no indices", [](Mesh& m) { m.Positions.clear(), m.Normals.clear(), m.SubMeshes.clear(); }, true},
        {"a normal short", [](Mesh& m) { m.Normals.pop_back(); }, false},
        {"a UV set of another length", [](Mesh& m) { m.Uv.assign(3, Vec2(0)); }, false},
    };
    for (auto& c : cases) {
        auto mesh = make();
        c.Edit(*mesh);
        EXPECT_EQ(mesh->IsValid(), c.Valid) << c.Name;
    }
}

TEST(MeshOps, ClosedMeansEveryEdgeTwiceInOppositeDirectionsAfterWelding) {
    struct Case {
        std::string Name;
        std::function<void(Mesh&)> Edit;
        bool Closed;
    };
    const float nudge = MeshOps::c_weldEpsilon;
    // Box faces have their own corner vertices, so moving Positions[0] shifts one copy of a corner
    // and opens a gap unless welding joins it again. A flipped triangle runs along its edges in
    // the same direction as its neighbours, and a doubled one uses them too often. The split
    // halves the 36 indices into 18 and 18, which must not matter.
    const Case cases[] = {
        {"as built", [](Mesh&) {}, true},
        {"corner copy moved within the weld distance", [&](Mesh& m) { m.Positions[0].x += nudge * 0.5f; }, true},
        {"corner copy moved past the weld distance", [&](Mesh& m) { m.Positions[0].x += nudge * 3; }, false},
        {"a triangle missing", [](Mesh& m) { m.SubMeshes[0].resize(m.SubMeshes[0].size() - 3); }, false},
        {"a triangle flipped", [](Mesh& m) { std::swap(m.SubMeshes[0][0], m.SubMeshes[0][1]); }, false},
        {"a triangle twice",
         [](Mesh& m) { m.SubMeshes[0].insert(m.SubMeshes[0].end(), m.SubMeshes[0].begin(), m.SubMeshes[0].begin() + 3); },
         false},
        {"a collapsed triangle", [](Mesh& m) { m.SubMeshes[0].insert(m.SubMeshes[0].end(), {0, 0, 1}); }, false},
        {"an index out of range", [](Mesh& m) { m.SubMeshes[0][0] = static_cast<uint32_t>(m.VertexCount()); }, false},
        {"split into two sub-meshes",
         [](Mesh& m) {
             auto& all = m.SubMeshes[0];
             m.SubMeshes.emplace_back(all.begin() + 18, all.end());
             m.SubMeshes[0].resize(18);
         },
         true},
        {"no triangles", [](Mesh& m) { m.SubMeshes.clear(); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto box = Shapes::Box({1, 1, 1});
        c.Edit(*box);
        EXPECT_EQ(MeshOps::IsClosed(*box), c.Closed);
    }
}

TEST(MeshOps, VolumeIsSignedByWinding) {
    auto box = Shapes::Box({1, 2, 3});
    // Swapping two corners of each triangle turns the solid inside out: the volume of 1 * 2 * 3
    // becomes -6, while the area stays 2 * (2 + 3 + 6) = 22.
    for (auto& sub : box->SubMeshes)
        for (size_t i = 0; i < sub.size(); i += 3) std::swap(sub[i + 1], sub[i + 2]);
    EXPECT_NEAR(MeshOps::Volume(*box), -6.0f, 1e-5f);
    EXPECT_NEAR(MeshOps::SurfaceArea(*box), 22.0f, 1e-5f);
    // Away from the origin the tetrahedra no longer all point one way; the sum still holds.
    MeshOps::Transform(*box, glm::translate(Mat4(1), Vec3(40, -7, 3)));
    // The tolerance is wider because large tetrahedra of opposite sign now cancel, which magnifies
    // rounding.
    EXPECT_NEAR(MeshOps::Volume(*box), -6.0f, 1e-3f);
}

TEST(MeshOps, ATriangleNamingAMissingVertexAddsNoAreaAndNoVolume) {
    auto box = Shapes::Box({1, 2, 3});
    const auto missing = static_cast<uint32_t>(box->Positions.size());
    // Two triangles, with the bad index last in the first and leading in the second; missing is
    // one past the final vertex. The sums must remain those of the box alone.
    box->SubMeshes.push_back({0, 1, missing, missing + 7, 2, 3});
    EXPECT_NEAR(MeshOps::SurfaceArea(*box), 22.0f, 1e-5f);
    EXPECT_NEAR(MeshOps::Volume(*box), 6.0f, 1e-5f);
}

TEST(MeshOps, TransformMovesPositionsAndNormalsAndKeepsMirroredSolidsOutward) {
    struct Case {
        std::string Name;
        Mat4 M;
        float VolumeFactor, Area;
    };
    // A single mirrored axis has a negative determinant, so the winding must be reversed to keep
    // the volume at +1. The last case mirrors two axes, which cancel: 2 * -1 * -0.5 = 1, and there
    // the winding has to stay as it is.
    const Case cases[] = {
        {"stretch", glm::scale(Mat4(1), Vec3(2, 3, 4)), 24, 2 * (6 + 12 + 8)},
        {"turn and move", glm::translate(glm::rotate(Mat4(1), 0.7f, glm::normalize(Vec3(1, 2, 3))), Vec3(5, 0, -2)), 1,
         6},
        {"mirror", glm::scale(Mat4(1), Vec3(-1, 1, 1)), 1, 6},
        {"mirror and stretch", glm::scale(Mat4(1), Vec3(2, -1, -0.5f)), 1, 2 * (2 + 1 + 0.5f)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto box = Shapes::Box({1, 1, 1});
        MeshOps::Transform(*box, c.M);
        EXPECT_NEAR(MeshOps::Volume(*box), c.VolumeFactor, 1e-4f);
        EXPECT_NEAR(MeshOps::SurfaceArea(*box), c.Area, 1e-4f);
        EXPECT_TRUE(MeshOps::IsClosed(*box));
        for (auto& t : Triangles(*box))
            for (int k = 0; k < 3; ++k) {
                // A dot product of 1 needs the normal to have unit length as well as to agree with
                // the new winding.
                EXPECT_NEAR(glm::dot(t.N[k], glm::normalize(t.Cross())), 1.0f, 1e-4f);
            }
    }
}

TEST(MeshOps, AppendJoinsMeshesAndFillsArraysOnlyOneOfThemHas) {
    auto joined = Shapes::Box({1, 1, 1});
    auto ball = Shapes::Sphere(0.5f, 8, 8);
    // Moved 3 along x, the ball is clear of the box, so the joined volume is the plain sum of
    // both.
    MeshOps::Transform(*ball, glm::translate(Mat4(1), Vec3(3, 0, 0)));
    float ballVolume = MeshOps::Volume(*ball);
    // Taken before the append, as it is the place where the ball's first vertex must land.
    size_t boxVertices = joined->VertexCount();
    MeshOps::Append(*joined, *ball);
    EXPECT_TRUE(joined->IsValid());
    EXPECT_TRUE(MeshOps::IsClosed(*joined));
    EXPECT_NEAR(MeshOps::Volume(*joined), 1 + ballVolume, 1e-4f);
    EXPECT_EQ(joined->Positions[boxVertices], ball->Positions[0]);

    Mesh bare;  // positions and a second sub-mesh only
    bare.Positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The triangle is in the second sub-mesh, so the append has to create that slot in the joined
    // mesh and shift the indices 0, 1, 2 to the last three vertices.
    bare.SubMeshes = {{}, {0, 1, 2}};
    MeshOps::Append(*joined, bare);
    EXPECT_TRUE(joined->IsValid());
    ASSERT_EQ(joined->SubMeshes.size(), 2u);
    uint32_t last = static_cast<uint32_t>(joined->VertexCount() - 1);
    EXPECT_EQ(joined->SubMeshes[1], (std::vector<uint32_t>{last - 2, last - 1, last}));
    // The bare mesh has no second UVs, so zeros have to fill the gap; otherwise the array would be
    // shorter than Positions and the mesh invalid.
    EXPECT_EQ(joined->Uv2[last], Vec2(0));
}
