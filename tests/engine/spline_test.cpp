/*
 * Checks a path built from control points, and the components that ride on it, against positions,
 * frames and distances worked out by hand. Small builders make the point lists, which become track
 * objects in the fixture's scene. Percents run from 0 to 1 along the path, and the tests turn them
 * into distances to compare with speed times time. Path tests query the spline directly, while
 * follower and positioner tests set the fields first, then step frames and read the owner's pose.
 * The last test builds such objects from a JSON document and checks that a copy uses its own
 * track.
 */
#include <cmath>
#include <numbers>

#include "SceneFixture.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePositioner.h"
#include "engine/spline/SplineTypes.h"
#include "engine/template/AssetDatabase.h"

namespace EngineTest {
namespace {

using Engine::Spline;
using Engine::SplineFollower;
using Engine::SplinePositioner;
using Engine::SplineSample;
using Engine::Vec2;
using Points = std::vector<Vec3>;

constexpr double c_pi = std::numbers::pi;
// One step is a sixtieth of a second, so 60 steps make one second. The tests that call Frames
// count on the same pace: at speed 6, 30 frames must cover 3 units.
constexpr float c_dt = 1.0f / 60.0f;

/// A circular arc from the origin heading +Z and bending right, towards +X.
Points Arc(float radius, float degrees, int count) {
    Points p;
    for (int i = 0; i < count; ++i) {
        // The first point sits at angle 0 and the last at the full angle, so count points leave
        // count - 1 gaps. That divisor means count must be at least 2. Arc(10, 90, 6) puts its
        // points 18 degrees apart.
        float a = degrees * Engine::c_degToRad * static_cast<float>(i) / static_cast<float>(count - 1);
        // Angle 0 gives the origin and the centre lies at (radius, 0, 0). With radius 10, 90
        // degrees gives (10, 0, 10), where the path heads along +X.
        p.emplace_back(radius - radius * std::cos(a), 0.0f, radius * std::sin(a));
    }
    return p;
}

// Makes the points of a full circle without repeating the first one. Stopping one gap short of 360
// degrees leaves the last gap for the spline to close: Circle(10, 12) is an arc of 330 degrees
// with points 30 degrees apart.
Points Circle(float radius, int count) {
    Points p = Arc(radius, 360.0f * static_cast<float>(count - 1) / static_cast<float>(count), count);
    return p;
}

/// A track that weaves left and right while it climbs a fifth of its length.
Points ClimbingS() {
    Points p;
    for (int i = 0; i <= 10; ++i) {
        float z = 10.0f * static_cast<float>(i);
        // Over z from 0 to 100 the sine makes one full wave, so x swings to about 8 and back to
        // about -8. At z = 30 the point is roughly (7.6, 6, 30).
        p.emplace_back(8.0f * std::sin(z / 100.0f * 2.0f * static_cast<float>(c_pi)), 0.2f * z, z);
    }
    return p;
}

/// A run-up, a full vertical loop drifting sideways so it does not meet itself, and a run-out.
Points Loop() {
    // The run-up is level and straight along +Z, and it stops at z = -10 because the first loop
    // point is the origin. Adding the origin here too would repeat a point.
    Points p{{0, 0, -20}, {0, 0, -10}};
    for (int i = 0; i <= 16; ++i) {
        float a = 2.0f * static_cast<float>(c_pi) * static_cast<float>(i) / 16.0f;
        // The angle drives all three axes: x drifts by half the angle, while y and z trace a
        // circle of radius 10 around y = 10. Halfway, at i = 8, the point is about (1.57, 20, 0),
        // the top of the loop, and the end is about (3.14, 0, 0), where the run-out takes over.
        p.emplace_back(0.5f * a, 10.0f - 10.0f * std::cos(a), 10.0f * std::sin(a));
    }
    p.emplace_back(3.14f, 0.0f, 10.0f);
    p.emplace_back(3.14f, 0.0f, 20.0f);
    return p;
}

// Compares by straight-line distance, so the tolerance bounds the whole error and not one axis at
// a time. The comparison is strict, and a NaN coordinate fails it, because NaN is never less than
// the tolerance.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

class SplineTest : public SceneTest {
protected:
    // The document test names component types as text, so the types are registered before a test
    // body runs. The fixture is constructed anew for each test, which repeats this call when
    // several tests share a process.
    SplineTest() { Engine::RegisterSplineTypes(); }

