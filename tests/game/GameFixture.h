#pragma once
// The game tests' fixture: a world of their own stepped by whole frames, the log
// captured from before the world is made, trees read from documents as a level
// file would be, near-equality for vectors and colours, and look-ups that report
// what they could not find as the test's failure instead of crashing on null.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/template/TemplateReader.h"

namespace Vorel::Testing {

constexpr float c_dt = 1.0f / 60;  ///< seconds of one frame, at the game's 60 frames a second

// ---- near-equality ----------------------------------------------------------------

/// Each coordinate of `actual` within `tolerance` of `expected`; `what` names the failure.
inline void ExpectNear(const Engine::Vec3& actual, const Engine::Vec3& expected, float tolerance,
                       const std::string& what = "") {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " [" << k << "]";
}
/// Each coordinate of `actual` within `tolerance` of `expected`; `what` names the failure.
inline void ExpectNear(const Engine::Vec4& actual, const Engine::Vec4& expected, float tolerance,
                       const std::string& what = "") {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " [" << k << "]";
}
/// Each channel of `actual` within `tolerance` of `expected`; `what` names the failure.
inline void ExpectNear(const Engine::Rgba& actual, const Engine::Rgba& expected, float tolerance,
                       const std::string& what = "") {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what << " r";
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what << " g";
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what << " b";
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what << " a";
}

// ---- look-ups ---------------------------------------------------------------------

/// A look-up found nothing. Thrown out of the test body, gtest fails the test with
/// its text, so a missing piece reads as what is missing rather than as a crash.
struct NotFound : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The descendant of `root` at `path` ("Platform/Ring/Spot"); a missing one fails the test.
inline Engine::GameObject& FindObject(const Engine::GameObject& root, const std::string& path) {
    Engine::GameObject* object = root.FindChild(path);
    if (!object) throw NotFound(root.Name + " has no child at \"" + path + "\"");
    return *object;
}
/// The object of the scene at `path` ("Canvas/Screen"); a missing one fails the test.
inline Engine::GameObject& FindObject(const Engine::Scene& scene, const std::string& path) {
    Engine::GameObject* object = scene.Find(path);
    if (!object) throw NotFound("the scene has no object at \"" + path + "\"");
    return *object;
}
/// The component T on `object`; a missing one fails the test.
template <class T>
T& ComponentOf(const Engine::GameObject& object) {
    T* component = object.GetComponent<T>();
    if (!component) throw NotFound(object.Path() + " has no " + Engine::TypeOf<T>().Name);
    return *component;
}
/// The component T on the descendant of `root` at `path`; a missing one fails the test.
template <class T>
T& FindIn(const Engine::GameObject& root, const std::string& path) {
    return ComponentOf<T>(FindObject(root, path));
}
/// The component T on the scene's object at `path`; a missing one fails the test.
template <class T>
T& FindIn(const Engine::Scene& scene, const std::string& path) {
    return ComponentOf<T>(FindObject(scene, path));
}

// ---- documents --------------------------------------------------------------------

/// Reads `doc` as if it were the file `file` and adopts the tree under `parent` (or at the top).
inline Engine::GameObject& AdoptDocument(Engine::Scene& scene, const Engine::Json& doc, const std::string& file,
                                         Engine::GameObject* parent = nullptr) {
    Engine::ReadContext ctx(file);
    auto tree = Engine::ReadObjectNode(doc, ctx, "");
    ctx.ResolveDeferred();
    return scene.Adopt(std::move(tree), parent);
}

// ---- worlds -----------------------------------------------------------------------

/// A world of its own, made current, stepped by whole frames of `Dt` seconds. The
/// fixture is one; a test that builds several worlds (a bench per case) uses it alone.
class SteppedWorld {
public:
    /// A world of `options` stepped by frames of `dt` seconds.
    explicit SteppedWorld(float dt = c_dt, Engine::WorldOptions options = {}) : Dt(dt), world(options) {
        world.AddHook(Engine::World::Phase::FixedStep, [this] {
            auto due = std::exchange(_nextFixedStep, {});
            for (auto& fn : due) fn();
        });
    }
    SteppedWorld(const SteppedWorld&) = delete;
    SteppedWorld& operator=(const SteppedWorld&) = delete;

    /// Steps `n` frames of Dt.
    void Frames(int n = 1) { world.Run(n, Dt); }
    /// Steps `n` frames of `dt` seconds.
    void Frames(int n, float dt) { world.Run(n, dt); }
    /// Steps the whole frames of Dt nearest to `seconds` of game time.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / Dt + 0.5)); }
    /// Steps frames of Dt until frame `frame` has run.
    void RunTo(long frame) {
        while (Now() < frame) world.Step(Dt);
    }
    /// Steps frames until `done` holds, at most `limit`; returns how many ran, or -1 if it never held.
    int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (done()) return i;
        }
        return -1;
    }
    /// Runs `fn` in the next fixed step (at 60 frames a second, the next frame's), where trigger contacts arrive.
    void InNextFixedStep(std::function<void()> fn) { _nextFixedStep.push_back(std::move(fn)); }
    /// Frames begun so far; during a frame, that frame's number.
    long Now() { return world.GetClock().FrameCount; }

    const float Dt;  ///< seconds per frame

private:
    std::vector<std::function<void()>> _nextFixedStep;  // before the world, which calls into it

public:
    Engine::World world;
    Engine::Scene& scene = world.GetScene();
};

/// The log captured before anything else of the fixture is made, so it sees everything.
struct CapturedLog {
    Engine::LogCapture log;

    /// The error lines logged so far, in order.
    std::vector<std::string> Errors() const { return log.Texts(Engine::LogLevel::Error); }
};

/// The fixture of a game test: the log captured, then a world of its own stepped by frames.
class GameFixture : public ::testing::Test, protected CapturedLog, protected SteppedWorld {
protected:
    /// A world of `options` stepped by frames of `dt` seconds.
    explicit GameFixture(float dt = c_dt, Engine::WorldOptions options = {}) : SteppedWorld(dt, options) {}

    /// Reads `doc` as the file `file` into the scene, under `parent` (or at the top).
    Engine::GameObject& Load(const Engine::Json& doc, const std::string& file, Engine::GameObject* parent = nullptr) {
        return AdoptDocument(scene, doc, file, parent);
    }
};

}  // namespace Vorel::Testing
