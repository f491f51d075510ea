// What the autoplay bot remembers between frames: track percents that follow the
// track when it changes, and the pieces of the level it is asked about.

#include <gtest/gtest.h>

#include <vector>

#include "Models/BasicCollectible.h"
#include "Models/HardFailCollectible.h"
#include "app/AutoplayCache.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/spline/Spline.h"

namespace {

using Engine::Vec3;
using Vorel::App::AutoplayCache;
using Vorel::Models::BasicCollectible;
using Vorel::Models::HardFailCollectible;

// Each answer is checked against a fresh Project on the same spline, so a percent kept from an
// earlier track or shape shows up as a difference.
TEST(AutoplayCacheTest, TrackPercentsFollowTheTrackWhenItChanges) {
    Engine::World world;
    auto& track = world.GetScene().CreateObject("Track").AddComponent<Engine::Spline>();
    track.SetPoints({{0, 0, 0}, {0, 0, 100}});
    auto& other = world.GetScene().CreateObject("Other").AddComponent<Engine::Spline>();
    other.SetPoints({{0, 0, 0}, {0, 0, 400}});
    AutoplayCache cache;
    // One unit beside the line and 50 along it: halfway on the 100-long track, an eighth of the
    // 400-long one and a quarter once the first is 200 long, so a stale answer can't match by
    // chance.
    const Vec3 point{1, 0, 50};
    EXPECT_DOUBLE_EQ(cache.TrackPercent(track, point), track.Project(point));
    // The same point on another track, then on this track made longer: answers of their own.
    EXPECT_DOUBLE_EQ(cache.TrackPercent(other, point), other.Project(point));
    track.SetPoints({{0, 0, 0}, {0, 0, 200}});
    EXPECT_DOUBLE_EQ(cache.TrackPercent(track, point), track.Project(point));
    track.GetTransform().SetPosition({0, 0, 50});  // moved: the same point is now at the start
    EXPECT_DOUBLE_EQ(cache.TrackPercent(track, point), track.Project(point));
    // Pins the value itself, since the comparison above alone would not tell that the move had
    // reached the projection.
    EXPECT_NEAR(cache.TrackPercent(track, point), 0.0, 1e-6);
}

// Asks one cache about two levels in turn, with a piece destroyed in between, so both ways its
// kept lists can go stale are covered.
TEST(AutoplayCacheTest, PiecesAreThoseOfTheLevelAskedAboutWhileTheyLive) {
    Engine::World world;
    Engine::Scene& scene = world.GetScene();
    auto& first = scene.CreateObject("First");
    auto& hazard = scene.CreateObject("Hazard", &first).AddComponent<HardFailCollectible>();
    auto& hidden = scene.CreateObject("Hidden", &first);
    auto& hiddenHazard = hidden.AddComponent<HardFailCollectible>();
    // An inactive piece is left out by default and listed only when the second argument is true.
    hidden.SetActive(false);
    auto& pickup = scene.CreateObject("Pickup", &first).AddComponent<BasicCollectible>();
    auto& second = scene.CreateObject("Second");
    auto& secondHazard = scene.CreateObject("Hazard", &second).AddComponent<HardFailCollectible>();

    AutoplayCache cache;
    EXPECT_EQ(cache.InLevel<HardFailCollectible>(first), std::vector<HardFailCollectible*>{&hazard});
    EXPECT_EQ(cache.InLevel<HardFailCollectible>(first, true),
              (std::vector<HardFailCollectible*>{&hazard, &hiddenHazard}));
    EXPECT_EQ(cache.InLevel<BasicCollectible>(first), std::vector<BasicCollectible*>{&pickup});
    // The cache has already handed out this hazard, so the next lookup would return a dangling
    // pointer if it reused its list.
    scene.DestroyImmediate(hazard.Owner());
    EXPECT_TRUE(cache.InLevel<HardFailCollectible>(first).empty()) << "a piece that went drops out";
    EXPECT_EQ(cache.InLevel<HardFailCollectible>(second), std::vector<HardFailCollectible*>{&secondHazard});
    EXPECT_TRUE(cache.InLevel<BasicCollectible>(second).empty()) << "nothing of the first level is kept";
}

}  // namespace