    // Returns a reference to a component that belongs to a new scene object, so it is valid only
    // while that object lives. Tests that call this in a loop gather several tracks in the same
    // scene. Taking the points by value lets a caller pass a const list and still compare against
    // it afterwards.
    Spline& MakeSpline(Points points, bool closed = false) {
        auto& spline = scene.CreateObject("Track").AddComponent<Spline>();
        spline.SetPoints(std::move(points));
        spline.SetClosed(closed);
        return spline;
    }
    // The fields are filled in after the component has been added, so StartPercent must take
    // effect no earlier than that. The speed 0 case below depends on it: a start of 0.1 on a
    // 100-unit track has to show up as z = 10.
    SplineFollower& MakeFollower(Spline& spline, float speed, Vec2 offset = {0, 0}, double start = 0) {
        auto& follower = scene.CreateObject("Runner").AddComponent<SplineFollower>();
        follower.Spline = &spline;
        follower.FollowSpeed = speed;
        follower.MotionOffset = offset;
        follower.StartPercent = start;
        return follower;
    }
};

// ---- the path -------------------------------------------------------------------

TEST_F(SplineTest, LengthIsTheArcLength) {
    struct Case {
        const char* name;
        Points points;
        bool closed;
        double expected;
        double relativeTolerance;
    };
    // Expected values come from geometry: a quarter of a radius-10 circle is 5 pi, about 15.71,
    // and a full one 20 pi, about 62.83. Straight chords between the twelve circle points add up
    // to about 62.12, 1.1 percent short, so the 0.5 percent tolerance demands a real curve.
    // Repeating the first point at the end must add nothing, since closing already returns to it.
    const Case cases[] = {
        {"straight, two points", {{0, 0, 0}, {0, 0, 50}}, false, 50, 1e-5},
        {"straight, uneven points", {{0, 0, 0}, {0, 0, 5}, {0, 0, 50}, {0, 0, 51}}, false, 51, 1e-5},
        {"a repeated point counts once", {{0, 0, 0}, {0, 0, 0}, {0, 0, 20}, {0, 0, 20}}, false, 20, 1e-5},
        {"quarter circle", Arc(10, 90, 6), false, 5 * c_pi, 0.005},
        {"closed circle", Circle(10, 12), true, 20 * c_pi, 0.005},
        {"closed with the first point repeated at the end", [] { auto p = Circle(10, 12); p.push_back(p[0]); return p; }(),
         true, 20 * c_pi, 0.005},
    };
    for (const Case& c : cases) {
        Spline& spline = MakeSpline(c.points, c.closed);
        // The tolerance scales with the expected length, so a 50-unit line at 1e-5 may be off by
        // 0.0005 and the full circle at 0.005 by about 0.31.
        EXPECT_NEAR(spline.Length(), c.expected, c.expected * c.relativeTolerance) << c.name;
    }
}

TEST_F(SplineTest, WithoutTwoDistinctPointsThereIsNoLengthAndTheSampleStaysPut) {
    struct Case {
        const char* name;
        Points points;
        Vec3 expected;
    };
    // Points are relative to the owner, which is moved to (4, 0, 0) below, so the single point (1,
    // 2, 3) must be reported at (5, 2, 3). With no points at all, the owner's position stands in.
    const Case cases[] = {{"no points: the owner's position", {}, {4, 0, 0}},
                          {"one point", {{1, 2, 3}}, {5, 2, 3}},
                          {"one point twice", {{1, 2, 3}, {1, 2, 3}}, {5, 2, 3}}};
    for (const Case& c : cases) {
        Spline& spline = MakeSpline(c.points);
        spline.GetTransform().SetPosition({4, 0, 0});
        // The length and the two percents are compared exactly: on a path of zero length, Project
        // answers 0 and Travel hands back its starting percent, however far it is told to go. A
        // division by the length would turn these into NaN or infinity.
        EXPECT_EQ(spline.Length(), 0) << c.name;
        for (double percent : {0.0, 0.5, 1.0}) ExpectNear(spline.Evaluate(percent).Position, c.expected, 1e-5f, c.name);
        EXPECT_EQ(spline.Project({9, 9, 9}), 0) << c.name;
        EXPECT_EQ(spline.Travel(0.3, 10), 0.3) << c.name;
    }
}

TEST_F(SplineTest, PointsAreInTheOwnersSpaceAndFollowItsPose) {
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 50}});
    EXPECT_NEAR(spline.Length(), 50, 1e-3);
    // The revision is a change mark. The test asks only that it differs after the pose changes,
    // not by how much or in which direction.
    const auto before = spline.Revision();

    spline.GetTransform().SetPosition({10, 0, 0});
    spline.GetTransform().SetEulerAngles({0, 90, 0});  // now heading +X
    spline.GetTransform().SetLocalScale({2, 2, 2});
    EXPECT_NE(spline.Revision(), before);
    EXPECT_NEAR(spline.Length(), 100, 1e-3);
    // The local middle is (0, 0, 25). Scale 2 makes it 50 long, the turn points it along +X and
    // the move adds 10, which gives (60, 0, 0). Right is up crossed with forward, so it turns from
    // +X to -Z.
    const SplineSample mid = spline.Evaluate(0.5);
    ExpectNear(mid.Position, {60, 0, 0}, 1e-3f, "middle after the move");
    ExpectNear(mid.Forward, {1, 0, 0}, 1e-4f, "forward after the turn");
    ExpectNear(mid.Right, {0, 0, -1}, 1e-4f, "right after the turn");

    // Replacing the points must also refresh a length that was already asked for, and the scale of
    // 2 still applies: 10 local units measure 20.
    spline.SetPoints({{0, 0, 0}, {0, 0, 10}});
    EXPECT_NEAR(spline.Length(), 20, 1e-3);
}

