// The road laid along a spline: as wide as its shape says, on the path through
// its turns and climbs, its markings where they belong, one closed solid facing
// out, and a clear refusal where no road can be laid.

#include <algorithm>
#include <cmath>

#include "SceneFixture.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshOps.h"
#include "engine/spline/RoadBuilder.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineRoad.h"
#include "engine/spline/SplineTypes.h"

namespace EngineTest {
namespace {

using Engine::Mesh;
using Engine::RoadBuilder;
using Engine::RoadPart;
using Engine::RoadShape;
using Engine::Spline;
using Points = std::vector<Vec3>;

/// A quarter circle of `radius` from the origin heading +Z, bending right to head +X.
Points QuarterTurn(float radius) {
    // Nine points, 11.25 degrees apart, on a circle centred at (radius, 0, 0). For radius 30 the
    // first is the origin, the middle one is about (8.8, 0, 21.2) and the last is (30, 0, 30), so
    // the far end heads along +X.
    Points p;
    for (int i = 0; i <= 8; ++i) {
        const float a = 90 * Engine::c_degToRad * float(i) / 8;
        p.emplace_back(radius - radius * std::cos(a), 0.0f, radius * std::sin(a));
    }
    return p;
}

struct Vertex {
    Vec3 Position;
    Vec3 Normal;
    RoadPart Part;
    float V;
};

class RoadTest : public SceneTest {
protected:
    // gtest builds a new fixture for each test, so the spline types are registered before a test
    // body adds its first component.
    RoadTest() { Engine::RegisterSplineTypes(); }

    // Each call adds one more object to the same scene, so a loop over cases leaves the earlier
    // splines standing beside the new one.
    Spline& MakeSpline(Points points) {
        auto& spline = scene.CreateObject("Track").AddComponent<Spline>();
        spline.SetPoints(std::move(points));
        return spline;
    }
    // Checks with EXPECT because gtest's ASSERT macros need a function returning void. A failed
    // build therefore still returns null, and a test must assert on the result before it reads the
    // mesh. The error text has to stay empty when a mesh comes back.
    std::unique_ptr<Mesh> Build(const Spline& spline, const RoadShape& shape = {}) {
        std::string error;
        auto mesh = RoadBuilder::Build(spline, shape, error);
        EXPECT_TRUE(mesh) << error;
        EXPECT_TRUE(error.empty()) << error;
        return mesh;
    }
    // Keeps the vertices in mesh order. The check that the first surface vertex lies at -Before
    // depends on that.
    static std::vector<Vertex> Vertices(const Mesh& mesh, RoadPart part) {
        std::vector<Vertex> out;
        for (size_t i = 0; i < mesh.VertexCount(); ++i)
            if (RoadBuilder::PartOf(mesh.Uv[i].x) == part)
                out.push_back({mesh.Positions[i], mesh.Normals[i], part, mesh.Uv[i].y});
        return out;
    }
};

TEST_F(RoadTest, TheSurfaceIsAsWideAsTheShapeWithTheKerbsOutsideIt) {
    // The path runs straight along Z at x = 0 and y = 0, so |x| is the distance from the centre
    // line and y is the height above the path.
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 60}});
    for (float halfWidth : {1.0f, 2.8f, 4.5f}) {
        RoadShape shape;
        shape.HalfWidth = halfWidth;
        auto mesh = Build(spline, shape);
        ASSERT_TRUE(mesh);
        // The starting values are ones the checks below reject, so a part with no vertices fails
        // instead of passing unseen: a surface left at 0 is not halfWidth, and a kerb top left at
        // -1 is not KerbHeight.
        float surface = 0, kerb = 0, kerbTop = -1, bottom = 0;
        for (const Vertex& v : Vertices(*mesh, RoadPart::Surface)) {
            surface = std::max(surface, std::abs(v.Position.x));
            EXPECT_NEAR(v.Position.y, 0, 1e-5) << "the surface is the path itself";
        }
        for (const Vertex& v : Vertices(*mesh, RoadPart::Kerb)) {
            kerb = std::max(kerb, std::abs(v.Position.x));
            kerbTop = std::max(kerbTop, v.Position.y);
            EXPECT_GE(std::abs(v.Position.x), halfWidth - 1e-5) << "a kerb stands outside the surface";
        }
        for (const Vertex& v : Vertices(*mesh, RoadPart::Underside)) bottom = std::min(bottom, v.Position.y);
        EXPECT_NEAR(surface, halfWidth, 1e-5);
        EXPECT_NEAR(kerb, halfWidth + shape.KerbWidth, 1e-5);
        EXPECT_NEAR(kerbTop, shape.KerbHeight, 1e-5);
        EXPECT_NEAR(bottom, -shape.Depth, 1e-5);
    }
}

