/*
 * Checks in which frame and phase a coroutine resumes, how it ends, and when its frame is freed.
 * Routine bodies write lines to a Probe, stamped with the frame count and the current phase, and
 * most tests compare the whole list, so a missing, extra or reordered step fails. Stage sets this
 * up: its hooks and its marker component change the Probe's phase just ahead of the code that runs
 * in that phase, which holds only while they are added before the routine runner and the host.
 * FrameGuard objects living in the coroutine frames count how many of those were destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/RoutineRunner.h"

using namespace Engine;

namespace {

/// Records what routines did, stamped with the frame and the phase it happened in.
struct Probe {
    std::vector<std::string> Lines;
    // Stays "Setup" until the first marker runs, so a step taken before any frame is stamped "@0
    // Setup".
    std::string Phase = "Setup";
    void Note(const std::string& what) {
        // Gives lines such as "step1@2 AfterUpdate": what happened, the frame, then the phase.
        Lines.push_back(what + "@" + std::to_string(Time::FrameCount()) + " " + Phase);
    }
};

/// Sets the probe's phase for the per-frame steps; it is the first component, so it
/// runs before anything a test adds.
class PhaseMarker : public Component {
public:
    // Must be set before the first frame, since both methods use it without a check.
    Probe* Target = nullptr;
    void Update() override { Target->Phase = "Update"; }
    void LateUpdate() override { Target->Phase = "LateUpdate"; }
};

/// A component that runs a test's code once, in the Update of a chosen frame.
class Host : public Component {
public:
    // Frames count from 1 here: the first step of the world runs with FrameCount() at 1, and 0
    // means that no frame has run.
    long OnFrame = 1;
    std::function<void(Host&)> OnUpdate;
    void Update() override {
        // The function is moved out before it is called. That makes it run once, and the temporary
        // holding it lives until the call returns, so the callback may assign a new OnUpdate
        // without destroying itself.
        if (OnUpdate && Time::FrameCount() == OnFrame) std::exchange(OnUpdate, nullptr)(*this);
    }
};

/// Counts how many routine frames holding one were freed.
struct FrameGuard {
    int* Freed;
    explicit FrameGuard(int* freed) : Freed(freed) {}
    // A copy would add to the count a second time when destroyed, so each guard stands for exactly
    // one coroutine frame.
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
    ~FrameGuard() { ++*Freed; }
};

/// A world with phase markers in front of the routine runner, and one host object.
struct Stage {
    World Game{{.MaxDeltaTime = 1}};  // frames as long as a case asks: these time waits, not the long-frame clamp
    Probe Record;
    GameObject* Object = nullptr;
    Host* Owner = nullptr;

    Stage() {
        // Added before the runner exists, so each marker runs ahead of the runner's hook.
        using P = World::Phase;
        // The hooks keep a pointer to this Stage and outlive the loop, so each takes its own
        // string, and a Stage must stay where it was built.
        for (auto [phase, name] : {std::pair{P::AfterUpdate, "AfterUpdate"}, {P::Tweens, "Tweens"},
                                   {P::Render, "Render"}, {P::EndOfFrame, "EndOfFrame"}})
            Game.AddHook(phase, [this, name = std::string(name)] { Record.Phase = name; });
        Game.Get<RoutineRunner>();
        // Created before the Host object, so that its Update runs first. The other way round, a
        // routine started in frame 1 from Host::Update would be stamped "Setup" instead of
        // "Update".
        Game.GetScene().CreateObject("Marker").AddComponent<PhaseMarker>().Target = &Record;
        Object = &Game.GetScene().CreateObject("Host");
        Owner = &Object->AddComponent<Host>();
    }
    RoutineRunner& Runner() { return Game.Get<RoutineRunner>(); }
};

using Wait = std::variant<WaitForEndOfFrame, NextFrame, WaitForSeconds>;

// Takes the waits by value because the coroutine frame has to own them: the caller's list may be
// gone after the first suspension. The probe is held by reference and must outlive the routine.
// With a null `freed` nothing is counted.
Routine CoSteps(Probe& probe, std::vector<Wait> waits, int* freed = nullptr) {
    // A local of the coroutine, so it is destroyed with the frame, whether the body ran to its end
    // or was dropped while suspended.
    std::unique_ptr<FrameGuard> guard = freed ? std::make_unique<FrameGuard>(freed) : nullptr;
    probe.Note("start");
    for (size_t i = 0; i < waits.size(); ++i) {
        // The wait is chosen by hand because a co_await inside a std::visit lambda would belong to
        // the lambda and not to this coroutine.
        if (auto* seconds = std::get_if<WaitForSeconds>(&waits[i]))
            co_await *seconds;
        else if (std::holds_alternative<NextFrame>(waits[i]))
            co_await NextFrame{};
        else
            co_await WaitForEndOfFrame{};
        // Written after the wait, so "step1" means that waits[0] has ended. A routine that runs
        // through n waits leaves n + 1 lines, counting "start".
        probe.Note("step" + std::to_string(i + 1));
    }
}

struct FrameCase {
    std::string Name;
    std::vector<Wait> Waits;
    bool StartInUpdate;  ///< else before the first frame
    float Delta;         ///< seconds per frame
    int Frames;
    std::vector<std::string> Expected;
    // Comes last with a default, so that rows at normal speed can leave it out.
    float TimeScale = 1;
};

TEST(Routine, ResumesInTheFrameAndPhaseItsWaitNames) {
    const float sixty = 1.0f / 60.0f;
    // Waits in seconds end in the first frame whose time reaches them. From Setup, 0.5 s at 0.1 s
    // a frame takes 5 frames; at half speed each frame adds 0.05 s and it takes 10. Started in
    // frame 1, 0.25 s has seen 0.2 s by frame 3 and 0.3 s by frame 4, so it resumes in frame 4.
    // Zero and negative waits act as NextFrame.
    const std::vector<FrameCase> cases = {
        {"no wait: ends inside StartRoutine", {}, true, 0.1f, 3, {"start@1 Update"}},
        {"end of frame from Update: the same frame", {WaitForEndOfFrame{}}, true, 0.1f, 3,
         {"start@1 Update", "step1@1 EndOfFrame"}},
        {"end of frame twice: once per frame", {WaitForEndOfFrame{}, WaitForEndOfFrame{}}, true, 0.1f, 4,
         {"start@1 Update", "step1@1 EndOfFrame", "step2@2 EndOfFrame"}},
        {"next frame from Update: not this frame's AfterUpdate", {NextFrame{}, NextFrame{}}, true, 0.1f, 4,
         {"start@1 Update", "step1@2 AfterUpdate", "step2@3 AfterUpdate"}},
        {"next frame, then end of that frame", {NextFrame{}, WaitForEndOfFrame{}}, true, 0.1f, 4,
         {"start@1 Update", "step1@2 AfterUpdate", "step2@2 EndOfFrame"}},
        {"end of frame, then next frame", {WaitForEndOfFrame{}, NextFrame{}}, true, 0.1f, 4,
         {"start@1 Update", "step1@1 EndOfFrame", "step2@2 AfterUpdate"}},
        {"started before any frame", {NextFrame{}, WaitForEndOfFrame{}}, false, 0.1f, 3,
         {"start@0 Setup", "step1@1 AfterUpdate", "step2@1 EndOfFrame"}},
        {"seconds: the frame that reaches them", {WaitForSeconds{0.5f}}, false, 0.1f, 8,
         {"start@0 Setup", "step1@5 AfterUpdate"}},
        {"seconds between frames: the later frame", {WaitForSeconds{0.25f}}, true, 0.1f, 8,
         {"start@1 Update", "step1@4 AfterUpdate"}},
        {"3 s at 60 frames a second, float time and all", {WaitForSeconds{3}}, false, sixty, 200,
         {"start@0 Setup", "step1@180 AfterUpdate"}},
        {"ten frames of 0.9f fall a hair short of 9 s: within the tolerance", {WaitForSeconds{9}}, false, 0.9f, 12,
         {"start@0 Setup", "step1@10 AfterUpdate"}},
        {"seconds back to back count from each resume", {WaitForSeconds{0.2f}, WaitForSeconds{0.2f}}, false, 0.1f,
         8, {"start@0 Setup", "step1@2 AfterUpdate", "step2@4 AfterUpdate"}},
        {"zero seconds: the next frame", {WaitForSeconds{0}, WaitForSeconds{-1}}, true, 0.1f, 5,
         {"start@1 Update", "step1@2 AfterUpdate", "step2@3 AfterUpdate"}},
        {"scaled time: half speed doubles the frames", {WaitForSeconds{0.5f}}, false, 0.1f, 12,
         {"start@0 Setup", "step1@10 AfterUpdate"}, 0.5f},
        {"paused time holds seconds", {WaitForSeconds{0.1f}}, false, 0.1f, 20, {"start@0 Setup"}, 0.0f},
        {"paused time still lets frames pass", {NextFrame{}, WaitForEndOfFrame{}}, false, 0.1f, 3,
         {"start@0 Setup", "step1@1 AfterUpdate", "step2@1 EndOfFrame"}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Stage stage;
        Time::SetTimeScale(c.TimeScale);
        RoutineHandle handle;
        // Captures `handle` by reference, because with StartInUpdate the routine starts, and the
        // handle is filled, only during Run.
        auto start = [&](Host& host) { handle = host.StartRoutine(CoSteps(stage.Record, c.Waits)); };
        if (c.StartInUpdate)
            stage.Owner->OnUpdate = start;
        else
            start(*stage.Owner);
        stage.Game.Run(c.Frames, c.Delta);
        EXPECT_EQ(stage.Record.Lines, c.Expected);
        // One line for the start and one for each wait. The paused row has 1 line where 2 would
        // mean the end, so its handle must still be running and the runner must count 1.
        const bool allStepsRan = stage.Record.Lines.size() == c.Waits.size() + 1;
        EXPECT_EQ(handle.IsRunning(), !allStepsRan);
        EXPECT_EQ(stage.Runner().RunningCount(), allStepsRan ? 0u : 1u);
    }
}

TEST(Routine, FirstStepRunsInsideStartRoutine) {
    Stage stage;
    RoutineHandle handle = stage.Owner->StartRoutine(CoSteps(stage.Record, {NextFrame{}}));
    EXPECT_EQ(stage.Record.Lines, std::vector<std::string>{"start@0 Setup"});
    EXPECT_TRUE(handle.IsRunning());
    // A default-made Routine has no coroutine behind it, and starting it gives a handle that is
    // not running.
    RoutineHandle none = stage.Owner->StartRoutine(Routine{});
    EXPECT_FALSE(none.IsRunning());
}

// `name` is taken by value so that the coroutine frame owns the text across the wait.
Routine CoChild(Probe& probe, std::string name, bool fail) {
    probe.Note(name + " begins");
    co_await NextFrame{};
    // Thrown after the wait, so the exception arises in a resumed step and has to travel to the
    // parent that awaits this child.
    if (fail) throw std::runtime_error(name + " broke");
    probe.Note(name + " ends");
}

Routine CoParent(Probe& probe) {
    probe.Note("parent begins");
    co_await CoChild(probe, "first", false);
    probe.Note("parent between");
    // The child's exception comes out of the co_await expression, so an ordinary try block in the
    // parent catches it and the parent goes on.
    try {
        co_await CoChild(probe, "second", true);
    } catch (const std::runtime_error& e) {
        probe.Note(std::string("parent caught ") + e.what());
    }
    co_await WaitForEndOfFrame{};
    probe.Note("parent ends");
}

TEST(Routine, SubRoutinesRunToTheirEndInsideTheirParent) {
    Stage stage;
    RoutineHandle handle = stage.Owner->StartRoutine(CoParent(stage.Record));
    // The parent ends in frame 2. The frames after that would show any line written too late.
    stage.Game.Run(4, 0.1f);
    // A child starts at once inside its parent's step, and the parent goes on in the same pass in
    // which the child ends. So "second begins" has the same stamp as "first ends", but the second
    // child's NextFrame still waits for frame 2.
    const std::vector<std::string> expected = {
        "parent begins@0 Setup",  "first begins@0 Setup",  "first ends@1 AfterUpdate",
        "parent between@1 AfterUpdate", "second begins@1 AfterUpdate", "parent caught second broke@2 AfterUpdate",
        "parent ends@2 EndOfFrame",
    };
    EXPECT_EQ(stage.Record.Lines, expected);
    EXPECT_FALSE(handle.IsRunning());
}

// Builds a chain of `depth` suspended coroutine frames, each holding one guard. Only the innermost
// waits on a timer; the others wait for their child.
Routine CoNest(int depth, int* freed) {
    FrameGuard guard(freed);
    if (depth > 1)
        co_await CoNest(depth - 1, freed);
    else
        co_await WaitForSeconds{1e6f};
}

TEST(Routine, DestroyedOwnersFreeTheirFramesByTheNextPhase) {
    Stage stage;
    int freed = 0;
    // Deep sub-routine chains on many components of one level: none may wait for its
    // million-second timer to be freed.
    GameObject& level = stage.Game.GetScene().CreateObject("Level");
    for (int i = 0; i < 200; ++i) {
        auto& host = stage.Game.GetScene().CreateObject("Piece", &level).AddComponent<Host>();
        // First steps run inside StartRoutine, so the whole chain exists when the call returns.
        // One chain is 200 deep and 199 are 3 deep.
        host.StartRoutine(CoNest(i == 0 ? 200 : 3, &freed));
    }
    stage.Game.Run(2, 0.1f);
    EXPECT_EQ(freed, 0);
    // Counts started routines and not coroutine frames: the nested children add nothing to it.
    EXPECT_EQ(stage.Runner().RunningCount(), 200u);
    stage.Game.GetScene().DestroyImmediate(level);
    // The running count drops as soon as the owners are destroyed, while the freeing of the frames
    // is only checked after the next step.
    EXPECT_EQ(stage.Runner().RunningCount(), 0u);
    stage.Game.Step(0.1f);
    // 200 + 597 = 797 guards, one for each frame of every chain.
    EXPECT_EQ(freed, 200 + 199 * 3);
}

enum class Kill { Destroy, DestroyImmediate, DestroyObject, DestroyObjectImmediate, DestroyParentImmediate };

struct OwnerCase {
    std::string Name;
    Kill How;
    bool FromOwnStep;  ///< the routine kills its own component, else another component in Update
    std::vector<std::string> Expected;
};

// After an immediate kill `host` refers to a destroyed component, so callers must not use it
// again. DestroyParentImmediate needs a host whose object has a parent, as it is dereferenced
// without a check.
void KillHost(Scene& scene, Host& host, Kill how) {
    switch (how) {
    case Kill::Destroy: scene.Destroy(host); break;
    case Kill::DestroyImmediate: scene.DestroyImmediate(host); break;
    case Kill::DestroyObject: scene.Destroy(host.Owner()); break;
    case Kill::DestroyObjectImmediate: scene.DestroyImmediate(host.Owner()); break;
    case Kill::DestroyParentImmediate: scene.DestroyImmediate(*host.Owner().Parent()); break;
    }
}

Routine CoKillSelf(Probe& probe, Scene& scene, Host& self, Kill how, int* freed) {
    FrameGuard guard(freed);
    co_await NextFrame{};
    probe.Note("kills itself");
    // `self` may be gone from here on: only the frame's own state is touched.
    KillHost(scene, self, how);
    // Written for each kind of kill: a step that is already running goes on to its next suspension
    // even when its component is gone.
    probe.Note("after kill");
    // After a deferred Destroy the component lasts to the end of the frame, so this wait still
    // completes in frame 1. After an immediate kill the routine ends here.
    co_await WaitForEndOfFrame{};
    probe.Note("end of frame");
    co_await NextFrame{};
    probe.Note("never");
}

TEST(Routine, EndsWithItsComponentHoweverItDies) {
    const std::vector<std::string> killedInUpdate = {"start@0 Setup", "step1@1 AfterUpdate"};
    // A Destroy in the Update of frame 2 takes effect after that frame, so its AfterUpdate and
    // EndOfFrame steps still run. An immediate kill at the same point leaves nothing from frame 2.
    const std::vector<std::string> killedInUpdateLate = {"start@0 Setup", "step1@1 AfterUpdate",
                                                         "step2@2 AfterUpdate", "step3@2 EndOfFrame"};
    const std::vector<std::string> selfNow = {"kills itself@1 AfterUpdate", "after kill@1 AfterUpdate"};
    const std::vector<std::string> selfLate = {"kills itself@1 AfterUpdate", "after kill@1 AfterUpdate",
                                               "end of frame@1 EndOfFrame"};
    const std::vector<OwnerCase> cases = {
        {"Destroy in Update: this frame's steps still run", Kill::Destroy, false, killedInUpdateLate},
        {"Destroy of the object in Update", Kill::DestroyObject, false, killedInUpdateLate},
        {"DestroyImmediate in Update", Kill::DestroyImmediate, false, killedInUpdate},
        {"DestroyImmediate of the object in Update", Kill::DestroyObjectImmediate, false, killedInUpdate},
        {"DestroyImmediate of a parent in Update", Kill::DestroyParentImmediate, false, killedInUpdate},
        {"its own step: Destroy", Kill::Destroy, true, selfLate},
        {"its own step: Destroy of its object", Kill::DestroyObject, true, selfLate},
        {"its own step: DestroyImmediate", Kill::DestroyImmediate, true, selfNow},
        {"its own step: DestroyImmediate of its object", Kill::DestroyObjectImmediate, true, selfNow},
        {"its own step: DestroyImmediate of a parent", Kill::DestroyParentImmediate, true, selfNow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Stage stage;
        Scene& scene = stage.Game.GetScene();
        // Given a parent of its own so that the DestroyParentImmediate rows have one to destroy.
        Host& victim = scene.CreateObject("Victim", &scene.CreateObject("Parent")).AddComponent<Host>();
        int freed = 0;
        RoutineHandle handle;
        if (c.FromOwnStep) {
            handle = victim.StartRoutine(CoKillSelf(stage.Record, scene, victim, c.How, &freed));
        } else {
            // The waits reach past the kill in frame 2: the fourth step would come in frame 3 and
            // show a routine that outlived its component.
            handle = victim.StartRoutine(CoSteps(stage.Record, {NextFrame{}, NextFrame{}, WaitForEndOfFrame{},
                                                                NextFrame{}, NextFrame{}},
                                                 &freed));
            // The kill comes from the stage's own host, which survives it, so the callback does
            // not destroy the component it runs in.
            stage.Owner->OnFrame = 2;
            stage.Owner->OnUpdate = [&](Host&) { KillHost(scene, victim, c.How); };
        }
        stage.Game.Run(5, 0.1f);
        EXPECT_EQ(stage.Record.Lines, c.Expected);
        // Exactly one, so the frame is neither leaked nor destroyed twice, even when the kill came
        // from within its own step.
        EXPECT_EQ(freed, 1);
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_EQ(stage.Runner().RunningCount(), 0u);
    }
}

// Takes a pointer to the handle because the handle does not exist yet: the first step runs inside
// StartRoutine, whose result is assigned only afterwards. Reading it after the first wait finds it
// set.
Routine CoStopper(Probe& probe, Host& self, RoutineHandle* own, bool stopAll, int* freed) {
    FrameGuard guard(freed);
    co_await NextFrame{};
    probe.Note("stops");
    if (stopAll)
        self.StopAllRoutines();
    else
        own->Stop();
    probe.Note("still in its step");
    // The stop asked for above takes effect here: the routine suspends and is not resumed.
    co_await NextFrame{};
    probe.Note("never");
}

TEST(Routine, StoppingFromInsideEndsAtTheNextSuspension) {
    for (bool stopAll : {true, false}) {
        SCOPED_TRACE(stopAll ? "StopAllRoutines" : "its own handle");
        Stage stage;
        int freed = 0;
        RoutineHandle self;
        // Started first, so it resumes first in each pass.
        RoutineHandle sibling = stage.Owner->StartRoutine(CoSteps(stage.Record, {NextFrame{}, NextFrame{}}, &freed));
        self = stage.Owner->StartRoutine(CoStopper(stage.Record, *stage.Owner, &self, stopAll, &freed));
        stage.Game.Run(4, 0.1f);
        // The sibling resumes before the stopper in frame 1, so only a later step of it can be cut.
        std::vector<std::string> expected = {"start@0 Setup", "step1@1 AfterUpdate", "stops@1 AfterUpdate",
                                             "still in its step@1 AfterUpdate"};
        // Stopping through its own handle leaves the sibling alone, which then takes its second
        // step in frame 2 and ends by itself.
        if (!stopAll) expected.push_back("step2@2 AfterUpdate");
        EXPECT_EQ(stage.Record.Lines, expected);
        // The sibling and the stopper, each freed once, whether it was stopped or ran to its end.
        EXPECT_EQ(freed, 2);
        EXPECT_FALSE(self.IsRunning());
        EXPECT_FALSE(sibling.IsRunning());
    }
}

Routine CoSpawner(Probe& probe, Host& self, int* freed) {
    FrameGuard guard(freed);
    co_await WaitForEndOfFrame{};
    probe.Note("spawns");
    // Started from the end-of-frame pass: its own end-of-frame wait is for the next frame.
    self.StartRoutine(CoSteps(probe, {WaitForEndOfFrame{}, NextFrame{}}, freed));
    probe.Note("spawned");
    // Asked for in the end-of-frame pass of frame 1, so it resumes in the AfterUpdate of frame 2,
    // ahead of the end of frame the spawned routine waits for.
    co_await NextFrame{};
    probe.Note("stops all");
    // Covers the spawned routine, suspended at that moment, and this one, which still runs on to
    // its next wait.
    self.StopAllRoutines();
    co_await NextFrame{};
    probe.Note("never");
}

TEST(Routine, RoutinesStartAndStopEachOtherMidStep) {
    Stage stage;
    int freed = 0;
    stage.Owner->StartRoutine(CoSpawner(stage.Record, *stage.Owner, &freed));
    stage.Game.Run(5, 0.1f);
    // The spawned routine waits for the next end of frame, not the pass that started
    // it, and is stopped in frame 2's AfterUpdate before it gets there.
    const std::vector<std::string> expected = {
        "spawns@1 EndOfFrame",
        "start@1 EndOfFrame",
        "spawned@1 EndOfFrame",
        "stops all@2 AfterUpdate",
    };
    EXPECT_EQ(stage.Record.Lines, expected);
    // The spawner and the routine it spawned; the second was freed without taking a step past
    // "start".
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(stage.Runner().RunningCount(), 0u);
}

Routine CoThrow(Probe& probe, bool atOnce, bool standard) {
    probe.Note("begins");
    // The co_await makes this a coroutine even when it is skipped, so with atOnce the exception is
    // still raised inside the routine and does not leave StartRoutine.
    if (!atOnce) co_await NextFrame{};
    if (standard) throw std::runtime_error("the bucket is empty");
    // An int has no what(), so the log line has to fall back on a fixed text.
    throw 42;
}

TEST(Routine, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
    struct Case {
        std::string Name;
        bool AtOnce, Standard;
        std::string Line;
    };
    const std::vector<Case> cases = {
        {"in the first step", true, true, "routine of 'Host' ended by an exception: the bucket is empty"},
        {"in a later step", false, true, "routine of 'Host' ended by an exception: the bucket is empty"},
        {"not a std::exception", false, false, "routine of 'Host' ended by an exception: an exception of unknown type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Made anew for each row so that only this row's errors are counted, and before the Stage
        // so that it also outlives it.
        LogCapture log;
        Stage stage;
        RoutineHandle bystander = stage.Owner->StartRoutine(CoSteps(stage.Record, {NextFrame{}, NextFrame{}}));
        RoutineHandle thrower = stage.Owner->StartRoutine(CoThrow(stage.Record, c.AtOnce, c.Standard));
        stage.Game.Run(3, 0.1f);
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.Line});
        EXPECT_FALSE(thrower.IsRunning());
        // The bystander shares the owner and still takes its last step, so the exception ended one
        // routine and not the component's others.
        EXPECT_EQ(stage.Record.Lines.back(), "step2@2 AfterUpdate");
    }
}

TEST(Routine, HandlesStaySafeAfterTheRoutineAndTheWorldAreGone) {
    // Declared outside the block so that it outlives the world its routine ran in.
    RoutineHandle kept;
    {
        Stage stage;
        int freed = 0;
        kept = stage.Owner->StartRoutine(CoSteps(stage.Record, {WaitForSeconds{100}}, &freed));
        // Copies refer to the same routine: stopping it through one is seen by the other.
        RoutineHandle copy = kept;
        copy.Stop();
        EXPECT_EQ(freed, 1);  // stopped between steps: freed at once
        EXPECT_FALSE(kept.IsRunning());
        copy.Stop();

        RoutineHandle again = stage.Owner->StartRoutine(CoSteps(stage.Record, {WaitForSeconds{100}}, &freed));
        kept = again;
        stage.Game.Step(0.1f);
        EXPECT_TRUE(kept.IsRunning());
    }
    EXPECT_FALSE(kept.IsRunning());
    kept.Stop();
}

}  // namespace