TEST_F(SplineTest, EqualPercentsAreEqualDistancesApart) {
    // The last list has gaps of 1, 89 and 10 units. If percent were shared out evenly per gap, the
    // first unit would use up a third of the range and its steps would be about 0.03 long instead
    // of 1.
    for (const Points& points : {ClimbingS(), Arc(10, 90, 4), Points{{0, 0, 0}, {0, 0, 1}, {0, 0, 90}, {0, 0, 100}}}) {
        Spline& spline = MakeSpline(points);
        constexpr int steps = 100;
        const double step = spline.Length() / steps;
        for (int i = 0; i < steps; ++i) {
            const Vec3 a = spline.Evaluate(static_cast<double>(i) / steps).Position;
            const Vec3 b = spline.Evaluate(static_cast<double>(i + 1) / steps).Position;
            // This measures the chord between two samples, which on a bend is slightly shorter
            // than the path between them. The 1 percent allowance covers that.
            EXPECT_NEAR(glm::length(b - a), step, step * 0.01) << "step " << i;
        }
    }
}

TEST_F(SplineTest, PassesThroughItsPointsAndEndsAtTheFirstAndLast) {
    const Points points = ClimbingS();
    Spline& spline = MakeSpline(points);
    ExpectNear(spline.Evaluate(0).Position, points.front(), 1e-4f, "start");
    ExpectNear(spline.Evaluate(1).Position, points.back(), 1e-4f, "end");
    ExpectNear(spline.Evaluate(-3).Position, points.front(), 1e-4f, "below 0 clamps");
    ExpectNear(spline.Evaluate(7).Position, points.back(), 1e-4f, "above 1 clamps");
    // The percent of an inner control point depends on the curve's length up to it, so Project
    // looks it up first. Evaluating there has to lead back to the point, which ties the two
    // methods together.
    for (const Vec3& p : points) ExpectNear(spline.Evaluate(spline.Project(p)).Position, p, 1e-3f, "control point");
}