TEST_F(RoadTest, TheSurfaceFollowsThePathThroughATurnAndAClimbAndRunsStraightOnPastItsEnds) {
    // endHeading need not be of unit length, as it is normalized before use. For the climb, the
    // last leg rises 1 over 24, about 0.04 for each unit forward.
    struct Case {
        const char* name;
        Points points;
        Vec3 endHeading;
    };
    const Case cases[] = {
        {"a right turn", QuarterTurn(30), {1, 0, 0}},
        {"a left turn", [] { Points p = QuarterTurn(30); for (Vec3& v : p) v.x = -v.x; return p; }(), {-1, 0, 0}},
        {"a climb", {{0, 0, 0}, {0, 2, 24}, {0, 5, 48}, {0, 6, 72}}, {0, 0.04f, 1}},
    };
    for (const Case& c : cases) {
        Spline& spline = MakeSpline(c.points);
        const RoadShape shape;
        auto mesh = Build(spline, shape);
        ASSERT_TRUE(mesh) << c.name;
        const double length = spline.Length();
        for (const Vertex& v : Vertices(*mesh, RoadPart::Surface)) {
            // Each vertex lies across the path from the point at its distance, on its level.
            const double along = std::clamp(double(v.V), 0.0, length);
            // Evaluate takes a share of the path from 0 to 1, hence the division by the length and
            // the clamp before it.
            const auto sample = spline.Evaluate(along / length);
            // Inside the path the added term is zero. Beyond an end it extends the end's heading
            // in a straight line: a vertex with V = -2 clamps to 0 and is compared with the point
            // 2 units behind the start.
            const Vec3 base = sample.Position + sample.Forward * float(v.V - along);
            const Vec3 offset = v.Position - base;
            EXPECT_NEAR(glm::dot(offset, sample.Forward), 0, 1e-3) << c.name << " at " << v.V;
            EXPECT_NEAR(glm::dot(offset, sample.Up), 0, 1e-3) << c.name << " at " << v.V;
            // Asks for the half width exactly and not at most, so each surface vertex must lie on
            // the left or right edge of the road.
            EXPECT_NEAR(std::abs(glm::dot(offset, sample.Right)), shape.HalfWidth, 1e-3) << c.name << " at " << v.V;
            EXPECT_GT(glm::dot(v.Normal, sample.Up), 0.999f) << c.name;
        }
        // Past the end the road carries on along the end's heading.
        const auto end = spline.Evaluate(1);
        EXPECT_GT(glm::dot(end.Forward, glm::normalize(c.endHeading)), 0.99f) << c.name;
        // Measured along the end's heading from the end point, so the largest value is how far the
        // surface runs on past the path.
        float farthest = 0;
        for (const Vertex& v : Vertices(*mesh, RoadPart::Surface))
            farthest = std::max(farthest, glm::dot(v.Position - end.Position, end.Forward));
        EXPECT_NEAR(farthest, shape.After, 1e-3) << c.name;
        EXPECT_NEAR(Vertices(*mesh, RoadPart::Surface).front().V, -shape.Before, 1e-4) << c.name;
    }
}

TEST_F(RoadTest, TheStartLineIsJustAheadOfTheStartAndTheChequerEndsAtTheEnd) {
    Spline& spline = MakeSpline(QuarterTurn(40));
    const RoadShape shape;
    auto mesh = Build(spline, shape);
    ASSERT_TRUE(mesh);
    const double length = spline.Length();
    // Project gives a share of the path, so multiplying by the length turns it into a distance
    // that can be compared with V.
    const auto distanceOf = [&](const Vec3& p) { return spline.Project(p) * length; };

    const auto white = Vertices(*mesh, RoadPart::StartLine);
    const auto ink = Vertices(*mesh, RoadPart::Ink);
    ASSERT_FALSE(white.empty());
    ASSERT_FALSE(ink.empty());
    for (const Vertex& v : white) {
        // The white is set in by one InkWidth at both ends of the line, while the ink checked
        // below may reach the full StartLength.
        EXPECT_GE(v.V, shape.StartLine + shape.InkWidth - 1e-4);
        EXPECT_LE(v.V, shape.StartLine + shape.StartLength - shape.InkWidth + 1e-4);
        EXPECT_NEAR(distanceOf(v.Position), v.V, 0.02);
    }
    for (const Vertex& v : ink) {
        EXPECT_GE(v.V, shape.StartLine - 1e-4);
        EXPECT_LE(v.V, shape.StartLine + shape.StartLength + 1e-4);
    }

    const auto finish = Vertices(*mesh, RoadPart::Finish);
    ASSERT_FALSE(finish.empty());
    // Starts with the range reversed, so the first vertex sets both ends of it.
    double nearest = length, farthest = 0;
    for (const Vertex& v : finish) {
        // V on this band does not start at the path's start, so the distance is taken from the
        // vertex position. A vertex on the end of the path has V equal to FinishLength.
        const double d = distanceOf(v.Position);
        nearest = std::min(nearest, d), farthest = std::max(farthest, d);
        // The chequer counts along from the band's near edge.
        EXPECT_NEAR(v.V, d - (length - shape.FinishLength), 0.02);
    }
    EXPECT_NEAR(nearest, length - shape.FinishLength, 0.02);
    EXPECT_NEAR(farthest, length, 0.02);
}

