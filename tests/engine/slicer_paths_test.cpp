// The slicer's two sets of vertex passes, the hand-vectorised one and the
// scalar reference, must cut every mesh into the very same hulls: the same
// arithmetic in the same order, down to the last bit of every attribute.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "SlicerMeshes.h"
#include "engine/mesh/MeshOps.h"
#include "engine/mesh/MeshSlicer.h"
#include "engine/mesh/slicer/ScalarPasses.h"
#include "engine/mesh/slicer/SliceScratch.h"
#include "engine/mesh/slicer/SliceWith.h"
#if VOREL_SLICER_SIMD
#include "engine/mesh/slicer/VectorPasses.h"
#endif

using namespace Engine;
using namespace Engine::MeshSlicer::Detail;
using namespace SlicerMeshes;

#if VOREL_SLICER_SIMD
namespace {

// Bit for bit, so that a zero's sign or a different rounding shows.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
::testing::AssertionResult SameArrays(const std::string& name, const std::vector<T>& vector, const std::vector<T>& scalar) {
    if (vector.size() != scalar.size())
        return ::testing::AssertionFailure() << name << ": " << vector.size() << " elements, " << scalar.size() << " scalar";
    for (size_t i = 0; i < vector.size(); ++i)
        if (!SameBits(vector[i], scalar[i])) return ::testing::AssertionFailure() << name << " differs at element " << i;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameMesh(const std::string& name, const Mesh& vector, const Mesh& scalar) {
    for (auto result : {SameArrays(name + " positions", vector.Positions, scalar.Positions),
                        SameArrays(name + " normals", vector.Normals, scalar.Normals),
                        SameArrays(name + " uv", vector.Uv, scalar.Uv), SameArrays(name + " uv2", vector.Uv2, scalar.Uv2)})
        if (!result) return result;
    if (vector.SubMeshes.size() != scalar.SubMeshes.size())
        return ::testing::AssertionFailure() << name << ": " << vector.SubMeshes.size() << " sub-meshes, "
                                             << scalar.SubMeshes.size() << " scalar";
    for (size_t s = 0; s < vector.SubMeshes.size(); ++s)
        if (auto result = SameArrays(name + " sub-mesh " + std::to_string(s), vector.SubMeshes[s], scalar.SubMeshes[s]); !result)
            return result;
    return ::testing::AssertionSuccess();
}

// Slices `mesh` with both sets of passes; `same` says whether they agree. The
// vector passes' hulls are given back.
std::optional<SlicedHull> SliceBothWays(const Mesh& mesh, const Plane& plane, int cap, ::testing::AssertionResult& same) {
    auto vector = SliceWith<VectorPasses>(mesh, plane.Point, plane.Normal, {}, cap);
    auto scalar = SliceWith<ScalarPasses>(mesh, plane.Point, plane.Normal, {}, cap);
    if (vector.has_value() != scalar.has_value())
        same = ::testing::AssertionFailure() << (vector ? "only the vector passes slice" : "only the scalar passes slice");
    else if (vector && !(same = SameMesh("upper", *vector->Upper, *scalar->Upper)))
        return vector;
    else if (vector)
        same = SameMesh("lower", *vector->Lower, *scalar->Lower);
    else
        same = ::testing::AssertionSuccess();
    return vector;
}

}  // namespace

TEST(MeshSlicerPasses, RandomPlanesCutTheSameHullsOnBothSetsOfPasses) {
    std::mt19937 rng(c_randomPlaneSeed);
    for (auto& shape : PropertyMeshes()) {
        SCOPED_TRACE(shape.Name);
        auto mesh = shape.Make();
        int sliced = 0;
        for (int i = 0; i < 150; ++i) {
            ::testing::AssertionResult same = ::testing::AssertionSuccess();
            sliced += SliceBothWays(*mesh, RandomPlane(rng, *mesh), 1, same).has_value();
            ASSERT_TRUE(same) << "plane " << i;
        }
        EXPECT_GT(sliced, 75);  // most planes cross the mesh, so the hulls were compared
    }
}

// The carved meshes: fifty cuts each, as the property test makes them, where
// corners crowd, points merge and folds are taken out.
TEST(MeshSlicerPasses, SuccessiveCutsCutTheSameHullsOnBothSetsOfPasses) {
    auto carve = [](std::unique_ptr<Mesh> mesh, std::mt19937& rng) {
        for (int cut = 0; cut < 50;) {
            ::testing::AssertionResult same = ::testing::AssertionSuccess();
            auto hull = SliceBothWays(*mesh, RandomPlane(rng, *mesh), cut + 1, same);
            ASSERT_TRUE(same) << "cut " << cut;
            if (!hull) continue;
            const bool upper = MeshOps::Volume(*hull->Upper) >= MeshOps::Volume(*hull->Lower);
            mesh = std::move(upper ? hull->Upper : hull->Lower);
            ++cut;
        }
    };
    std::mt19937 rng(c_successiveCutSeed);
    for (auto& shape : SuccessiveCutMeshes()) {
        SCOPED_TRACE(shape.Name);
        carve(shape.Make(), rng);
    }
    for (auto& run : SeededCutRuns()) {
        SCOPED_TRACE(run.Name + ", seed " + std::to_string(run.Seed));
        std::mt19937 own(run.Seed);
        carve(run.Make(), own);
    }
}

// The passes on their own, on one to nine vertices (every way the vector
// passes' last two or four can fall short) and on many: positions strewn with
// no zero coordinate, so that adding a distance's terms in another order shows,
// the first one exactly on the plane, some in the band, and in turn one that is
// no number, which both must see.
TEST(MeshSlicerPasses, VertexPassesAgreeOnEveryCountOfVertices) {
    std::mt19937 rng(c_randomPlaneSeed);
    std::uniform_real_distribution<float> coordinate(-1, 1);
    for (bool unknown : {false, true})
        for (size_t count : {1, 2, 3, 4, 5, 6, 7, 8, 9, 1001}) {
            SCOPED_TRACE(std::to_string(count) + (unknown ? " vertices, one no number" : " vertices"));
            std::vector<Vec3> positions(count);
            for (auto& p : positions) p = {coordinate(rng), coordinate(rng), coordinate(rng)};
            if (unknown) positions[count / 2].y = std::numeric_limits<float>::quiet_NaN();
            const glm::dvec3 from(positions[0]);
            const glm::dvec3 across = glm::normalize(glm::dvec3(coordinate(rng), coordinate(rng), coordinate(rng)));
            SliceScratch vectorScratch, scalarScratch;
            vectorScratch.Begin(count);
            scalarScratch.Begin(count);
            const Distances v = VectorPasses::Measure(positions, from, across, vectorScratch.Distance.data());
            const Distances s = ScalarPasses::Measure(positions, from, across, scalarScratch.Distance.data());
            EXPECT_EQ(v.Unknown, unknown);
            EXPECT_EQ(s.Unknown, unknown);
            if (!unknown) {
                EXPECT_EQ(scalarScratch.Distance[0], 0.0f);
                EXPECT_TRUE(SameBits(v.Lowest, s.Lowest)) << v.Lowest << " against " << s.Lowest;
                EXPECT_TRUE(SameBits(v.Highest, s.Highest)) << v.Highest << " against " << s.Highest;
                EXPECT_TRUE(SameBits(v.Least, s.Least) && SameBits(v.Most, s.Most));
                EXPECT_TRUE(SameArrays("distances", vectorScratch.Distance, scalarScratch.Distance));
            }
            const float band = 0.25f;
            const auto vectorSettled = VectorPasses::Settle(count, band, vectorScratch);
            const auto scalarSettled = ScalarPasses::Settle(count, band, scalarScratch);
            EXPECT_EQ(vectorSettled, scalarSettled);
            EXPECT_TRUE(SameArrays("where words", vectorScratch.Where, scalarScratch.Where));
            for (size_t hull = 0; hull < 2; ++hull)
                EXPECT_EQ(vectorScratch.Runs[hull], scalarScratch.Runs[hull]) << "hull " << hull;
        }
}

#else

TEST(MeshSlicerPasses, RandomPlanesCutTheSameHullsOnBothSetsOfPasses) {
    GTEST_SKIP() << "this build has the scalar vertex passes alone (VOREL_SLICER_SIMD is off)";
}

#endif