TEST_F(SplineTest, FrameStaysOrthonormalAndNeverFlips) {
    struct Case {
        const char* name;
        Points points;
        bool level;  ///< right stays horizontal: a climbing bend does not bank the runner
    };
    // Only the S keeps its right vector level. In the loop the frame has to turn upside down with
    // the path, so the horizontal checks are skipped there.
    const Case cases[] = {{"climbing S", ClimbingS(), true}, {"vertical loop", Loop(), false}};
    for (const Case& c : cases) {
        Spline& spline = MakeSpline(c.points);
        constexpr int steps = 1000;
        SplineSample previous = spline.Evaluate(0);
        for (int i = 1; i < steps; ++i) {
            // Sampling at 1000 steps makes neighbours very close: the loop path is about 103 units
            // long, so a step on the circle turns roughly 0.6 degrees. A dot product above 0.99
            // allows about 8 degrees, enough for smooth turning while a flip still fails.
            const SplineSample s = spline.Evaluate(static_cast<double>(i) / steps);
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s.Percent));
            EXPECT_NEAR(glm::length(s.Forward), 1, 1e-4);
            EXPECT_NEAR(glm::length(s.Up), 1, 1e-4);
            EXPECT_NEAR(glm::dot(s.Forward, s.Up), 0, 1e-4);
            ExpectNear(s.Right, glm::cross(s.Up, s.Forward), 1e-4f, "right");
            // The direction actually moved since the last sample is an independent check of
            // Forward. Normalizing needs two different positions, which holds because the path has
            // length and i advances each time.
            const Vec3 travelled = glm::normalize(s.Position - previous.Position);
            EXPECT_GT(glm::dot(travelled, s.Forward), 0.99f) << "forward points along the path";
            EXPECT_GT(glm::dot(previous.Up, s.Up), 0.99f) << "up turns smoothly";
            if (c.level) {
                EXPECT_NEAR(s.Right.y, 0, 1e-4);
                EXPECT_GT(s.Up.y, 0.9f);
            }
            // Must come last, because the movement and up checks above compare against the sample
            // before this one.
            previous = s;
        }
    }
}

TEST_F(SplineTest, UpPointsIntoTheLoopAtItsTop) {
    Spline& spline = MakeSpline(Loop());
    // Project finds the percent of the top, so the test needs no knowledge of how the length is
    // split up. The circle's centre is at y = 10, below this point, so inward is -Y, and the path
    // runs back along -Z here.
    const SplineSample top = spline.Evaluate(spline.Project({1.57f, 20, 0}));
    EXPECT_LT(top.Up.y, -0.95f);
    EXPECT_LT(top.Forward.z, -0.95f);
    ExpectNear(top.Position, {1.57f, 20, 0}, 0.2f, "top of the loop");
}

TEST_F(SplineTest, ProjectFindsTheNearestPercent) {
    Spline& spline = MakeSpline(ClimbingS());
    for (double percent : {0.05, 0.3, 0.5, 0.77, 0.95}) {
        const SplineSample s = spline.Evaluate(percent);
        EXPECT_NEAR(spline.Project(s.Position), percent, 1e-4);
        // The offset is at right angles to the path, so the nearest path point should still be the
        // one it started from. That holds because the bends have a radius of over 30 units, far
        // more than the 1.5 sideways.
        EXPECT_NEAR(spline.Project(s.Offset({1.5f, 0.5f})), percent, 1e-3) << "beside the path";
    }
    const SplineSample start = spline.Evaluate(0);
    const SplineSample end = spline.Evaluate(1);
    // Points beyond either end have their nearest path point at that end, so the answers are
    // exactly 0 and 1 and not extrapolated.
    EXPECT_EQ(spline.Project(start.Position - start.Forward * 5.0f), 0);
    EXPECT_EQ(spline.Project(end.Position + end.Forward * 5.0f), 1);
}

TEST_F(SplineTest, TravelClampsOnOpenPathsAndWrapsOnClosedOnes) {
    struct Case {
        bool closed;
        double from;
        double share;  ///< of the length
        double expected;
    };
    // Sums outside 0 to 1 stop at the end when open and lose whole laps when closed. From 0.1, a
    // share of -0.3 gives -0.2, which becomes 0.0 or 0.8, and 0.5 + 2.25 = 2.75 drops two laps to
    // 0.75.
    const Case cases[] = {{false, 0.25, 0.5, 0.75}, {false, 0.9, 0.2, 1.0},  {false, 0.1, -0.3, 0.0},
                          {true, 0.9, 0.2, 0.1},    {true, 0.1, -0.3, 0.8},  {true, 0.5, 2.25, 0.75}};
    for (const Case& c : cases) {
        Spline& spline = MakeSpline(Circle(10, 12), c.closed);
        // The same points give a longer path once closed, so the distance is taken as a share of
        // this spline's own length.
        EXPECT_NEAR(spline.Travel(c.from, c.share * spline.Length()), c.expected, 1e-9)
            << (c.closed ? "closed" : "open") << " from " << c.from << " by " << c.share;
        EXPECT_NEAR(spline.DistanceToPercent(spline.PercentToDistance(c.expected)), c.expected, 1e-12);
    }
}

