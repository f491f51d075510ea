// The window draws between the game's fixed steps: what moved in the last step is
// drawn part of the way from its pose before it to its pose after it, and the game
// itself never sees that pose. The bot plays a level in the window loop, with real
// time given by hand so that most frames fall between two steps, and the whole
// scene is then compared, pose by pose, with the same run stepped headless.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/window/WindowLoop.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/platform/OffscreenContext.h"

namespace {

namespace fs = std::filesystem;
using namespace Engine::Platform;
using Vorel::App::GameSession;
using Vorel::App::WindowLoop;

class NoEvents final : public IEventSource {
public:
    bool Poll(PlatformEvent&) override { return false; }
};

class HandClock final : public IClock {
public:
    double Seconds() override { return Now; }
    double Now = 100;
};

struct Pose {
    std::string Path;
    Engine::Transform::LocalPose Local;
    bool operator==(const Pose&) const = default;
};

void Collect(const Engine::GameObject& object, std::vector<Pose>& out) {
    out.push_back({object.Path(), object.GetTransform().GetLocalPose()});
    for (auto& child : object.Children()) Collect(*child, out);
}

std::vector<Pose> ScenePoses(Engine::World& world) {
    std::vector<Pose> out;
    for (auto& root : world.GetScene().Roots()) Collect(*root, out);
    return out;
}

class DrawnBetweenStepsTest : public ::testing::Test {
protected:
    ~DrawnBetweenStepsTest() override { fs::remove_all(dataDir); }

    std::unique_ptr<GameSession> Open() {
        fs::remove_all(dataDir);
        Vorel::App::HeadlessOptions options;
        options.DataDir = dataDir;
        options.AssetDir = VOREL_ASSET_DIR;
        options.DebugLevel = fs::path(VOREL_ASSET_DIR) / "levels" / "level01.json";
        options.Autoplay = "good";
        options.UntilClosed = true;
        int code = 0;
        auto session = GameSession::Open(options, out, err, code);
        EXPECT_TRUE(session) << err.str();
        return session;
    }

    static constexpr int c_frames = 150;  ///< past the splash, the first touch and into the track
    fs::path dataDir = fs::temp_directory_path() / ("vorel-between-steps-" + std::to_string(getpid()));
    Engine::LogCapture quiet;
    std::ostringstream out, err;
};

TEST_F(DrawnBetweenStepsTest, TheWindowDrawsPartWayBetweenStepsAndTheGameRunsAsHeadless) {
    std::vector<Pose> headless;
    {
        auto session = Open();
        ASSERT_TRUE(session);
        for (int i = 0; i < c_frames; ++i) session->Step();
        headless = ScenePoses(session->World());
    }

    auto session = Open();
    ASSERT_TRUE(session);
    auto surface = OffscreenContext::Create({90, 160});
    NoEvents events;
    HandClock clock;
    WindowLoop loop(*session, *surface, events, clock, fs::path(VOREL_ASSET_DIR) / "shaders");
    const double dt = session->Dt();
    size_t mostMoved = 0;
    float leastShare = 1, mostShare = 0;
    // A display at another pace than the game's: now one step a frame, now none, now
    // two, and the frames drawn at different shares of the way between two steps.
    for (int turn = 0; session->Frames() < c_frames; ++turn) {
        const double add = (turn % 3 == 2 ? 1.6 : 0.7) * dt;
        clock.Now += std::min(add, double(c_frames - session->Frames()) * dt - 0.3 * dt);
        ASSERT_TRUE(loop.Turn());
        leastShare = std::min(leastShare, loop.DrawnShare());
        mostShare = std::max(mostShare, loop.DrawnShare());
        EXPECT_GE(loop.DrawnShare(), 0.0f);
        EXPECT_LT(loop.DrawnShare(), 1.0f);
        mostMoved = std::max(mostMoved, loop.Blend().Moved());
    }
    EXPECT_EQ(session->Frames(), c_frames);
    EXPECT_GT(mostShare - leastShare, 0.5f);
    EXPECT_GT(mostMoved, 1u) << "the gem and the camera at least moved between steps";
    EXPECT_EQ(ScenePoses(session->World()), headless) << "the game saw only its own poses";
}

}  // namespace
