/*
 * Checks collision shapes, trigger contacts, rigid bodies and scene queries against hand-worked
 * numbers or a slower exact test of the same question. The shape tests call the overlap, simplex
 * and tree code directly; the rest run on a fixture that owns one world, steps it frame by frame
 * and gathers trigger callbacks in a shared list of text lines. A typical test builds objects,
 * runs some frames, then compares the lines, transforms or ray hits with what it expects.
 * Table-driven tests reuse one world for their rows, so objects and settings of one row have to be
 * cleared or overwritten before the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/Shapes.h"
#include "engine/physics/AabbTree.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Gjk.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {

// Used both as the world's fixed step and as the length of each frame, so the tests can count one
// physics step per frame. Distances follow from it: a body at 40 units a second covers 1.33 units
// a step, and 90 frames are three seconds.
constexpr float c_step = 1.0f / 30.0f;

// The solid with |x| + |y| + |z| <= r, its six corners on the axes at distance r. That makes
// containment easy to work by hand: with r = 1, the point (0.55, 0.55, 0.55) sums to 1.65 and lies
// outside, though it is within the bounds.
std::shared_ptr<Mesh> Octahedron(float r) {
    auto m = std::make_shared<Mesh>();
    m->Name = "octahedron";
    m->Positions = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    // Eight triangles in a single submesh, four around the top corner (2) and four around the
    // bottom one (3). Each is wound counter-clockwise as seen from outside; keep that order when
    // editing, or the faces no longer agree on which side is out.
    m->SubMeshes = {{0, 2, 4, 4, 2, 1, 1, 2, 5, 5, 2, 0, 4, 3, 0, 1, 3, 4, 5, 3, 1, 0, 3, 5}};
    return m;
}

// A unit quad in the XY plane (z = 0) of two triangles, with a second UV set that
// differs from the first, so a test can tell which set a hit reads.
std::shared_ptr<Mesh> Quad() {
    auto m = std::make_shared<Mesh>();
    m->Name = "quad";
    m->Positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m->Uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Each value is 0.5 + 0.5 times the first set's, so the corner (1, 0) becomes (1, 0.5). The
    // ray test works out its expected second coordinates with this same formula, so the two must
    // change together.
    m->Uv2 = {{0.5f, 0.5f}, {1, 0.5f}, {1, 1}, {0.5f, 1}};
    // Each triangle sits in its own submesh. The ray test expects index 1 for the second triangle,
    // so a hit's triangle index has to run on across submeshes rather than start again at 0 in
    // each.
    m->SubMeshes = {{0, 1, 2}, {0, 2, 3}};
    return m;
}

/// Writes down trigger callbacks as "label:Enter:OtherObject" lines.
class ContactLog : public Component {
public:
    // Must be followed by a valid Lines pointer before the first step, since the callbacks write
    // through it unchecked; the fixture's Log() sets both. The name written is that of the object
    // holding the other collider, which for a child collider is the child and not the object with
    // the rigid body.
    std::string Label = "log";
    std::vector<std::string>* Lines = nullptr;
    void OnTriggerEnter(Collider& other) override { Lines->push_back(Label + ":Enter:" + other.Owner().Name); }
    void OnTriggerExit(Collider& other) override { Lines->push_back(Label + ":Exit:" + other.Owner().Name); }
};

/// Moves its object at a constant world velocity each frame (a kinematic runner).
class Mover : public Component {
public:
    Vec3 Velocity{0};
    // A frame's physics step comes before this move, so the new position is first seen by the step
    // of the next frame. After n frames the object has moved n times, but the last step saw only n
    // - 1 of those moves.
    void Update() override { GetTransform().Translate(Velocity * Time::DeltaTime()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    // The world is built from Options() in the initialiser list because its step length is fixed
    // there. The physics types are registered in the body, before a test adds its first component
    // or looks a type up by name.
    PhysicsTest() : world(Options()) { RegisterPhysicsTypes(); }
    static WorldOptions Options() {
        WorldOptions o;
        o.FixedDeltaTime = c_step;
        return o;
    }
    void Frames(int n) { world.Run(n, c_step); }

    GameObject& Object(const std::string& name, Vec3 position = Vec3(0)) {
        GameObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(position);
        return o;
    }
    // Size is the full edge length, not the half extent: a box of size 1 at the origin reaches
    // from -0.5 to 0.5. The distances expected throughout these tests rest on that.
    BoxCollider& Box(GameObject& o, Vec3 size, bool trigger = false) {
        auto& b = o.AddComponent<BoxCollider>();
        b.Size = size;
        b.IsTrigger = trigger;
        return b;
    }
    // Logs on different objects append to the same list, so a test sees not just which calls were
    // made but their order across objects. That is how the tests can demand that the gate hears of
    // a contact before the runner does.
    ContactLog& Log(GameObject& o, const std::string& label) {
        auto& l = o.AddComponent<ContactLog>();
        l.Label = label;
        l.Lines = &lines;
        return l;
    }
    // Empties the list as it reads it, so each call returns what was reported since the previous
    // one. Rows of a table rely on this: lines left untaken would show up in the next row's
    // comparison.
    std::vector<std::string> Take() {
        auto taken = lines;
        lines.clear();
        return taken;
    }

    // Declared ahead of the world, so it is constructed first and destroyed last and spans the
    // world's whole life. The scene reference below must in turn stay after the world it is taken
    // from, as members are initialised in the order they are declared.
    LogCapture log;
    World world;
    Scene& scene = world.GetScene();
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

// ---- shapes -------------------------------------------------------------------------

TEST(PhysicsShapes, OverlapOfShapePairsFollowsTheirExactVolumes) {
    World world;
    Scene& scene = world.GetScene();
    auto octahedron = Octahedron(1);
    auto quad = Quad();
    // Shape A stays at the origin unturned, and only B is placed, with its angles in degrees. The
    // makers add the collider to an object given later, so a row can describe a shape before there
    // is an object to hold it.
    struct Case {
        const char* Name;
        std::function<Collider&(GameObject&)> MakeA;
        Vec3 PositionB;
        Vec3 EulerB;
        std::function<Collider&(GameObject&)> MakeB;
        bool Overlaps;
    };
    // The inner lambda captures by value because it is called long after the outer one has
    // returned; a captured reference to the parameter would dangle. The makers below do the same.
    auto box = [](Vec3 size) {
        return [size](GameObject& o) -> Collider& {
            auto& b = o.AddComponent<BoxCollider>();
            b.Size = size;
            return b;
        };
    };
    auto sphere = [](float r) {
        return [r](GameObject& o) -> Collider& {
            auto& s = o.AddComponent<SphereCollider>();
            s.Radius = r;
            return s;
        };
    };
    // Height is the whole length including the round ends, and axis 0 is x, 1 is y. A capsule of
    // radius 0.5 and height 3 standing at y = 1.9 reaches down to 0.4, inside a sphere of radius
    // 0.5; lying along x it reaches only to 1.4 and misses.
    auto capsule = [](float r, float h, int axis) {
        return [=](GameObject& o) -> Collider& {
            auto& c = o.AddComponent<CapsuleCollider>();
            c.Radius = r;
            c.Height = h;
            c.Direction = axis;
            return c;
        };
    };
    // The flag changes what the same mesh means: convex makes it a solid hull, otherwise it is
    // just its triangles. The last two rows show it, as a small box in the middle touches no
    // triangle but lies inside the hull.
    auto mesh = [](std::shared_ptr<Mesh> m, bool convex) {
        return [m, convex](GameObject& o) -> Collider& {
            auto& c = o.AddComponent<MeshCollider>();
            c.SetMesh(m);
            c.Convex = convex;
            return c;
        };
    };
    // The near misses are chosen so that bounds alone give the wrong answer. For the turned box at
    // (1.15, 0.6), the other cube's corner (0.5, 0.5) lies 0.75 / sqrt(2) = 0.53 from its centre
    // across the slanted face, just beyond the half size of 0.5. The sphere at (0.9, 0.9) is 0.57
    // from the corner (0.5, 0.5), more than its radius of 0.5.
    const std::vector<Case> cases = {
        {"boxes apart", box(Vec3(1)), {1.05f, 0, 0}, {}, box(Vec3(1)), false},
        {"boxes overlapping", box(Vec3(1)), {0.95f, 0, 0}, {}, box(Vec3(1)), true},
        // A cube turned 45 degrees reaches sqrt(2)/2 along x; moved off to the side, its bounds
        // still overlap the other cube's corner while its slanted face passes clear of it.
        {"turned box clear of the corner", box(Vec3(1)), {1.15f, 0, 0.6f}, {0, 45, 0}, box(Vec3(1)), false},
        {"turned box corner into a face", box(Vec3(1)), {1.15f, 0, 0}, {0, 45, 0}, box(Vec3(1)), true},
        {"turned box corner inside", box(Vec3(1)), {1.15f, 0, 0}, {0, 0, 0}, box(Vec3(1.4f)), true},
        {"sphere by a box corner, bounds only", box(Vec3(1)), {0.9f, 0.9f, 0}, {}, sphere(0.5f), false},
        {"sphere on a box face", box(Vec3(1)), {0.95f, 0, 0}, {}, sphere(0.5f), true},
        {"capsule end reaches a sphere", sphere(0.5f), {0, 1.9f, 0}, {}, capsule(0.5f, 3, 1), true},
        {"capsule lying beside a sphere", sphere(0.5f), {0, 1.9f, 0}, {}, capsule(0.5f, 3, 0), false},
        {"octahedron tip into a box", mesh(octahedron, true), {0, 1.4f, 0}, {}, box(Vec3(1)), true},
        {"octahedron face near a box corner", mesh(octahedron, true), {0.8f, 0.8f, 0.8f}, {}, box(Vec3(0.5f)), false},
        {"sphere through a surface quad", mesh(quad, false), {0.5f, 0.5f, 0.3f}, {}, sphere(0.4f), true},
        {"sphere above a surface quad", mesh(quad, false), {0.5f, 0.5f, 0.5f}, {}, sphere(0.4f), false},
        {"box inside a closed surface touches no triangle", mesh(octahedron, false), {0, 0, 0}, {}, box(Vec3(0.2f)), false},
        {"the same box inside the convex hull", mesh(octahedron, true), {0, 0, 0}, {}, box(Vec3(0.2f)), true},
    };
    for (const Case& c : cases) {
        GameObject& a = scene.CreateObject("A");
        GameObject& b = scene.CreateObject("B");
        b.GetTransform().SetPosition(c.PositionB);
        b.GetTransform().SetEulerAngles(c.EulerB);
        Collider& ca = c.MakeA(a);
        Collider& cb = c.MakeB(b);
        EXPECT_EQ(Collider::Overlap(ca, a.GetTransform().LocalToWorld(), cb, b.GetTransform().LocalToWorld()), c.Overlaps)
            << c.Name;
        // The answer must not depend on the order of the arguments. Pairs of unlike shapes, such
        // as a box and a mesh, are where a difference between the two orders could hide, so each
        // row is asked both ways with the matrices swapped along.
        EXPECT_EQ(Collider::Overlap(cb, b.GetTransform().LocalToWorld(), ca, a.GetTransform().LocalToWorld()), c.Overlaps)
            << c.Name << " (swapped)";
        scene.DestroyImmediate(a);
        scene.DestroyImmediate(b);
    }
}

// How far apart two oriented boxes are along the best of the fifteen separating
// axes; negative when they overlap.
float SeparatingGap(const ConvexPiece& a, const ConvexPiece& b) {
    // Three face directions from each box and nine cross products of their edges. If no axis among
    // these parts the two boxes, nothing does, so the sign of the result is an exact answer to
    // whether they overlap.
    std::vector<Vec3> axes;
    for (int i = 0; i < 3; ++i) {
        axes.push_back(glm::normalize(a.HalfAxes[i]));
        axes.push_back(glm::normalize(b.HalfAxes[i]));
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vec3 c = glm::cross(a.HalfAxes[i], b.HalfAxes[j]);
            // Parallel edges have a cross product near zero, and normalising that would bring
            // infinities or NaN into the maximum. Dropping such an axis loses nothing, as the face
            // directions already cover boxes with parallel edges.
            if (glm::length(c) > 1e-5f) axes.push_back(glm::normalize(c));
        }
    float gap = -1e9f;
    for (const Vec3& axis : axes) {
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += std::abs(glm::dot(a.HalfAxes[i], axis));
            rb += std::abs(glm::dot(b.HalfAxes[i], axis));
        }
        // Centre distance along the axis less the reach of both boxes. Unit cubes 1.05 apart along
        // x give 1.05 - 0.5 - 0.5 = 0.05 there and negative values on y and z, so the maximum is
        // 0.05. For boxes apart this is a lower bound of the true distance, not always the
        // distance itself.
        gap = std::max(gap, std::abs(glm::dot(b.Center - a.Center, axis)) - ra - rb);
    }
    return gap;
}

TEST(PhysicsShapes, BoxOverlapAgreesWithSeparatingAxes) {
    // A pair 0.07 apart on which the simplex search once went round in circles
    // until it gave up and called them touching.
    ConvexPiece a = ConvexPiece::Box({1.96696782f, 0.286101818f, -1.14756179f}, {0.173188508f, -0.488014936f, -0.368548989f},
                                     {-0.701297224f, 0.0361331441f, -0.377399564f}, {0.362761736f, 0.594808698f, -0.61714828f});
    ConvexPiece b = ConvexPiece::Box({-0.785201192f, 1.37268233f, -0.00535690784f}, {0.360248417f, -0.957765996f, -1.02102828f},
                                     {1.24459541f, 0.0890896246f, 0.355559796f}, {-0.179531991f, -1.00624847f, 0.880557716f});
    EXPECT_NEAR(SeparatingGap(a, b), 0.0695f, 1e-3f);
    EXPECT_FALSE(Gjk::Intersect(a, b));
    EXPECT_FALSE(Gjk::Intersect(b, a));
    // Slides b towards a by more than the gap, which turns the same awkward pair into an
    // overlapping one. The search then has to give the opposite answer for nearly the same input.
    b.Center += glm::normalize(a.Center - b.Center) * 0.2f;
    EXPECT_LT(SeparatingGap(a, b), 0);
    EXPECT_TRUE(Gjk::Intersect(a, b));

    // A fixed seed gives the same sequence of pairs on each run, so a disagreement can be
    // reproduced. The order of the draws below matters for that too: adding one shifts each pair
    // after it.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1, 1), half(0.1f, 1.5f);
    auto randomBox = [&] {
        // Normalising four random numbers gives a unit quaternion, so the matrix columns are
        // perpendicular unit vectors. Scaled by the half sizes, they become the half axes that the
        // piece is built from.
        glm::mat3 m = glm::mat3_cast(glm::normalize(Quat(unit(random), unit(random), unit(random), unit(random))));
        Vec3 h(half(random), half(random), half(random));
        return ConvexPiece::Box(Vec3(unit(random), unit(random), unit(random)) * 2.0f, m[0] * h.x, m[1] * h.y, m[2] * h.z);
    };
    int disagreements = 0, decided = 0;
    for (int i = 0; i < 20000; ++i) {
        ConvexPiece p = randomBox(), q = randomBox();
        float gap = SeparatingGap(p, q);
        if (std::abs(gap) < 1e-4f) continue;  // touching within rounding may go either way
        ++decided;
        if (Gjk::Intersect(p, q) != (gap < 0)) ++disagreements;
    }
    // Guards the skip above: if most pairs counted as touching, the comparison would pass while
    // testing next to nothing. At least 19,001 of the 20,000 have to be decided.
    EXPECT_GT(decided, 19000);
    EXPECT_EQ(disagreements, 0);
}

// Compares the tree with a plain loop over the same 2,000 boxes, for volume queries and for rays.
// The first round tests the tree as built, the second the same tree after its boxes moved and it
// was refitted.
TEST(PhysicsShapes, TreeQueriesAndRaysFindWhatTestingEveryBoxFinds) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(-50, 50), size(0.1f, 4);
    std::vector<Aabb> boxes;
    for (int i = 0; i < 2000; ++i) {
        Vec3 c(at(random), at(random), at(random));
        boxes.push_back(Aabb::FromCenterExtents(c, Vec3(size(random), size(random), size(random))));
    }
    AabbTree tree;
    tree.Build(boxes);
    for (int round = 0; round < 2; ++round) {
        for (int q = 0; q < 50; ++q) {
            Aabb probe = Aabb::FromCenterExtents(Vec3(at(random), at(random), at(random)), Vec3(size(random) * 3));
            std::vector<uint32_t> found, expected;
            tree.Query(probe, [&](uint32_t i) { found.push_back(i); });
            for (uint32_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].Overlaps(probe)) expected.push_back(i);
            // The tree reports boxes in the order it visits them, while the loop goes by index, so
            // the found list is sorted first. Comparing whole lists also catches a box reported
            // twice, which comparing sets would let through.
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, expected);

            // Rays start at z = -60, outside the field, whose boxes reach no farther than 54 from
            // the middle, and head towards +z. No box holds the origin, so an entry distance is a
            // real entry from outside.
            Vec3 origin(at(random), at(random), -60), dir = glm::normalize(Vec3(at(random), at(random), 100));
            Vec3 inv = 1.0f / dir;
            float nearest = 1e9f, brute = 1e9f;
            tree.Raycast(origin, dir, 1e9f, [&](uint32_t i, float& maxT) {
                float t = boxes[i].RayEntry(origin, inv, maxT);
                // Writing the closer distance back to maxT lets the tree pass over what lies
                // beyond it. A negative entry means a miss and must not be stored. If nothing is
                // hit, both results stay at 1e9 and still compare equal.
                if (t >= 0 && t < nearest) nearest = maxT = t;
            });
            for (auto& b : boxes) {
                float t = b.RayEntry(origin, inv, 1e9f);
                if (t >= 0) brute = std::min(brute, t);
            }
            ASSERT_FLOAT_EQ(nearest, brute);
        }
        // Moved boxes are found again after a refit, without a rebuild.
        for (auto& b : boxes) {
            Vec3 shift(at(random) * 0.05f, 0, 0);
            b.Min += shift;
            b.Max += shift;
        }
        tree.Refit(boxes);
    }
}

// Copying an object shares the mesh by pointer, while the collider's own fields are copied by
// value. The lookups at the end go by the exact strings, so renaming a registered type or field
// breaks whatever names it in text.
TEST_F(PhysicsTest, MeshColliderCopiesShareTheMeshAndTemplatesNameColliderFields) {
    GameObject& original = Object("Gem");
    auto& c = original.AddComponent<MeshCollider>();
    auto mesh = Octahedron(1);
    c.SetMesh(mesh);
    c.Convex = true;
    GameObject& copy = scene.Instantiate(original);
    auto* copied = copy.GetComponent<MeshCollider>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetMesh(), mesh);
    EXPECT_TRUE(copied->Convex);
    // Replacing the copy's mesh (a sliced hull) leaves the original alone.
    copied->SetMesh(Quad());
    EXPECT_EQ(c.GetMesh(), mesh);
    EXPECT_NE(TypeRegistry::Find("BoxCollider"), nullptr);
    EXPECT_NE(TypeOf<BoxCollider>().FindField("Size"), nullptr);
    EXPECT_NE(TypeOf<BoxCollider>().FindField("IsTrigger"), nullptr);
    EXPECT_NE(TypeOf<CapsuleCollider>().FindField("Direction"), nullptr);
}

// ---- trigger contacts -------------------------------------------------------------------

TEST_F(PhysicsTest, FastBodyEntersAndLeavesAThinTriggerExactlyOnce) {
    // The two drives reach the step differently: a kinematic body is moved between steps by its
    // transform, while a simulated one is moved by the step from its velocity. Both have to be
    // tested along the path covered and not just where they end up.
    enum class Drive { KinematicMovedInUpdate, SimulatedVelocity };
    struct Case {
        const char* Name;
        Drive How;
        float BodySize;  // a box this wide, or a sphere this wide for the small one
        bool Sphere;
        float GateYaw = 0;  // degrees; a gate on a bend stands turned
    };
    // 1.33 units a step: the step ends before and after the gate, never in it.
    const std::vector<Case> cases = {
        {"kinematic box", Drive::KinematicMovedInUpdate, 1.0f, false},
        {"simulated box", Drive::SimulatedVelocity, 1.0f, false},
        {"small kinematic sphere", Drive::KinematicMovedInUpdate, 0.2f, true},
        {"small simulated sphere", Drive::SimulatedVelocity, 0.2f, true},
        {"small kinematic sphere, turned gate", Drive::KinematicMovedInUpdate, 0.2f, true, 45},
        {"small simulated sphere, turned gate", Drive::SimulatedVelocity, 0.2f, true, 60},
    };
    for (const Case& c : cases) {
        // At 10.3 a sphere of radius 0.1 touches the unturned gate only while its centre is
        // between 9.95 and 10.65. Steps of 1.33 put it at 9.33 and then 10.67, so testing end
        // positions alone would miss the contact altogether.
        GameObject& gate = Object("Gate", {0, 0, c.GateYaw != 0 ? 10.0f : 10.3f});
        gate.GetTransform().SetEulerAngles({0, c.GateYaw, 0});
        Box(gate, {4, 4, 0.5f}, true);
        Log(gate, "gate");
        GameObject& runner = Object("Runner");
        if (c.Sphere) runner.AddComponent<SphereCollider>().Radius = c.BodySize / 2;
        else Box(runner, Vec3(c.BodySize));
        Log(runner, "runner");
        auto& body = runner.AddComponent<RigidBody>();
        body.UseGravity = false;
        if (c.How == Drive::KinematicMovedInUpdate) {
            body.IsKinematic = true;
            runner.AddComponent<Mover>().Velocity = {0, 0, 40};
        } else {
            body.Velocity = {0, 0, 40};
        }
        Frames(30);  // 40 units: far past the gate
        // Comparing the whole list checks three things at once: each side hears one enter and one
        // exit, enter comes before exit, and for each event the gate is told before the runner.
        EXPECT_EQ(Take(), (Lines{"gate:Enter:Runner", "runner:Enter:Gate", "gate:Exit:Runner", "runner:Exit:Gate"}))
            << c.Name;
        EXPECT_GT(runner.GetTransform().Position().z, 30) << c.Name;
        scene.DestroyImmediate(gate);
        scene.DestroyImmediate(runner);
    }
}

// The first frame gives physics a position to start from; the jump to z = 10 then crosses the gate
// at 5 between two steps. Both calls come from that one step, and no contact is kept, so the count
// is 0 and later steps report nothing more.
TEST_F(PhysicsTest, TriggerEnteredAndLeftWithinOneStepReportsBothInOrder) {
    GameObject& gate = Object("Gate", {0, 0, 5});
    Box(gate, {2, 2, 0.5f}, true);
    Log(gate, "gate");
    GameObject& runner = Object("Runner");
    Box(runner, Vec3(1));
    runner.AddComponent<RigidBody>().IsKinematic = true;
    Frames(1);
    runner.GetTransform().SetPosition({0, 0, 10});  // past the gate before the next step
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"gate:Enter:Runner", "gate:Exit:Runner"}));
    EXPECT_EQ(world.Get<PhysicsSystem>().TriggerContactCount(), 0u);
    Frames(3);
    EXPECT_TRUE(Take().empty());
}

// A pair reports when at least one side is a trigger, at least one has a rigid body, and their
// layers may touch. Apart from the second row, where the trigger changes sides, each silent row
// takes away one of these conditions.
TEST_F(PhysicsTest, WhichPairsReportContacts) {
    struct Case {
        const char* Name;
        bool GateIsTrigger;
        bool BodyHasRigidBody;
        bool BodyIsTrigger;
        int BodyLayer;
        bool LayersTouch;
        bool Reports;
    };
    const std::vector<Case> cases = {
        {"trigger and a body", true, true, false, 0, true, true},
        {"a trigger body passes a solid static collider", false, true, true, 0, true, true},
        {"no rigid body on either side", true, false, false, 0, true, false},
        {"neither is a trigger", false, true, false, 0, true, false},
        {"layers kept apart by the matrix", true, true, false, 9, false, false},
        {"other layers still touch", true, true, false, 9, true, true},
    };
    for (const Case& c : cases) {
        PhysicsSettings& settings = Physics::Settings();
        // Set in every row, whether or not it uses layer 9, so the row that keeps the layers apart
        // does not affect those after it. The last row allows the pair again, which leaves the
        // matrix open when the test ends.
        settings.SetLayersCollide(0, 9, c.LayersTouch);
        GameObject& gate = Object("Gate", {0, 0, 3});
        Box(gate, {2, 2, 1}, c.GateIsTrigger);
        Log(gate, "gate");
        GameObject& runner = Object("Runner");
        runner.Layer = c.BodyLayer;
        Box(runner, Vec3(1), c.BodyIsTrigger);
        if (c.BodyHasRigidBody) runner.AddComponent<RigidBody>().IsKinematic = true;
        // Six units a second for 30 frames takes the body from 0 to 6. It touches the gate while
        // its centre is between 2 and 4, so a reporting pair gives both an enter and an exit
        // within the run.
        runner.AddComponent<Mover>().Velocity = {0, 0, 6};
        Frames(30);
        Lines expected;
        if (c.Reports) expected = {"gate:Enter:Runner", "gate:Exit:Runner"};
        EXPECT_EQ(Take(), expected) << c.Name;
        scene.DestroyImmediate(gate);
        scene.DestroyImmediate(runner);
    }
}

// A disabled component still gets its callback. When the collider sits on a child of the rigid
// body's object, both the child and the body's object hear, the child first, while the gate is
// told the child's name. Twelve frames at 0.2 units stop short of z = 4, where the exit would
// come.
TEST_F(PhysicsTest, DisabledComponentsAndTheBodyObjectOfAChildColliderHearContacts) {
    GameObject& gate = Object("Gate", {0, 0, 3});
    Box(gate, {2, 2, 1}, true);
    Log(gate, "gate").SetEnabled(false);
    GameObject& runner = Object("Runner");
    runner.AddComponent<RigidBody>().IsKinematic = true;
    Log(runner, "body");
    GameObject& part = scene.CreateObject("Part", &runner);
    Box(part, Vec3(1));
    Log(part, "part");
    runner.AddComponent<Mover>().Velocity = {0, 0, 6};
    Frames(12);
    EXPECT_EQ(Take(), (Lines{"gate:Enter:Part", "part:Enter:Gate", "body:Enter:Gate"}));
}

// Switching a trigger off ends its contacts at a later step even though nothing moved. The gate
// hears the exit as well, although by then its collider is disabled or its whole object inactive.
TEST_F(PhysicsTest, ColliderSwitchedOffWhileTouchingReportsExit) {
    struct Case {
        const char* Name;
        std::function<void(GameObject& gate)> SwitchOff;
    };
    const std::vector<Case> cases = {
        {"collider disabled", [](GameObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"object deactivated", [](GameObject& g) { g.SetActive(false); }},
    };
    for (const Case& c : cases) {
        GameObject& gate = Object("Gate");
        Box(gate, {2, 2, 2}, true);
        Log(gate, "gate");
        GameObject& runner = Object("Runner");
        Box(runner, Vec3(1));
        runner.AddComponent<RigidBody>().IsKinematic = true;
        Log(runner, "runner");
        Frames(2);
        EXPECT_EQ(Take(), (Lines{"gate:Enter:Runner", "runner:Enter:Gate"})) << c.Name;
        c.SwitchOff(gate);
        Frames(2);
        EXPECT_EQ(Take(), (Lines{"gate:Exit:Runner", "runner:Exit:Gate"})) << c.Name;
        scene.DestroyImmediate(gate);
        scene.DestroyImmediate(runner);
    }
}

/// Destroys objects from inside trigger callbacks.
class Destroyer : public Component {
public:
    // Handles rather than pointers, because an object listed here may already be gone when a
    // callback runs. TryGet then gives null and the entry is skipped, so the same list can be gone
    // through on each call.
    std::vector<Handle<GameObject>> OnEnter;
    int Calls = 0;
    void OnTriggerEnter(Collider&) override {
        ++Calls;
        for (auto& h : OnEnter)
            if (GameObject* o = h.TryGet()) GetScene()->DestroyImmediate(*o);
    }
};

TEST_F(PhysicsTest, CallbacksMayDestroyEitherObjectOrOthers) {
    // One body enters three triggers in the same step; the first callback destroys
    // the body and a later trigger, so no call may reach a destroyed object.
    GameObject& runner = Object("Runner");
    Box(runner, Vec3(1));
    runner.AddComponent<RigidBody>().IsKinematic = true;
    Log(runner, "runner");
    std::vector<GameObject*> gates;
    for (int i = 0; i < 3; ++i) {
        // Gates of size 2 set 0.1 apart all hold the runner at the origin, so three contacts begin
        // in the same step and their callbacks are still waiting when the first one starts
        // destroying.
        GameObject& g = Object("Gate" + std::to_string(i), {0, 0, 0.1f * static_cast<float>(i)});
        Box(g, {2, 2, 2}, true);
        gates.push_back(&g);
    }
    auto& first = gates[0]->AddComponent<Destroyer>();
    first.OnEnter = {Handle<GameObject>(&runner), Handle<GameObject>(gates[2])};
    auto& second = gates[1]->AddComponent<Destroyer>();
    auto& third = gates[2]->AddComponent<Destroyer>();
    (void)third;
    Frames(1);
    EXPECT_EQ(first.Calls, 1);
    EXPECT_EQ(second.Calls, 0);  // its partner was gone before its turn
    EXPECT_EQ(scene.Find("Runner"), nullptr);
    EXPECT_EQ(scene.Find("Gate2"), nullptr);
    // The gates hear first, so the runner was gone before any call could reach it.
    EXPECT_TRUE(Take().empty());
    Frames(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.Get<PhysicsSystem>().TriggerContactCount(), 0u);

    // A body destroyed while inside a trigger (at the end of the frame) ends the
    // contact without a call naming it.
    GameObject& other = Object("Other", {0, 0, 0.1f});
    Box(other, Vec3(0.5f));
    other.AddComponent<RigidBody>().IsKinematic = true;
    Log(*gates[1], "gate1");
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"gate1:Enter:Other"}));
    scene.Destroy(other);
    Frames(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.Get<PhysicsSystem>().TriggerContactCount(), 0u);
}

// ---- rigid bodies ----------------------------------------------------------------------

TEST_F(PhysicsTest, DroppedPiecesComeToRestOnTheFloorWithinThreeSecondsNeverBelowIt) {
    struct Case {
        const char* Name;
        std::function<void(GameObject&)> Shape;
        Vec3 Euler;
        float LowestLocal;  // how far below its origin the piece reaches, for the "never below" check
    };
    auto octahedron = Octahedron(0.5f);
    const std::vector<Case> cases = {
        {"convex octahedron on its tip", [&](GameObject& o) {
             auto& c = o.AddComponent<MeshCollider>();
             c.SetMesh(octahedron);
             c.Convex = true;
         }, {10, 0, 20}, 0.5f},
        {"tilted box", [&](GameObject& o) { Box(o, {1, 0.5f, 0.8f}); }, {30, 10, 25}, 0.7f},
        {"sphere", [&](GameObject& o) { o.AddComponent<SphereCollider>().Radius = 0.3f; }, {0, 0, 0}, 0.3f},
    };
    for (const Case& c : cases) {
        GameObject& floor = Object("Floor", {0, -0.5f, 0});
        Box(floor, {20, 1, 20});  // top face at y = 0
        GameObject& piece = Object("Piece", {0, 3, 0});
        piece.GetTransform().SetEulerAngles(c.Euler);
        c.Shape(piece);
        auto& body = piece.AddComponent<RigidBody>();
        // Each entry is a point in xyz with a radius in w, so its lowest reach is y - w. A sphere
        // can thus be measured by its centre and radius with the same line as a box by its
        // corners.
        std::vector<Vec4> corners;
        float lowest = 1e9f;
        int frames = 0;
        // Ends early once the body sleeps and gives up after 90 frames. The lowest point is taken
        // over every frame and not just at the end, so a piece that dips into the floor on impact
        // and comes back up still fails.
        for (; frames < 90 && !body.IsSleeping(); ++frames) {
            Frames(1);
            corners.clear();
            piece.GetComponent<Collider>()->ContactFeaturesAt(piece.GetTransform().LocalToWorld(), corners);
            for (const Vec4& p : corners) lowest = std::min(lowest, p.y - p.w);
        }
        EXPECT_TRUE(body.IsSleeping()) << c.Name << " still moving at " << glm::length(body.Velocity);
        EXPECT_GT(lowest, -0.03f) << c.Name;
        // At rest it lies on the floor, not hovering over it.
        float restLowest = 1e9f;
        // The corners are those of the last frame run, at the resting pose. Together with the
        // check before, this brackets the resting height to within 0.03 either side of the floor.
        for (const Vec4& p : corners) restLowest = std::min(restLowest, p.y - p.w);
        EXPECT_LT(restLowest, 0.03f) << c.Name;
        EXPECT_NEAR(piece.GetTransform().Position().x, 0, 1.5f) << c.Name;
        // Sleeping, it stays put.
        Vec3 rest = piece.GetTransform().Position();
        Frames(10);
        EXPECT_EQ(piece.GetTransform().Position(), rest) << c.Name;
        scene.DestroyImmediate(floor);
        scene.DestroyImmediate(piece);
    }
}

TEST_F(PhysicsTest, PieceRestsOnAnOpenMeshSurfaceWhateverItsWinding) {
    for (bool flipped : {false, true}) {
        auto ground = std::make_shared<Mesh>();
        ground->Positions = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        // The first order read is used when flipped is set. Its triangles face up and the other
        // order's face down, and the box dropped from above has to be stopped by both, coming to
        // rest with its centre half its size, 0.25, above the surface.
        ground->SubMeshes = {flipped ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3}};
        GameObject& track = Object("Track");
        track.AddComponent<MeshCollider>().SetMesh(ground);
        GameObject& piece = Object("Piece", {0.3f, 2, 0.2f});
        Box(piece, Vec3(0.5f));
        auto& body = piece.AddComponent<RigidBody>();
        Frames(90);
        EXPECT_TRUE(body.IsSleeping()) << flipped;
        EXPECT_NEAR(piece.GetTransform().Position().y, 0.25f, 0.03f) << flipped;
        scene.DestroyImmediate(track);
        scene.DestroyImmediate(piece);
    }
}

TEST_F(PhysicsTest, CutOffGemPiecesSettleOnARollingTrackWithoutSinking) {
    // A stretch of track of 3,200 triangles, rolling gently as a level's floor does.
    auto ground = std::make_shared<Mesh>();
    constexpr int c_nx = 20, c_nz = 80;
    auto height = [](float x, float z) { return 0.4f * std::sin(x * 0.35f) * std::cos(z * 0.25f); };
    for (int z = 0; z <= c_nz; ++z)
        for (int x = 0; x <= c_nx; ++x) {
            // Vertices half a unit apart, running from -5 to 5 along x and from -20 to 20 along z.
            float fx = static_cast<float>(x) * 0.5f - 5, fz = static_cast<float>(z) * 0.5f - 20;
            ground->Positions.emplace_back(fx, height(fx, fz), fz);
        }
    std::vector<uint32_t> indices;
    // Rows run along x and hold c_nx + 1 = 21 vertices, one more than the number of cells. The
    // vertex at x = 2, z = 1 is therefore number 23; using c_nx as the row length would shear the
    // whole surface.
    auto at = [](int x, int z) { return static_cast<uint32_t>(z * (c_nx + 1) + x); };
    for (int z = 0; z < c_nz; ++z)
        for (int x = 0; x < c_nx; ++x)
            indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
    ground->SubMeshes = {indices};
    GameObject& track = Object("Track");
    // On a layer of its own, so that the ray measuring the ground can be masked to it. Without the
    // mask the ray from above would hit the piece itself first, and the depth would be measured
    // from the wrong surface.
    track.Layer = 8;
    track.AddComponent<MeshCollider>().SetMesh(ground);
    auto surfaceBelow = [&](const Vec3& p) {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({p.x, 10, p.z}, {0, -1, 0}, hit, 20, 1u << 8));
        return hit.Point.y;
    };

    struct Case {
        GemCut Cut;
        Vec3 Start;
        Vec3 Euler;
        Vec3 Push;  // the cutter's push: 200 units of force for one step on a unit mass
    };
    const std::vector<Case> cases = {
        {GemCut::Octa, {0, 1.5f, 0}, {20, 0, 35}, {200, 0, 0}},
        {GemCut::Pear, {1, 2, -6}, {-60, 15, 10}, {-140, 0, 140}},
        {GemCut::Marquise, {-2, 1.2f, 8}, {0, 80, 90}, {0, 0, -200}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Mesh> hull = Shapes::Gem(c.Cut);
        GameObject& piece = Object("Piece", c.Start);
        piece.GetTransform().SetEulerAngles(c.Euler);
        auto& collider = piece.AddComponent<MeshCollider>();
        collider.SetMesh(hull);
        collider.Convex = true;
        auto& body = piece.AddComponent<RigidBody>();
        // Acts during the first step only: 200 units of force on a unit mass for 1/30 s give a
        // speed of 6.67. From there on the piece moves by gravity and contact alone.
        body.AddForce(c.Push);
        float deepest = 0;
        int frames = 0;
        std::vector<Vec4> corners;
        // Faceted gems roll a while on a rolling floor; ten seconds is plenty.
        for (; frames < 300 && !body.IsSleeping(); ++frames) {
            Frames(1);
            corners.clear();
            collider.ContactFeaturesAt(piece.GetTransform().LocalToWorld(), corners);
            // Depth is taken from the ground straight below each corner, since the surface rises
            // and falls by up to 0.4 and no fixed height would do. Starting from 0 and keeping the
            // minimum, it stays 0 for a piece that never sinks in.
            for (const Vec4& p : corners) deepest = std::min(deepest, Vec3(p).y - surfaceBelow(Vec3(p)));
        }
        EXPECT_TRUE(body.IsSleeping()) << static_cast<int>(c.Cut) << " still moving at " << glm::length(body.Velocity);
        EXPECT_GT(deepest, -0.03f) << static_cast<int>(c.Cut);
        Vec3 p = piece.GetTransform().Position();
        EXPECT_GT(p.y, surfaceBelow(p) - 0.05f) << static_cast<int>(c.Cut);
        scene.DestroyImmediate(piece);
    }
}

TEST_F(PhysicsTest, ForceModesAndKinematicSwitch) {
    GameObject& o = Object("Piece", {0, 10, 0});
    Box(o, Vec3(1));
    auto& body = o.AddComponent<RigidBody>();
    body.UseGravity = false;
    body.Mass = 2;
    // The velocity gained is 6 / 2 / 30 = 0.1. The second frame must leave it there, which shows
    // that a force is used up by one step and has to be added again each step to keep pushing.
    body.AddForce({6, 0, 0}, ForceMode::Force);  // one step only: 6 N / 2 kg over 1/30 s
    Frames(1);
    EXPECT_NEAR(body.Velocity.x, 3.0f * c_step, 1e-5f);
    Frames(1);
    EXPECT_NEAR(body.Velocity.x, 3.0f * c_step, 1e-5f);
    // Impulses and velocity changes show in the velocity at once, with no step in between. The
    // impulse is divided by the mass, 4 / 2 = 2, while the velocity change ignores it and adds its
    // full 1.
    body.AddForce({0, 4, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body.Velocity.y, 2.0f, 1e-6f);
    body.AddForce({0, 0, 1}, ForceMode::VelocityChange);
    EXPECT_NEAR(body.Velocity.z, 1.0f, 1e-6f);

    // A kinematic body keeps still under gravity until it is switched to simulated.
    GameObject& k = Object("Kinematic", {5, 10, 0});
    Box(k, Vec3(1));
    auto& kb = k.AddComponent<RigidBody>();
    kb.IsKinematic = true;
    Frames(10);
    EXPECT_EQ(k.GetTransform().Position(), Vec3(5, 10, 0));
    kb.IsKinematic = false;
    Frames(10);
    EXPECT_LT(k.GetTransform().Position().y, 9.5f);
}

// ---- queries ----------------------------------------------------------------------------

TEST_F(PhysicsTest, RayOnARotatedScaledMeshReportsTriangleAndSecondUvSet) {
    GameObject& wall = Object("Wall", {2, 0, 10});
    wall.GetTransform().SetEulerAngles({0, 90, 0});  // the quad's +X now runs along world -Z
    wall.GetTransform().SetLocalScale({4, 2, 1});
    wall.AddComponent<MeshCollider>().SetMesh(Quad());
    // Local (u, v) on the quad maps to world (2, 2v, 10 - 4u); aim at local (0.75, 0.25)
    // in triangle 0 and (0.25, 0.75) in triangle 1.
    struct Case {
        Vec2 Local;
        int Triangle;
    };
    for (const Case& c : {Case{{0.75f, 0.25f}, 0}, Case{{0.25f, 0.75f}, 1}}) {
        // Local (0.75, 0.25) becomes (2, 0.5, 7) in the world, and the ray starts 5 units short of
        // it at x = -3. The distance of 5 is in world units, so the wall's scale must not leak
        // into it.
        Vec3 target(2, 2 * c.Local.y, 10 - 4 * c.Local.x);
        Vec3 origin = target - Vec3(5, 0, 0);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(origin, {1, 0, 0}, hit));
        EXPECT_EQ(hit.TriangleIndex, c.Triangle);
        EXPECT_NEAR(hit.Distance, 5, 1e-4f);
        EXPECT_NEAR(glm::length(hit.Point - target), 0, 1e-4f);
        // The quad's own normal, local +Z, points along world +X after the turn, the way the ray
        // travels. The hit reports -X, so the normal is turned towards the side the ray came from.
        EXPECT_NEAR(glm::length(hit.Normal - Vec3(-1, 0, 0)), 0, 1e-4f);
        EXPECT_NEAR(hit.TextureCoord.x, c.Local.x, 1e-4f);
        EXPECT_NEAR(hit.TextureCoord2.x, 0.5f + 0.5f * c.Local.x, 1e-4f);
        EXPECT_NEAR(hit.TextureCoord2.y, 0.5f + 0.5f * c.Local.y, 1e-4f);
        EXPECT_EQ(hit.Collider, wall.GetComponent<MeshCollider>());
        EXPECT_EQ(hit.Transform(), &wall.GetTransform());
    }
    RaycastHit miss;
    EXPECT_FALSE(Physics::Raycast({-3, 2.5f, 8}, {1, 0, 0}, miss));   // above the scaled quad
    EXPECT_FALSE(Physics::Raycast({-3, 1, 8}, {1, 0, 0}, miss, 4.9f));  // too short
}

TEST_F(PhysicsTest, RaysTakeTheClosestHitAndMasksAndTriggersExcludeColliders) {
    // The objects stand along +z in the order Ignored, Zone, Near, Ball, Pill. Each row rules out
    // some of the closer ones by layer or trigger flag, so the name of the hit tells exactly which
    // filter was applied.
    GameObject& nearWall = Object("Near", {0, 0, 3});
    nearWall.Layer = 5;
    Box(nearWall, {4, 4, 0.2f});
    GameObject& zone = Object("Zone", {0, 0, 2});
    Box(zone, {4, 4, 0.2f}, true);
    GameObject& ignored = Object("Ignored", {0, 0, 1});
    ignored.Layer = Physics::c_ignoreRaycastLayer;
    Box(ignored, {4, 4, 0.2f});
    GameObject& ball = Object("Ball", {0, 0, 6});
    ball.AddComponent<SphereCollider>().Radius = 1;
    ball.AddComponent<RigidBody>().IsKinematic = true;
    GameObject& pill = Object("Pill", {0, 0, 9});
    pill.AddComponent<CapsuleCollider>().Direction = 0;

    // Distance is the z of the expected front face, while the rays start at z = -1, which is why 1
    // is added in the comparison. The zone at z = 2 with thickness 0.2 has its face at 1.9 and is
    // hit at 2.9.
    struct Case {
        const char* Name;
        uint32_t Mask;
        TriggerQuery Triggers;
        bool GlobalTriggers;
        const char* Expected;
        float Distance;
    };
    const std::vector<Case> cases = {
        {"default mask skips the ignore layer, hits the trigger", Physics::c_defaultRaycastLayers, TriggerQuery::UseGlobal, true, "Zone", 1.9f},
        {"every layer", Physics::c_allLayers, TriggerQuery::UseGlobal, true, "Ignored", 0.9f},
        {"triggers off globally", Physics::c_defaultRaycastLayers, TriggerQuery::UseGlobal, false, "Near", 2.9f},
        {"triggers off for the call", Physics::c_defaultRaycastLayers, TriggerQuery::Ignore, true, "Near", 2.9f},
        {"only layer 0 without triggers", 1u, TriggerQuery::Ignore, true, "Ball", 5},
    };
    for (const Case& c : cases) {
        Physics::Settings().QueriesHitTriggers = c.GlobalTriggers;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, -1}, {0, 0, 1}, hit, Physics::c_infinity, c.Mask, c.Triggers)) << c.Name;
        EXPECT_EQ(hit.Collider->Owner().Name, c.Expected) << c.Name;
        EXPECT_NEAR(hit.Distance, c.Distance + 1, 1e-4f) << c.Name;
    }
    // Puts the shared setting back before the queries that follow. With the ball gone, the ray
    // reaches the capsule behind it, which lies along x, so its side is met at 9 - 0.5 = 8.5, or
    // 9.5 from the start.
    Physics::Settings().QueriesHitTriggers = true;
    scene.DestroyImmediate(ball);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -1}, {0, 0, 1}, hit, Physics::c_infinity, 1u, TriggerQuery::Ignore));
    EXPECT_EQ(hit.Collider->Owner().Name, "Pill");
    EXPECT_NEAR(hit.Distance, 9.5f, 1e-4f);
    EXPECT_NEAR(hit.Normal.z, -1, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, -1}, {0, 0, 1}, hit, Physics::c_infinity, 1u << 7));
}

TEST_F(PhysicsTest, OverlapSphereFindsVolumesItTouchesOnMaskedLayers) {
    GameObject& a = Object("A", {0, 0, 0});
    a.Layer = 3;
    Box(a, Vec3(1));
    GameObject& b = Object("B", {0.8f, 0.8f, 0});  // its bounds reach the sphere, its corner does not
    b.Layer = 3;
    // Turned by 45 degrees, the box has bounds starting at 0.8 - 0.35 = 0.45, inside the sphere's
    // radius of 0.5. Its nearest real point is about 0.54 from the sphere's centre, so only an
    // exact test leaves it out.
    Box(b, Vec3(0.5f)).GetTransform().SetEulerAngles({0, 0, 45});
    GameObject& c = Object("C", {0, 0.9f, 0});
    c.Layer = 4;
    Box(c, Vec3(0.5f));
    GameObject& d = Object("D", {-0.6f, 0.5f, 0});
    d.Layer = 3;
    Box(d, Vec3(0.5f), true);
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> n;
        for (auto* f : found) n.push_back(f->Owner().Name);
        std::sort(n.begin(), n.end());
        return n;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0.5f, 0}, 0.5f, 1u << 3)), (Lines{"A", "D"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0.5f, 0}, 0.5f, 1u << 3, TriggerQuery::Ignore)), (Lines{"A"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0.5f, 0}, 0.5f, (1u << 3) | (1u << 4))), (Lines{"A", "C", "D"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 0.5f).empty());
    // Objects moved since the last step are found where they are now.
    a.GetTransform().SetPosition({0, 5, 0});
    // No frame was run since the move, so the query has to pick up the new transform itself
    // instead of using the places known from the last step.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 5, 0}, 0.5f)), (Lines{"A"}));
}

// ---- what the step keeps between steps ------------------------------------------------

TEST_F(PhysicsTest, TheOngoingContactsAreThePairsThatOverlapAtTheEndOfEachStep) {
    // Runners of several shapes and speeds cross a field of triggers, some of which
    // are moved and widened by gameplay on the way (far enough to leave their place
    // in the tree). After every step, the contacts entered and not yet left must be
    // exactly the runner and gate pairs whose volumes overlap, tested pair by pair.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> at(-8, 8), size(0.2f, 2);
    std::vector<GameObject*> gates, runners;
    for (int i = 0; i < 120; ++i) {
        GameObject& g = Object("G" + std::to_string(i), {at(random), 0, at(random) * 4});
        Box(g, {size(random), size(random), size(random)}, true);
        Log(g, g.Name);
        gates.push_back(&g);
    }
    for (int i = 0; i < 4; ++i) {
        GameObject& r = Object("R" + std::to_string(i), {-6.0f + 4.0f * static_cast<float>(i), 0, -40});
        if (i % 2) r.AddComponent<SphereCollider>().Radius = 0.3f;
        else r.AddComponent<BoxCollider>();
        r.AddComponent<RigidBody>().IsKinematic = true;
        // The runners move at 10, 25, 40 and 55 units a second, from 0.33 to 1.83 units a step.
        // The slow ones stay in a gate for several steps, while the fast ones can pass a thin gate
        // within one.
        r.AddComponent<Mover>().Velocity = {0.5f * static_cast<float>(i), 0, 10.0f + 15.0f * static_cast<float>(i)};
        runners.push_back(&r);
    }
    std::set<std::string> ongoing;
    size_t enters = 0;
    for (int frame = 0; frame < 150; ++frame) {
        if (frame % 10 == 0) {
            GameObject& g = *gates[static_cast<size_t>(frame / 10)];
            g.GetTransform().SetPosition({0, 0, static_cast<float>(frame) * 0.3f - 20});
            g.GetComponent<BoxCollider>()->Size = {6, 2, 0.3f};  // a wide gate across every lane
        }
        // The step of this frame comes before the runners' own moves in it.
        std::set<std::string> overlapping;
        for (GameObject* g : gates)
            for (GameObject* r : runners) {
                const Collider& a = *g->GetComponent<Collider>();
                const Collider& b = *r->GetComponent<Collider>();
                if (Collider::Overlap(a, g->GetTransform().LocalToWorld(), b, r->GetTransform().LocalToWorld()))
                    overlapping.insert(g->Name + "/" + r->Name);
            }
        Frames(1);
        for (const std::string& line : Take()) {
            // A gate's own lines: "G<i>:Enter:R<j>" and "G<i>:Exit:R<j>".
            auto colon = line.find(':');
            bool enter = line.compare(colon + 1, 5, "Enter") == 0;
            std::string pair = line.substr(0, colon) + "/" + line.substr(line.rfind(':') + 1);
            if (pair[0] != 'G') continue;
            if (enter) {
                ++enters;
                ongoing.insert(pair);
            } else {
                // Lines are applied in the order reported. A runner that crosses a gate within one
                // step adds the pair and takes it out again, which matches the overlap test, as
                // that finds nothing at the end of the step.
                ongoing.erase(pair);
            }
        }
        ASSERT_EQ(ongoing, overlapping) << "frame " << frame;
    }
    // Makes sure that the runners did meet gates; with no contacts at all, both sets would be
    // empty in every frame and the comparison would pass.
    EXPECT_GT(enters, 20u);
}

// No frames are run between most of the edits and the rays, so each query has to notice a changed
// field by itself. At size 1 the wall reaches only x = 0.5 and the ray at x = 3 misses; at width 8
// it reaches 4 and is hit at 5 - 0.5 = 4.5.
TEST_F(PhysicsTest, ShapesEditedInPlaceAreSeenWithoutTheObjectMoving) {
    GameObject& wall = Object("Wall", {0, 0, 5});
    auto& box = Box(wall, {1, 1, 1});
    GameObject& track = Object("Track", {0, -1, 0});
    auto& mesh = track.AddComponent<MeshCollider>();
    mesh.SetMesh(Quad());
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
    box.Size = {8, 1, 1};  // wider, in place
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-4f);
    box.Center = {0, 0, 1};
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.Distance, 5.5f, 1e-4f);

    // The quad spans x, y in 0..1 at z = 0, one unit down.
    ASSERT_TRUE(Physics::Raycast({0.5f, -0.8f, -2}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.Collider, &mesh);
    // A collider without a mesh is a valid state: rays and spheres find nothing, and the steps run
    // further down must get through with it in place. The wall cannot answer for it, as it ends at
    // y = -0.5 and the ray passes at -0.8.
    mesh.SetMesh(nullptr);  // a gem whose last hull was taken away
    EXPECT_FALSE(Physics::Raycast({0.5f, -0.8f, -2}, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::OverlapSphere({0.5f, -0.8f, 0}, 0.2f).empty());
    Frames(2);
    // The same mesh object edited in place and set again.
    auto edited = Quad();
    mesh.SetMesh(edited);
    EXPECT_TRUE(Physics::Raycast({0.5f, -0.8f, -2}, {0, 0, 1}, hit));
    for (Vec3& p : edited->Positions) p += Vec3(10, 0, 0);
    // The pointer is the one the collider already holds, so setting it must count as a change even
    // when it compares equal. Skipping equal pointers would leave the mesh to be found at its old
    // place.
    mesh.SetMesh(edited);
    EXPECT_FALSE(Physics::Raycast({0.5f, -0.8f, -2}, {0, 0, 1}, hit));
    ASSERT_TRUE(Physics::Raycast({10.5f, -0.8f, -2}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.Collider, &mesh);
}

/// A box that counts how often physics works out its bounds.
class CountedBox : public BoxCollider {
public:
    Aabb BoundsAt(const Mat4& toWorld) const override {
        ++Computed;
        return BoxCollider::BoundsAt(toWorld);
    }
    // Mutable because the bounds function is const. Tests compare two readings instead of fixed
    // values, so the number of times a step asks for the bounds does not matter to them.
    mutable int Computed = 0;
};

TEST_F(PhysicsTest, RaysOnAnUnchangedWorldKeepTheBoundsAndSeeEveryChangeBetweenThem) {
    GameObject& rig = Object("Rig", {0, 0, 0});
    GameObject& wall = scene.CreateObject("Wall", &rig);
    wall.GetTransform().SetLocalPosition({0, 0, 5});
    auto& box = wall.AddComponent<CountedBox>();
    box.Size = {2, 2, 1};
    GameObject& other = Object("Other", {20, 0, 0});
    auto& counted = other.AddComponent<CountedBox>();
    // Stands behind the wall on the ray's line as a backstop, its front at 30 - 0.5 = 29.5. When a
    // change takes the wall out of the way, the expected result is this distance and not a miss,
    // which shows that the ray went on.
    GameObject& runner = Object("Runner", {0, 0, 30});
    Box(runner, {2, 2, 1});
    runner.AddComponent<RigidBody>().IsKinematic = true;
    Frames(1);

    auto distance = [](Vec3 origin = {0, 0, 0}) {
        RaycastHit hit;
        return Physics::Raycast(origin, {0, 0, 1}, hit) ? hit.Distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 4.5f, 1e-4f);
    int before = box.Computed + counted.Computed;
    EXPECT_NEAR(distance(), 4.5f, 1e-4f);
    EXPECT_EQ(box.Computed + counted.Computed, before) << "nothing moved, yet bounds were made again";

    // Each change happens between two rays of one frame and must be seen by the second.
    struct Case {
        const char* Name;
        std::function<void()> Change;
        float Expected;  ///< distance along +z from the origin; -1 for no hit
    };
    // The rows build on one another and cannot be reordered. With the wall at local z = 8, moving
    // the rig to -2 puts the front at 8 - 2 - 0.5 = 5.5, and turning the rig puts the wall behind
    // the origin. Later, size 3 and centre -1 give 8 - 1 - 1.5 = 5.5, and moving to 10 gives 7.5.
    const std::vector<Case> cases = {
        {"the collider's object moved", [&] { wall.GetTransform().SetLocalPosition({0, 0, 8}); }, 7.5f},
        {"a parent moved", [&] { rig.GetTransform().SetPosition({0, 0, -2}); }, 5.5f},
        {"a parent turned", [&] { rig.GetTransform().SetEulerAngles({0, 180, 0}); }, 29.5f},
        {"the parent turned back", [&] { rig.GetTransform().SetRotation(c_identity); }, 5.5f},
        {"moved to a new parent", [&] { wall.SetParent(&other, false); }, 29.5f},
        {"back to the first parent, kept in place", [&] { wall.SetParent(&rig); }, 29.5f},
        {"put back in front", [&] {
             rig.GetTransform().SetPosition({0, 0, 0});
             wall.GetTransform().SetLocalPosition({0, 0, 8});
         }, 7.5f},
        {"the collider switched off", [&] { box.SetEnabled(false); }, 29.5f},
        {"the collider switched on", [&] { box.SetEnabled(true); }, 7.5f},
        {"the object made inactive", [&] { wall.SetActive(false); }, 29.5f},
        {"the object made active", [&] { wall.SetActive(true); }, 7.5f},
        {"the collider reshaped", [&] { box.Size = {2, 2, 3}; }, 6.5f},
        {"the collider's centre moved", [&] { box.Center = {0, 0, -1}; }, 5.5f},
        {"a body put on the collider, then moved", [&] {
             wall.AddComponent<RigidBody>().IsKinematic = true;
             wall.GetTransform().SetLocalPosition({0, 0, 10});
         }, 7.5f},
        {"the body taken off again", [&] { scene.DestroyImmediate(*wall.GetComponent<RigidBody>()); }, 7.5f},
        {"a kinematic body moved by gameplay", [&] {
             wall.SetActive(false);
             runner.GetTransform().SetPosition({0, 0, 12});
         }, 11.5f},
    };
    for (const Case& c : cases) {
        Frames(1);
        // This ray's result is dropped on purpose: it brings the stored bounds up to date for the
        // frame. The ray after the change then has to notice that they are out of date, which it
        // would not be asked to do if it were the frame's first.
        distance();
        c.Change();
        EXPECT_NEAR(distance(), c.Expected, 1e-4f) << c.Name;
    }
    // A ray of the next frame after a move elsewhere makes only the moved bounds again.
    wall.SetActive(true);
    Frames(1);
    distance();
    int others = counted.Computed;
    wall.GetTransform().SetLocalPosition({0, 0, 3});
    // The wall still has size 3 and centre -1 from the rows above, so at local z = 3 its front is
    // at 3 - 1 - 1.5 = 0.5. The untouched box must not have its bounds worked out again for this.
    EXPECT_NEAR(distance(), 0.5f, 1e-4f);
    EXPECT_EQ(counted.Computed, others);
    // Spheres see the same changes.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.5f).size(), 1u);
    wall.GetTransform().SetLocalPosition({0, 0, 40});
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 0.5f).empty());
}

TEST_F(PhysicsTest, ARayStartingInsideAVolumePassesThroughIt) {
    // As a laser standing inside its gate's trigger must still find the floor.
    GameObject& floor = Object("Floor", {0, -5, 0});
    Box(floor, {20, 1, 20});
    auto octahedron = Octahedron(1);
    struct Case {
        const char* Name;
        std::function<void(GameObject&)> Make;
    };
    const std::vector<Case> cases = {
        {"trigger box", [&](GameObject& o) { Box(o, Vec3(2), true); }},
        {"solid box", [&](GameObject& o) { Box(o, Vec3(2)); }},
        {"sphere", [&](GameObject& o) { o.AddComponent<SphereCollider>().Radius = 1; }},
        {"capsule", [&](GameObject& o) { o.AddComponent<CapsuleCollider>(); }},
        {"convex mesh", [&](GameObject& o) {
             auto& m = o.AddComponent<MeshCollider>();
             m.SetMesh(octahedron);
             m.Convex = true;
         }},
    };
    for (const Case& c : cases) {
        GameObject& volume = Object("Volume");
        c.Make(volume);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0.2f, 0}, {0, -1, 0}, hit)) << c.Name;
        EXPECT_EQ(hit.Collider->Owner().Name, "Floor") << c.Name;
        // From y = 0.2 down to the floor's top at -4.5. The ray continues with its distance
        // counted from the true start, not from where it leaves the volume.
        EXPECT_NEAR(hit.Distance, 4.7f, 1e-4f) << c.Name;
        // From outside, the same volume stops the ray.
        ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit)) << c.Name;
        EXPECT_EQ(hit.Collider->Owner().Name, "Volume") << c.Name;
        scene.DestroyImmediate(volume);
    }
    // A concave mesh is a surface, not a volume: from inside, its far side is hit.
    GameObject& shell = Object("Shell");
    shell.AddComponent<MeshCollider>().SetMesh(octahedron);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.2f, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.Collider->Owner().Name, "Shell");
    // The lower tip of the shell is at y = -1, so 0.2 + 1 = 1.2. Of the closed shapes tried here,
    // this is the one that stops a ray from within.
    EXPECT_NEAR(hit.Distance, 1.2f, 1e-4f);
}

// A sleeping body is not simulated, so a change to its support has to wake it, or it would hang in
// the air. The first row checks the other side: with nothing changed it stays asleep and its
// height stays exactly the same.
TEST_F(PhysicsTest, ASleepingPieceWakesWhenWhatItRestsOnChanges) {
    struct Case {
        const char* Name;
        std::function<void(GameObject& platform, GameObject& piece)> Change;
        bool Falls;
    };
    const std::vector<Case> cases = {
        {"nothing changes", [](GameObject&, GameObject&) {}, false},
        {"platform slides away", [](GameObject& p, GameObject&) { p.GetTransform().Translate({5, 0, 0}); }, true},
        {"platform destroyed", [](GameObject& p, GameObject&) { p.GetScene()->DestroyImmediate(p); }, true},
        {"platform switched off", [](GameObject& p, GameObject&) { p.SetActive(false); }, true},
        {"platform shrunk", [](GameObject& p, GameObject&) { p.GetComponent<BoxCollider>()->Size = {0.1f, 1, 0.1f}; }, true},
        {"piece lifted by gameplay", [](GameObject&, GameObject& piece) { piece.GetTransform().Translate({0, 2, 0}); }, true},
    };
    for (const Case& c : cases) {
        // A kinematic platform, as the gem or a press's head can be.
        GameObject& platform = Object("Platform", {0, -0.5f, 0});
        Box(platform, {2, 1, 2});
        platform.AddComponent<RigidBody>().IsKinematic = true;
        GameObject& piece = Object("Piece", {0, 0.5f, 0});
        Box(piece, Vec3(0.5f));
        auto& body = piece.AddComponent<RigidBody>();
        for (int i = 0; i < 90 && !body.IsSleeping(); ++i) Frames(1);
        ASSERT_TRUE(body.IsSleeping()) << c.Name;
        float restY = piece.GetTransform().Position().y;
        c.Change(platform, piece);
        // Read after the change, because the last row lifts the piece by 2 units. Measured from
        // the resting height, that piece could fall for half a second and still seem not to have
        // dropped.
        float startY = piece.GetTransform().Position().y;
        Frames(15);
        if (c.Falls) {
            EXPECT_LT(piece.GetTransform().Position().y, startY - 0.5f) << c.Name;
        } else {
            EXPECT_TRUE(body.IsSleeping()) << c.Name;
            EXPECT_EQ(piece.GetTransform().Position().y, restY) << c.Name;
        }
        // In the row that destroys the platform this reference no longer names a live object, so
        // it may not be touched before the lookup by name has shown that the platform is still
        // there.
        if (scene.Find("Platform")) scene.DestroyImmediate(platform);
        scene.DestroyImmediate(piece);
    }
}

// Whatever is added while a body is kinematic is dropped, not stored. If the force of 300 were
// kept until the switch, the body would start moving on its first simulated step; with gravity
// off, exact zeros show that nothing carried over.
TEST_F(PhysicsTest, AKinematicBodyKeepsNoForceForLater) {
    GameObject& o = Object("Piece", {0, 10, 0});
    Box(o, Vec3(1));
    auto& body = o.AddComponent<RigidBody>();
    body.IsKinematic = true;
    body.UseGravity = false;
    body.AddForce({300, 0, 0});
    body.AddForce({0, 0, 5}, ForceMode::Impulse);
    body.AddTorque({0, 40, 0});
    Frames(3);
    body.IsKinematic = false;  // as the press breaks a piece loose
    Frames(3);
    EXPECT_EQ(body.Velocity, Vec3(0));
    EXPECT_EQ(body.AngularVelocity, Vec3(0));
    EXPECT_EQ(o.GetTransform().Position(), Vec3(0, 10, 0));
}

}  // namespace
