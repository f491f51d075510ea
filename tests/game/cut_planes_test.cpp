// The cut planes on the gem model: what reaches the gem's material frame by frame,
// the sideways misalignment under a laser and the scores, and how bad cut groups,
// a gem without a renderer or a missing gem are reported without a crash.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ColorConstants.h"
#include "GameFixture.h"
#include "Models/CutPlanes.h"
#include "Models/DiamondPlayer.h"
#include "Models/ModelTypes.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/template/TemplateReader.h"

namespace {

using namespace Vorel;
using Engine::Json;
using Engine::LogLevel;
using Engine::Vec3;
using Engine::Vec4;
using Models::CutPlanes;

using Testing::ExpectNear;

// Tolerance for values that went through float arithmetic such as rotations and centres. Values
// that must arrive untouched, like the filler entries, are compared exactly instead.
constexpr float c_eps = 1e-5f;
// What an entry without a marker holds in the two ten-entry arrays: the position is all zero, but
// the normal is +z, so a filler normal is never a zero vector.
const Vec4 c_noPosition{0, 0, 0, 0}, c_noNormal{0, 0, 1, 0};

// One gem model with a renderer, a forward dummy and a CutPlanes component without groups. The
// constructor runs no frame, so a test can still add groups or take the dummy away before the
// component's first frame. That is why the tests build first, then call Frames(), and only then
// activate.
class CutPlanesTest : public Testing::GameFixture {
protected:
    CutPlanesTest() {
        model = &scene.CreateObject("Gem");
        model->GetTransform().SetPosition({0, 1, 0});
        model->AddComponent<Engine::Renderer>();
        // The dummy is not turned, so its right axis is +x until a test rotates it. The sideways
        // offset is measured along that axis.
        dummy = &scene.CreateObject("Forward");
        dummy->GetTransform().SetPosition({0, 0, 5});
        planes = &model->AddComponent<CutPlanes>();
        planes->ForwardDummy = dummy;
        planes->LineThickness = 0.05f;
    }

    /// A plane marker inside the gem model, placed in world space.
    Engine::GameObject* Marker(const Vec3& position, const Vec3& euler = {0, 0, 0}) {
        // The marker gets its parent first and its world position afterwards. With the gem at (0,
        // 1, 0), a marker asked for at (1, 1, 0) therefore sits at (1, 0, 0) in the gem's own
        // space and moves along with it.
        auto& m = scene.CreateObject("Plane" + std::to_string(++_markers), model);
        m.GetTransform().SetPosition(position);
        m.GetTransform().SetEulerAngles(euler);
        return &m;
    }
    // Groups are numbered in the order of these calls, from 0, and the markers keep the order
    // given. A marker's place in the list is also its entry in the shader arrays.
    Models::CutGroup& Group(const std::vector<Engine::GameObject*>& markers) {
        auto& group = planes->CutGroups.emplace_back();
        for (auto* m : markers) group.Planes.emplace_back(m);
        return group;
    }
    // Needs the renderer the constructor added. The test of a gem without one builds its own
    // object and does not come through here.
    Engine::Material& Mat() { return model->GetComponent<Engine::Renderer>()->GetMaterial(); }
    // Hands out a reference to the material's own array, so a test that wants to compare with an
    // earlier state has to take a copy.
    const std::vector<Vec4>& Array(const char* name) { return Mat().GetVectorArray(name); }