// ---- the follower ---------------------------------------------------------------

TEST_F(SplineTest, FollowerMovesFollowSpeedTimesScaledTimeWithItsOffset) {
    struct Case {
        const char* name;
        Points points;
        float speed;
        Vec2 offset;
        double start;
        float timeScale;
        Vec3 expected;  ///< after one second; NaN x: only the distance is checked
        Vec3 forward;
    };
    const float nan = std::nanf("");
    // Expected positions are for one second. Backwards starts at 50 and ends at 42 while still
    // facing +Z, because a negative speed does not turn the runner. On the +X track right is -Z,
    // so an offset of 1 lands at z = -1.
    const Case cases[] = {
        {"straight ahead", {{0, 0, 0}, {0, 0, 100}}, 8, {0, 0}, 0, 1, {0, 0, 8}, {0, 0, 1}},
        {"offset right and up", {{0, 0, 0}, {0, 0, 100}}, 8, {1.5f, 0.5f}, 0, 1, {1.5f, 0.5f, 8}, {0, 0, 1}},
        {"heading +X: right is -Z", {{0, 0, 0}, {100, 0, 0}}, 8, {1, 0}, 0, 1, {8, 0, -1}, {1, 0, 0}},
        {"half time scale", {{0, 0, 0}, {0, 0, 100}}, 8, {0, 0}, 0, 0.5f, {0, 0, 4}, {0, 0, 1}},
        {"speed 0 stays", {{0, 0, 0}, {0, 0, 100}}, 0, {-2, 0}, 0.1, 1, {-2, 0, 10}, {0, 0, 1}},
        {"backwards from the middle", {{0, 0, 0}, {0, 0, 100}}, -8, {0, 0}, 0.5, 1, {0, 0, 42}, {0, 0, 1}},
        {"along a climbing S", ClimbingS(), 8, {0, 0}, 0, 1, {nan, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spline& spline = MakeSpline(c.points);
        SplineFollower& follower = MakeFollower(spline, c.speed, c.offset, c.start);
        Engine::Time::SetTimeScale(c.timeScale);
        const double startDistance = spline.PercentToDistance(c.start);
        for (int frame = 1; frame <= 60; ++frame) {
            world.Step(c_dt);
            // Distance is checked after each frame, so an uneven pace fails even if the final
            // position is right. The subtraction works because none of these cases wraps round or
            // runs off an end.
            const double travelled = spline.PercentToDistance(follower.LatestSamplePercent()) - startDistance;
            ASSERT_NEAR(travelled, c.speed * c.timeScale * c_dt * frame, 1e-3) << "frame " << frame;
        }
        const Engine::Transform& body = follower.GetTransform();
        // These three checks compare the owner with the follower's own result, so they also cover
        // the climbing S, which has no hand-worked position.
        ExpectNear(body.Position(), follower.Result().Offset(c.offset), 1e-4f, "the owner stands on the sample");
        ExpectNear(body.Forward(), follower.Result().Forward, 1e-4f, "the owner faces along the path");
        ExpectNear(body.Up(), follower.Result().Up, 1e-4f, "the owner's up is the path's");
        if (!std::isnan(c.expected.x)) {
            ExpectNear(body.Position(), c.expected, 1e-3f, "position");
            ExpectNear(body.Forward(), c.forward, 1e-4f, "forward");
        }
        // The time scale is a static setting and not part of this follower, so it goes back to 1
        // before the next case.
        Engine::Time::SetTimeScale(1);
    }
}

TEST_F(SplineTest, EndIsAnnouncedOnceAndTheFollowerStaysThere) {
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 1}});
    SplineFollower& follower = MakeFollower(spline, 8);
    std::vector<double> ends;
    auto subscription = follower.OnEndReached.Subscribe([&](const double& p) { ends.push_back(p); });

    // At about 0.133 units a frame, five frames reach 0.667 and seven 0.933. The eighth would be
    // at 1.067, past the 1-unit track, so it is held at the end and announced.
    Frames(5);  // 8 / 60 per frame: the eighth frame arrives
    EXPECT_TRUE(ends.empty());
    Frames(3);
    EXPECT_EQ(ends, std::vector<double>{1.0});
    Frames(30);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_TRUE(follower.EndReached());
    EXPECT_EQ(follower.LatestSamplePercent(), 1.0);
    ExpectNear(follower.GetTransform().Position(), {0, 0, 1}, 1e-5f, "at the end");

    follower.SetPercent(0);  // sent back: a second run is announced again
    EXPECT_FALSE(follower.EndReached());
    // SetPercent places the owner immediately, without waiting for a frame, and also clears the
    // reached state so that the next arrival counts as new.
    ExpectNear(follower.GetTransform().Position(), {0, 0, 0}, 1e-5f, "back at the start at once");
    Frames(10);
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(SplineTest, LoopGoesRoundWithoutAnEndButAClosedLineHasEnds) {
    Spline& spline = MakeSpline(Circle(1, 8), true);
    SplineFollower& follower = MakeFollower(spline, 8);
    int ends = 0;
    auto subscription = follower.OnEndReached.Subscribe([&](const double&) { ++ends; });
    const double length = spline.Length();
    Frames(60);  // 8 units on a path of about 6.3: round once and on
    EXPECT_EQ(ends, 0);
    // Eight units on a path of about 6.28 is 1.27 laps, and the full lap is dropped, which leaves
    // about 0.27.
    EXPECT_NEAR(follower.LatestSamplePercent(), 8.0 / length - 1.0, 1e-3);

    // Two points cannot make a loop: the path has ends, and reaching one is announced.
    Spline& line = MakeSpline({{0, 0, 0}, {0, 0, 1}}, true);
    EXPECT_FALSE(line.Loops());
    follower.Spline = &line;
    // The percent from the circle would otherwise carry over to the line. The counter is still 0
    // here, so the single end counted below belongs to the line alone.
    follower.SetPercent(0);
    Frames(10);
    EXPECT_EQ(ends, 1);
}

