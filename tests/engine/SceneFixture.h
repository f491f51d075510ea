#pragma once
// A world stepped with a fixed time, and a component that writes down every
// callback it receives, so tests can compare the order of what happened.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"

namespace EngineTest {

using Engine::Component;
using Engine::GameObject;
using Engine::Handle;
using Engine::Vec3;

/// What Recorder components saw, as "name:Callback" lines.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Recorder : public Component {
public:
    Recorder() = default;
    explicit Recorder(std::string label) : Label(std::move(label)) {}

    std::string Label = "r";
    Handle<GameObject> Target;    ///< a reference, to check re-targeting in copies
    Handle<Recorder> Partner;
    std::vector<int> Numbers;

    static void Fields(Engine::FieldList& f) {
        f.Add("Label", &Recorder::Label);
        f.Add("Target", &Recorder::Target);
        f.Add("Partner", &Recorder::Partner);
        f.Add("Numbers", &Recorder::Numbers);
    }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { Journal().push_back(Label + ":" + what); }
};

/// Does nothing each frame, so it must cost nothing each frame.
class Idle : public Component {};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        Journal().clear();
        Engine::RegisterType<Recorder>("Recorder");
        Engine::RegisterType<Idle>("Idle");
    }
    void Frames(int n = 1) { world.Run(n, 1.0f / 60.0f); }
    /// The journal since the last call.
    std::vector<std::string> Take() {
        auto lines = Journal();
        Journal().clear();
        return lines;
    }

    Engine::LogCapture log;
    Engine::World world;
    Engine::Scene& scene = world.GetScene();
};

using Lines = std::vector<std::string>;

}  // namespace EngineTest