    Engine::GameObject* model = nullptr;
    Engine::GameObject* dummy = nullptr;
    CutPlanes* planes = nullptr;

private:
    int _markers = 0;
};

TEST_F(CutPlanesTest, TheActiveGroupIsFedEveryFrameAndKeptWhenSwitchedOff) {
    // A quarter turn about z takes the marker's up axis from +y to -x. The three markers differ in
    // both place and tilt, so swapped entries or a fixed normal would show.
    auto* a = Marker({1, 1, 0}, {0, 0, 90});
    auto* b = Marker({-1, 1.5f, 0.5f}, {30, 0, 0});
    auto* c = Marker({0, 2, 0});
    Group({a, b, c});
    Frames();
    EXPECT_FALSE(Mat().HasProperty("_planePositions"));  // nothing is fed before a group is switched on

    planes->ActivatePlane(0, true);
    EXPECT_FLOAT_EQ(Mat().GetFloat("_tLineThickness"), 0.05f);
    EXPECT_FALSE(Mat().HasProperty("_LineThickness"));  // the live lines are switched on their own
    Frames();
    // Reads the markers' transforms at the time of the call, so the same check serves before and
    // after the gem moves. An ASSERT in here leaves only the lambda, not the test.
    auto check = [&](const std::vector<Engine::GameObject*>& markers) {
        const auto& positions = Array("_planePositions");
        const auto& normals = Array("_planeNormals");
        ASSERT_EQ(positions.size(), 10u);
        ASSERT_EQ(normals.size(), 10u);
        for (size_t i = 0; i < 10; ++i) {
            const std::string at = "entry " + std::to_string(i);
            if (i < markers.size()) {
                const auto& t = markers[i]->GetTransform();
                ExpectNear(positions[i], Vec4(t.Position(), 0), c_eps, at);
                ExpectNear(normals[i], Vec4(t.Up(), 0), c_eps, at);
            } else {
                EXPECT_EQ(positions[i], c_noPosition) << at;
                EXPECT_EQ(normals[i], c_noNormal) << at;
            }
        }
    };
    check({a, b, c});
    ExpectNear(Vec3(Array("_planeNormals")[0]), {-1, 0, 0}, c_eps, "a marker turned a quarter about z");

    // The markers ride with the gem model, and the feed follows them.
    model->GetTransform().SetPosition({2, 1, 3});
    // Turning one marker inside the gem as well proves that normals are read afresh, not only
    // positions. The gem's own move is (2, 0, 3), which takes the marker at (0, 2, 0) to (2, 2,
    // 3).
    a->GetTransform().SetLocalEulerAngles({90, 0, 0});
    Frames();
    check({a, b, c});
    ExpectNear(Vec3(Array("_planePositions")[2]), {2, 2, 3}, c_eps, "the top marker after the gem moved");

    // Switching off, even under an index no group has, stops the feed and keeps what was sent.
    const auto sent = Array("_planePositions");
    // There is only group 0 here. Switching off does not look the index up, so no error may come
    // of it.
    planes->ActivatePlane(2, false);
    EXPECT_EQ(Mat().GetFloat("_tLineThickness"), 0.0f);
    // The gem is moved after the switch-off because a feed still running would now send other
    // positions. Without the move, equal arrays would prove nothing.
    model->GetTransform().SetPosition({-4, 0, 0});
    Frames(3);
    EXPECT_EQ(Array("_planePositions"), sent);
    EXPECT_FALSE(planes->IsActive());
    EXPECT_TRUE(Errors().empty());
}

// ActivatePlane drives _tLineThickness and ActivateCutPlanes drives _LineThickness. Each set is
// switched while the other is in a known state, and a property missing altogether, rather than
// zero, shows that the other call never wrote it.
TEST_F(CutPlanesTest, TheTwoLineSetsSwitchApart) {
    Group({Marker({0, 1, 0})});
    Frames();
    planes->ActivateCutPlanes(true);
    EXPECT_FLOAT_EQ(Mat().GetFloat("_LineThickness"), 0.05f);
    EXPECT_FALSE(Mat().HasProperty("_tLineThickness"));
    EXPECT_FALSE(planes->IsActive());  // the live lines do not start the designed feed
    planes->ActivatePlane(0, true);
    planes->ActivateCutPlanes(false);
    EXPECT_EQ(Mat().GetFloat("_LineThickness"), 0.0f);
    EXPECT_FLOAT_EQ(Mat().GetFloat("_tLineThickness"), 0.05f);
}

// The shift is the aim point minus the markers' centre minus one unit along the markers' right
// axis, with only the part along the dummy's right axis kept. For an aim 1.1 to the right of the
// centre that leaves 1.1 - 1 = 0.1.
TEST_F(CutPlanesTest, TheLiveLinesShiftByTheSidewaysMisalignment) {
    // Three markers centred on (0, 1, 0); the aim point is given from that centre.
    auto* m0 = Marker({0.2f, 1, 0});
    auto* m1 = Marker({-0.2f, 1.2f, 0.3f});
    auto* m2 = Marker({0, 0.8f, -0.3f});
    Group({m0, m1, m2});
    Frames();
    planes->ActivatePlane(0, true);
    // In the last case the markers' right axis is +x and the dummy's is -z. The aim (1, 0, -0.1)
    // less the unit step (1, 0, 0) leaves (0, 0, -0.1), which is 0.1 along -z, so the shift is (0,
    // 0, -0.1).
    struct Case {
        const char* name;
        float dummyYaw, markerYaw;  ///< degrees about up; the right axis turns with them
        Vec3 aimFromCentre;
        Vec3 shift;  ///< expected; its signed length along the dummy's right axis is the offset
    } cases[] = {
        {"on the line: one unit along the right axis", 0, 0, {1, 0, 0}, {0, 0, 0}},
        {"0.1 to the right", 0, 0, {1.1f, 0, 0}, {0.1f, 0, 0}},
        {"height and depth of the aim do not count", 0, 0, {0.75f, -1, 3}, {-0.25f, 0, 0}},
        {"a turned rig", 90, 90, {0, 0, -1.1f}, {0, 0, -0.1f}},
        {"the unit step follows the marker, the measure the dummy", 90, 0, {1, 0, -0.1f}, {0, 0, -0.1f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        dummy->GetTransform().SetEulerAngles({0, c.dummyYaw, 0});
        // The markers turn in place, so their centre stays at (0, 1, 0) for every case and only
        // the direction of the unit step changes.
        for (auto* m : {m0, m1, m2}) m->GetTransform().SetEulerAngles({0, c.markerYaw, 0});
        // Each call logs one offset, so the log is emptied to leave just this case's line for the
        // count below.
        log.Clear();
        const Vec3 shift = planes->SetCutPlanes(Vec3(0, 1, 0) + c.aimFromCentre);
        ExpectNear(shift, c.shift, c_eps, "shift");

        // The logged number carries a sign, which the length of the shift would lose: an aim 0.25
        // short of the line logs -0.25.
        const float offset = glm::dot(c.shift, dummy->GetTransform().Right());
        auto infos = log.Texts(LogLevel::Info);
        ASSERT_EQ(infos.size(), 1u);
        // The number alone on its line: nothing before it, nothing after it.
        EXPECT_EQ(infos[0].find_first_not_of("-+.0123456789e"), std::string::npos) << infos[0];
        // The character check alone would let a text like 1-2 pass. strtof must also reach the end
        // of the line, which makes it a single number.
        char* end = nullptr;
        const float logged = std::strtof(infos[0].c_str(), &end);
        EXPECT_EQ(end, infos[0].c_str() + infos[0].size()) << infos[0];
        EXPECT_NEAR(logged, offset, c_eps) << infos[0];

        // No frame runs between the call and this read: SetCutPlanes writes the live positions
        // itself.
        const auto& live = Array("_cutPlanePositions");
        ASSERT_EQ(live.size(), 10u);
        const Engine::GameObject* markers[] = {m0, m1, m2};
        for (size_t i = 0; i < 10; ++i) {
            // The markers stay where they are. Only the positions sent to the shader carry the
            // shift, the same one for each marker.
            if (i < 3) ExpectNear(live[i], Vec4(markers[i]->GetTransform().Position() + c.shift, 0), c_eps, "live entry");
            else EXPECT_EQ(live[i], c_noPosition) << i;
        }
    }
    EXPECT_TRUE(Errors().empty());
}

// The score is 1 minus the distance from the marker along the given normal, and never below 0. A
// cut at height 1.75 against the marker at 1.5 scores 1 - 0.25 = 0.75, and one at 2.5 is a whole
// unit off and scores 0.
TEST_F(CutPlanesTest, PlaneScoreFallsWithTheDistanceAlongTheNormal) {
    Group({Marker({0, 1.5f, 0}), Marker({0, 5, 0})});  // only the first marker counts
    Group({Marker({0, 3, 0})});
    Frames();
    planes->ActivatePlane(0, true);
    // The slanted case tells the passed normal from the marker's own up axis. Along the slant the
    // distance is 0.25, while along +y it would be about 0.18 and the score about 0.82.
    const Vec3 up{0, 1, 0}, slant = glm::normalize(Vec3(1, 1, 0));
    struct Case {
        Vec3 position, normal;
        float score;
    } cases[] = {
        {{0, 1.5f, 0}, up, 1},      {{3, 1.5f, -2}, up, 1},  // anywhere on the plane
        {{0, 1.75f, 0}, up, 0.75f}, {{0, 1.25f, 0}, up, 0.75f},
        {{0, 2.5f, 0}, up, 0},      {{0, -4, 0}, up, 0},
        {Vec3(0, 1.5f, 0) + slant * 0.25f, slant, 0.75f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(planes->CalculateScore(c.position, c.normal), c.score, c_eps)
            << c.position.x << ", " << c.position.y << ", " << c.position.z;
    planes->ActivatePlane(1, true);  // the active group's first marker, not group 0's
    // Measured from group 0's marker at height 1.5, this point would be 1.5 away and score 0.
    EXPECT_NEAR(planes->CalculateScore({0, 3, 0}, up), 1, c_eps);
}

TEST(CutAlignmentScore, OneOnTheLineHalfAtATenthNoneFromAFifth) {
    struct Case {
        Vec3 shift;
        float score;
    } cases[] = {
        {{0, 0, 0}, 1},       {{0.05f, 0, 0}, 0.75f}, {{0.1f, 0, 0}, 0.5f}, {{0, 0, -0.1f}, 0.5f},
        {{0.06f, 0.08f, 0}, 0.5f},  // the length counts, not one axis
        {{0.2f, 0, 0}, 0},    {{-0.3f, 0, 0}, 0},     {{5, 0, 0}, 0},
    };
    for (auto& c : cases) EXPECT_NEAR(CutPlanes::AlignmentScore(c.shift), c.score, c_eps) << c.shift.x;
}

// The cutter edits the list it gets, so it must be the group's own. Addresses are compared because
// a copy would have equal contents.
TEST_F(CutPlanesTest, GetPlanesHandsOutTheActiveGroupsOwnList) {
    Group({Marker({0, 1, 0})});
    Group({Marker({0, 1, 0}), Marker({0, 2, 0})});
    Frames();
    EXPECT_EQ(&planes->GetPlanes(), &planes->CutGroups[0].Planes);  // index 0 before any activation
    planes->ActivatePlane(1, true);
    // The reference matters: with a plain auto the pop_back would shorten a copy and the group
    // would keep both markers.
    auto& live = planes->GetPlanes();
    EXPECT_EQ(&live, &planes->CutGroups[1].Planes);
    live.pop_back();  // what the cutter does to the list shows in the group
    EXPECT_EQ(planes->CutGroups[1].Planes.size(), 1u);
}

TEST_F(CutPlanesTest, TheDesignedAndLiveLinesShareTheGemsMaterial) {
    ColorConstants palette;
    palette.Colors.Add(COLOR::BLUE, Engine::Rgba{0, 0, 1, 1});
    auto& body = scene.CreateObject("Body");
    // The body stays inactive until the player's palette and gem are set and the model hangs under
    // it, so the player is switched on with everything in place.
    body.SetActive(false);
    auto& gem = body.AddComponent<Models::DiamondPlayer>();
    gem.ColorConstants = &palette;
    gem.Gem = model;
    model->SetParent(&body);
    body.SetActive(true);
    Group({Marker({0, 1, 0})});
    Frames();
    planes->ActivatePlane(0, true);
    planes->ActivateCutPlanes(true);
    // The aim is one unit right of the marker, so the shift is zero. The call is made for the live
    // positions it writes.
    planes->SetCutPlanes({1, 1, 0});
    Frames();
    ASSERT_NE(gem.Material(), nullptr);
    // The pointers must match: if the player and the renderer each held a material of their own,
    // lines set on one would not appear on the other.
    EXPECT_EQ(gem.Material(), &Mat());
    for (const char* name : {"_tLineThickness", "_LineThickness", "_planePositions", "_planeNormals",
                             "_cutPlanePositions", "_LineColor"})
        EXPECT_TRUE(gem.Material()->HasProperty(name)) << name;
}

// ---- bad input ---------------------------------------------------------------------

TEST_F(CutPlanesTest, AGroupWithoutMarkersShiftsNothingAndSaysSoOnce) {
    // A group that exists but is empty still feeds, and all ten entries are filler. An index
    // without a group, by contrast, writes no arrays at all.
    planes->CutGroups.emplace_back();
    Frames();
    planes->ActivatePlane(0, true);
    Frames(3);
    EXPECT_EQ(Array("_planePositions"), std::vector<Vec4>(10, c_noPosition));
    EXPECT_EQ(Array("_planeNormals"), std::vector<Vec4>(10, c_noNormal));
    // Three fed frames and three calls all meet the empty group, yet the log below holds a single
    // error.
    for (int i = 0; i < 3; ++i) ExpectNear(planes->SetCutPlanes({1, 0, 0}), {0, 0, 0}, c_eps, "shift");
    EXPECT_EQ(Array("_cutPlanePositions"), std::vector<Vec4>(10, c_noPosition));
    EXPECT_EQ(planes->CalculateScore({0, 0, 0}, {0, 1, 0}), 0.0f);
    EXPECT_TRUE(planes->GetPlanes().empty());
    EXPECT_EQ(Errors(), std::vector<std::string>{"Gem: cut group 0 has no plane markers"});
}

TEST_F(CutPlanesTest, MarkersPastTheShadersTenAreCutButNotShown) {
    std::vector<Engine::GameObject*> markers;
    // The heights run from 1 to 1.9 in steps of 0.1, so each of the ten shown entries can be told
    // apart.
    for (int i = 0; i < 12; ++i) markers.push_back(Marker({0, 1 + 0.1f * static_cast<float>(i), 0}));
    markers[10]->GetTransform().SetPosition({1.2f, 1, 0});  // pulls the centre to x = 0.2
    markers[11]->GetTransform().SetPosition({1.2f, 1, 0});
    Group(markers);
    Frames();
    planes->ActivatePlane(0, true);
    Frames(3);
    const auto& positions = Array("_planePositions");
    ASSERT_EQ(positions.size(), 10u);
    ASSERT_EQ(Array("_planeNormals").size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        ExpectNear(positions[i], Vec4(markers[i]->GetTransform().Position(), 0), c_eps, "entry " + std::to_string(i));

    // The centre of the cut is that of all its markers.
    ExpectNear(planes->SetCutPlanes({1.2f, 0, 0}), {0, 0, 0}, c_eps, "aimed at the centre of all twelve");
    // Twelve markers must not lengthen the array; the shader's size of ten is kept. The shift of
    // zero above needs all twelve in the centre: the first ten alone have theirs at x = 0, which
    // would give 0.2.
    EXPECT_EQ(Array("_cutPlanePositions").size(), 10u);
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "Gem: cut group 0 holds 12 plane markers; the gem's shader shows only the first 10"});
}

TEST_F(CutPlanesTest, ADestroyedMarkerLeavesItsEntryEmptyAndTheRestWorking) {
    auto* m0 = Marker({0.5f, 1, 0});
    // Placed far out on purpose. If the destroyed marker still counted, the centre would be at x =
    // -1 and the shift below 1.1 instead of 0.1.
    auto* m1 = Marker({-3, 1, 0});
    auto* m2 = Marker({-0.5f, 1.5f, 0});
    Group({m0, m1, m2});
    Frames();
    planes->ActivatePlane(0, true);
    scene.DestroyImmediate(*m1);
    Frames(2);
    const auto& positions = Array("_planePositions");
    ExpectNear(positions[0], Vec4(0.5f, 1, 0, 0), c_eps, "entry 0");
    // The gap stays at its own index. The later marker does not move up, so entries keep matching
    // the group's list.
    EXPECT_EQ(positions[1], c_noPosition);
    EXPECT_EQ(Array("_planeNormals")[1], c_noNormal);
    ExpectNear(positions[2], Vec4(-0.5f, 1.5f, 0, 0), c_eps, "entry 2");
    // Measured from the live markers' centre, x = 0.
    ExpectNear(planes->SetCutPlanes({1.1f, 0, 0}), {0.1f, 0, 0}, c_eps, "shift");
    EXPECT_EQ(Array("_cutPlanePositions")[1], c_noPosition);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Gem: plane marker 1 of cut group 0 is missing"});

    // The first marker gone too: the next one stands in for it.
    scene.DestroyImmediate(*m0);
    // Only the marker at (-0.5, 1.5, 0) is left, and the cut runs through its height, so the score
    // is 1. The aim below is one unit to its right, hence no shift.
    EXPECT_NEAR(planes->CalculateScore({0, 1.5f, 0}, {0, 1, 0}), 1, c_eps);
    ExpectNear(planes->SetCutPlanes({0.5f, 0, 0}), {0, 0, 0}, c_eps, "shift from the one marker left");
    // Each missing marker has its own report. No frame has run since the second was destroyed, so
    // the measuring calls report it too.
    EXPECT_EQ(Errors().size(), 2u);  // and marker 0 is reported missing
}

TEST_F(CutPlanesTest, AnIndexOutsideTheGroupsIsReportedOnceAndHandsOutNothing) {
    Group({Marker({0, 1, 0})});
    Frames();
    // One index past the end and one below zero. The log is cleared for each, so the single error
    // expected is that of this activation across all frames and queries.
    for (int index : {3, -1}) {
        SCOPED_TRACE(index);
        log.Clear();
        planes->ActivatePlane(index, true);
        Frames(3);
        EXPECT_TRUE(planes->GetPlanes().empty());
        ExpectNear(planes->SetCutPlanes({1, 1, 0}), {0, 0, 0}, c_eps, "shift");
        EXPECT_EQ(planes->CalculateScore({0, 1, 0}, {0, 1, 0}), 0.0f);
        EXPECT_EQ(Errors(), std::vector<std::string>{"Gem: there is no cut group at index " + std::to_string(index) +
                                                     " (the gem has 1)"});
    }
    // A bad index sends nothing, not even filler entries, so the material never gets the arrays.
    EXPECT_FALSE(Mat().HasProperty("_planePositions"));
    EXPECT_FALSE(Mat().HasProperty("_cutPlanePositions"));
}

TEST_F(CutPlanesTest, WithoutAForwardDummyTheLiveLinesStayOnTheDesign) {
    Group({Marker({0.5f, 1, 0}), Marker({0, 2, 0})});
    // Taken away before the first frame, so the component never sees a dummy.
    planes->ForwardDummy = nullptr;
    Frames();
    planes->ActivatePlane(0, true);
    // The markers' centre is at x = 0.25, so with a dummy this aim would be 3 - 0.25 - 1 = 1.75
    // off. With no axis to measure along, the shift is zero and the live lines are sent unshifted.
    for (int i = 0; i < 2; ++i) ExpectNear(planes->SetCutPlanes({3, 1, 0}), {0, 0, 0}, c_eps, "shift");
    const auto& live = Array("_cutPlanePositions");
    ASSERT_EQ(live.size(), 10u);
    ExpectNear(live[0], {0.5f, 1, 0, 0}, c_eps, "entry 0");
    ExpectNear(live[1], {0, 2, 0, 0}, c_eps, "entry 1");
    EXPECT_EQ(live[2], c_noPosition);
    EXPECT_TRUE(log.Texts(LogLevel::Info).empty());  // no offset to speak of
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "Gem: the cut planes have no ForwardDummy to measure the misalignment along"});
}

TEST_F(CutPlanesTest, AGemModelWithoutARendererStillMeasures) {
    auto& bare = scene.CreateObject("Bare");
    auto& cut = bare.AddComponent<CutPlanes>();
    cut.ForwardDummy = dummy;
    auto& marker = scene.CreateObject("Plane", &bare);
    cut.CutGroups.emplace_back().Planes.emplace_back(&marker);
    Frames();
    // Reported on the first frame, before anything is switched on. The fixture's own CutPlanes has
    // no groups either, but stays quiet as it is never activated.
    EXPECT_EQ(Errors(), std::vector<std::string>{"Bare: the cut planes need a renderer on the gem model to draw on"});
    cut.ActivatePlane(0, true);
    cut.ActivateCutPlanes(true);
    Frames(2);
    // Measuring needs only the markers and the dummy: the centre is at the origin, so 1.25 - 1
    // leaves 0.25. The calls that would have drawn add no further error.
    ExpectNear(cut.SetCutPlanes({1.25f, 0, 0}), {0.25f, 0, 0}, c_eps, "shift");
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(CutPlanesTest, FindNamesAMissingGemOrAMissingCutPlanes) {
    auto& plain = scene.CreateObject("Plain");
    EXPECT_EQ(CutPlanes::Find(model), planes);
    EXPECT_EQ(CutPlanes::Find(nullptr), nullptr);
    EXPECT_EQ(CutPlanes::Find(&plain), nullptr);
    // The handle is taken before the object is destroyed and gives null afterwards, where a plain
    // pointer would dangle.
    Engine::Handle<Engine::GameObject> gone = &plain;
    scene.DestroyImmediate(plain);
    EXPECT_EQ(CutPlanes::Find(gone.TryGet()), nullptr);
    // The missing gem is listed twice: Find reports on every failing call, unlike the once-only
    // reports of the component.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"There is no gem model to show the cut on!",
                                                  "Plain: the gem model has no CutPlanes!",
                                                  "There is no gem model to show the cut on!"}));
}