TEST_F(SplineTest, SwitchedOffFollowerNeitherMovesNorPlacesItsOwner) {
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 100}});
    SplineFollower& follower = MakeFollower(spline, 6);
    Frames(30);
    const double reached = follower.LatestSamplePercent();
    EXPECT_NEAR(spline.PercentToDistance(reached), 3, 1e-3);

    follower.SetEnabled(false);
    // Frames run after this move while the follower is off. If it still placed its owner, the
    // position would jump back onto the track.
    follower.GetTransform().SetPosition({5, 5, 5});  // another part takes the body over
    Frames(30);
    EXPECT_EQ(follower.LatestSamplePercent(), reached);
    ExpectNear(follower.GetTransform().Position(), {5, 5, 5}, 1e-6f, "left where the other part put it");

    follower.SetEnabled(true);  // goes on from where it stopped
    Frames(30);
    // A total of 6 units means one second of travel: 30 frames before and 30 after. The time spent
    // switched off must not be caught up, which would give 9.
    EXPECT_NEAR(spline.PercentToDistance(follower.LatestSamplePercent()), 6, 1e-3);
}

TEST_F(SplineTest, FollowerWhosePathIsGoneStandsStill) {
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 100}});
    SplineFollower& follower = MakeFollower(spline, 6);
    Frames(10);
    const Vec3 where = follower.GetTransform().Position();
    // Destroys the track object together with its Spline, so the local reference must not be used
    // from here on. The follower keeps its field and has to notice that the target is gone.
    scene.DestroyImmediate(spline.Owner());
    Frames(10);
    ExpectNear(follower.GetTransform().Position(), where, 1e-6f, "no path, no motion");
    // A missing path must not be mistaken for an arrival.
    EXPECT_FALSE(follower.EndReached());
}

// ---- the positioner -------------------------------------------------------------