TEST_F(RoadTest, TheRoadIsOneClosedSolidFacingOut) {
    for (Points points : {Points{{0, 0, 0}, {0, 0, 30}}, QuarterTurn(25)}) {
        auto mesh = Build(MakeSpline(points));
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->IsValid());
        // Volume has a definite meaning only for a closed mesh, so closedness is checked first.
        // The sign of the volume then tells which way the faces are wound.
        EXPECT_TRUE(Engine::MeshOps::IsClosed(*mesh));
        EXPECT_GT(Engine::MeshOps::Volume(*mesh), 0) << "faces wound inside out";
    }
}

TEST_F(RoadTest, ARoadIsLaidInTheLocalSpaceOfTheSplinesOwner) {
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 40}});
    // In the world this path now runs along X from an offset start. Had world positions entered
    // the mesh, its bounds along Z would no longer be -Before and 40 + After.
    spline.GetTransform().SetPositionAndRotation({10, -3, 5}, Engine::Euler({0, 90, 0}));
    auto mesh = Build(spline);
    ASSERT_TRUE(mesh);
    const auto [lo, hi] = mesh->Bounds();
    // Laid along the owner's +Z, whatever the owner's pose in the world.
    EXPECT_NEAR(lo.z, -RoadShape{}.Before, 1e-3);
    EXPECT_NEAR(hi.z, 40 + RoadShape{}.After, 1e-3);
    EXPECT_NEAR(hi.y, RoadShape{}.KerbHeight, 1e-3);
}

TEST_F(RoadTest, NoRoadIsLaidOnAPathWithoutLengthOrWithAShapeThatCannotBe) {
    struct Case {
        const char* name;
        Points points;
        RoadShape shape;
        const char* says;
    };
    // Starts from the default shape and changes one field, so each row fails for the one reason it
    // names.
    const auto shape = [](auto change) {
        RoadShape s;
        change(s);
        return s;
    };
    // The white of the start line is StartLength less two widths of ink, so ink of 0.4 takes 0.8
    // of it. The row with one point twice has two points and still no length.
    const Case cases[] = {
        {"no points", {}, {}, "has no length"},
        {"one point", {{1, 2, 3}}, {}, "has no length"},
        {"one point twice", {{1, 2, 3}, {1, 2, 3}}, {}, "has no length"},
        {"shorter than its markings", {{0, 0, 0}, {0, 0, 2}}, {}, "too short for its start line and finish band"},
        {"no width", {{0, 0, 0}, {0, 0, 30}}, shape([](RoadShape& s) { s.HalfWidth = 0; }), "positive widths"},
        {"a step back", {{0, 0, 0}, {0, 0, 30}}, shape([](RoadShape& s) { s.Step = -1; }), "positive widths"},
        {"a start line all ink", {{0, 0, 0}, {0, 0, 30}}, shape([](RoadShape& s) { s.InkWidth = 0.4f; }), "no white"},
        {"behind the start, backwards", {{0, 0, 0}, {0, 0, 30}}, shape([](RoadShape& s) { s.Before = -2; }),
         "negative distance"},
    };
    for (const Case& c : cases) {
        // A refusal is a null mesh plus a reason. Only a fragment of the reason is compared, so
        // the wording around it may change.
        std::string error;
        EXPECT_EQ(RoadBuilder::Build(MakeSpline(c.points), c.shape, error), nullptr) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(RoadTest, TheComponentHandsTheRoadToItsFilterOrSaysWhyItCannot) {
    GameObject& track = scene.CreateObject("Track");
    track.AddComponent<Spline>().SetPoints({{0, 0, 0}, {0, 0, 50}});
    auto& filter = track.AddComponent<Engine::MeshFilter>();
    track.AddComponent<Engine::SplineRoad>();
    // The component lays its road as the scene runs, so a frame has to pass before the filter is
    // looked at.
    Frames(1);
    ASSERT_NE(filter.GetMesh(), nullptr);
    EXPECT_EQ(filter.GetMesh()->Name, "Road");
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());

    // A spline without points has no length, so the build is refused and the component has to
    // report it under its object's name.
    GameObject& bare = scene.CreateObject("Nowhere");
    bare.AddComponent<Spline>();
    bare.AddComponent<Engine::MeshFilter>();
    bare.AddComponent<Engine::SplineRoad>();
    Frames(1);
    // Exactly one error also shows that the first track stayed silent through this second frame.
    // It is an ASSERT because the next line indexes the list.
    ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(Engine::LogLevel::Error)[0].find("the road of 'Nowhere'"), std::string::npos);
    EXPECT_EQ(bare.GetComponent<Engine::MeshFilter>()->GetMesh(), nullptr);
}

}  // namespace
}  // namespace EngineTest