// ---- documents ---------------------------------------------------------------------

class CutPlanesDocumentTest : public Testing::GameFixture {
protected:
    // The reader must know the CutPlanes type before a document that names it is loaded.
    CutPlanesDocumentTest() { Models::RegisterModelTypes(); }

    /// A gem model with `markers` plane markers and one group naming `planes` (ids or null).
    static Json Doc(int markers, Json planes) {
        Json children = Json::array();
        for (int i = 0; i < markers; ++i)
            children.push_back({{"name", "P" + std::to_string(i)}, {"id", "p" + std::to_string(i)}});
        children.push_back({{"name", "Forward"}, {"id", "fwd"}});
        return {{"name", "Gem"},
                {"components",
                 {{{"type", "CutPlanes"},
                   {"fields",
                    {{"ForwardDummy", "@fwd"}, {"LineThickness", 0.03}, {"CutGroups", {{{"Planes", planes}}}}}}}}},
                {"children", children}};
    }
    // The references match the ids p0, p1 and so on that Doc gives its markers, so n must not
    // exceed the number of markers in the document.
    static Json Ids(int n) {
        Json ids = Json::array();
        for (int i = 0; i < n; ++i) ids.push_back("@p" + std::to_string(i));
        return ids;
    }
    // Fixes the file name, which the error texts below begin with.
    Engine::GameObject& Load(const Json& doc) { return GameFixture::Load(doc, "cut.json"); }
};