TEST_F(SplineTest, PositionerPlacesItsOwnerAndFollowsChanges) {
    Spline& spline = MakeSpline({{0, 0, 0}, {0, 0, 100}});
    auto& gate = scene.CreateObject("Gate").AddComponent<SplinePositioner>();
    gate.Spline = &spline;
    gate.Position = 0.5;
    // The offset is measured along the path's right and up. At half of 100 units that puts the
    // gate at (-1.5, 0.25, 50).
    gate.MotionOffset = {-1.5f, 0.25f};
    Frames(1);
    ExpectNear(gate.GetTransform().Position(), {-1.5f, 0.25f, 50}, 1e-4f, "at half way");
    EXPECT_EQ(gate.MotionOffset.x, -1.5f);

    gate.Position = 0.25;
    Frames(1);
    ExpectNear(gate.GetTransform().Position(), {-1.5f, 0.25f, 25}, 1e-4f, "after the position changed");

    spline.GetTransform().SetPosition({0, 0, 10});
    spline.GetTransform().SetEulerAngles({0, 90, 0});
    Frames(1);
    // The track now starts at (0, 0, 10) and heads +X, so a quarter of the way is x = 25. Right
    // has become -Z, so an offset of -1.5 adds 1.5 to z, giving 11.5. The gate's own fields were
    // not touched, so the change has to come from the track.
    ExpectNear(gate.GetTransform().Position(), {25, 0.25f, 11.5f}, 1e-4f, "after the track moved");
    ExpectNear(gate.GetTransform().Forward(), {1, 0, 0}, 1e-4f, "facing along the track");
}

// ---- documents ------------------------------------------------------------------

TEST_F(SplineTest, LevelDocumentBuildsTrackFollowerAndPositionerAndCopiesRetarget) {
    Engine::AssetDatabase db{std::filesystem::temp_directory_path()};
    auto level = db.ParseTemplate(R"({
      "name": "Level", "children": [
        {"name": "Track", "id": "track", "components": [
          {"type": "Spline", "fields": {"Points": [[0, 0, 0], [0, 0, 50], [10, 2, 100]]}}]},
        {"name": "Runner", "components": [
          {"type": "SplineFollower", "fields": {"Spline": "@track", "FollowSpeed": 10, "MotionOffset": [1, 0]}}]},
        {"name": "Gate", "components": [
          {"type": "SplinePositioner", "fields": {"Spline": "@track", "Position": 0.5, "MotionOffset": [1.5, 0]}}]}]
    })", "level.json");
    GameObject& original = scene.Adopt(std::move(level));
    GameObject& copy = scene.Instantiate(original);
    // Moving the copy away from the original separates the two tracks in space, so a runner placed
    // on the wrong track would fail the position check at the end.
    copy.GetTransform().SetPosition({100, 0, 0});

    for (GameObject* root : {&original, &copy}) {
        auto* track = root->FindChild("Track")->GetComponent<Spline>();
        auto* runner = root->FindChild("Runner")->GetComponent<SplineFollower>();
        auto* gate = root->FindChild("Gate")->GetComponent<SplinePositioner>();
        ASSERT_TRUE(track && runner && gate);
        EXPECT_EQ(track->Points().size(), 3u);
        // Both components name the track by its document id. After copying, the reference must
        // lead to the copy's own Track and not back to the original's.
        EXPECT_EQ(runner->Spline.TryGet(), track) << "the copy follows its own track";
        EXPECT_EQ(gate->Spline.TryGet(), track);
    }
    auto* gate = original.FindChild("Gate")->GetComponent<SplinePositioner>();
    const SplineSample half = original.FindChild("Track")->GetComponent<Spline>()->Evaluate(0.5);
    // No frame has run yet, so this shows that the positioner places its owner during creation and
    // not first at an update.
    ExpectNear(gate->GetTransform().Position(), half.Offset({1.5f, 0}), 1e-4f, "placed when created");

    Frames(60);
    for (GameObject* root : {&original, &copy}) {
        auto* runner = root->FindChild("Runner")->GetComponent<SplineFollower>();
        auto* track = root->FindChild("Track")->GetComponent<Spline>();
        // Sixty frames at speed 10 cover 10 units, measured on the track under the same root as
        // the runner.
        EXPECT_NEAR(track->PercentToDistance(runner->LatestSamplePercent()), 10, 1e-3);
        ExpectNear(runner->GetTransform().Position(), track->Evaluate(runner->LatestSamplePercent()).Offset({1, 0}),
                   1e-4f, root == &copy ? "copy's runner" : "runner");
    }
}

}  // namespace
}  // namespace EngineTest