TEST_F(CutPlanesDocumentTest, AGroupIsReadUnderItsNamesAndRefusedWithoutOneToTenMarkers) {
    auto& gem = Load(Doc(3, Ids(3)));
    auto* planes = gem.GetComponent<CutPlanes>();
    ASSERT_NE(planes, nullptr);
    EXPECT_FLOAT_EQ(planes->LineThickness, 0.03f);
    EXPECT_EQ(planes->ForwardDummy.TryGet(), gem.FindChild("Forward"));
    ASSERT_EQ(planes->CutGroups.size(), 1u);
    ASSERT_EQ(planes->CutGroups[0].Planes.size(), 3u);
    EXPECT_EQ(planes->CutGroups[0].Planes[2].TryGet(), gem.FindChild("P2"));

    // A document is held to stricter rules than a group built in code: an empty or overlong group
    // is refused here, while in code it is only reported and goes on working.
    struct Bad {
        Json planes;
        std::string error;
    } bad[] = {
        {Json::array(), "a cut group needs 1 to 10 plane markers, got 0"},
        {Ids(11), "a cut group needs 1 to 10 plane markers, got 11"},
        {Json::array({"@p0", nullptr}), "plane marker 1 of the cut group is null"},
    };
    for (auto& b : bad) {
        try {
            // Eleven markers for every case, so all references resolve and the group's own rule is
            // the only thing left to fail.
            Load(Doc(11, b.planes));
            ADD_FAILURE() << "accepted " << b.planes.dump();
        } catch (const Engine::TemplateError& e) {
            // The message leads from the file to the object to the indexed field before it gives
            // the reason, so the faulty entry can be found in the document.
            EXPECT_EQ(std::string(e.what()), "cut.json: Gem: CutPlanes.CutGroups[0]: " + b.error);
        }
    }
}

}  // namespace
