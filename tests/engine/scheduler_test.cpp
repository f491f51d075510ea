/*
 * Drives a Scheduler with made-up frame times and checks when its one-shot timers and per-frame
 * streams run. After and EveryFrame take a callback and return a TimerHandle that can tell whether
 * the callback is still pending, or cancel it; Tick(now) then runs what is due. Callbacks append
 * to logs captured by reference, and the expectations compare those logs, which checks order as
 * well as count. One test goes through a World instead, to cover timers started from component
 * steps. The ordering and cancelling cases share Env, which gives timers and streams names so that
 * one callback can reach another's handle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/reactive/Scheduler.h"
#include "engine/reactive/TimerHandle.h"

using Engine::Object;
using Engine::Scheduler;
using Engine::TimerHandle;

namespace {

// Adds nothing to Object; it exists to be created and destroyed as the owner of a callback.
class Target : public Object {};

struct DueCase {
    std::string Name;
    double Seconds;
    double Step;  ///< seconds per frame
    int Frame;    ///< the frame the timer must fire on, counting from 1
};

// Times are summed step by step, so they carry rounding error. Ten additions of 0.1 give
// 0.9999999999999999 in double, just short of 1, yet the timer must fire on frame 10; a plain "now
// >= due" would wait for frame 11.
TEST(Scheduler, TimerFiresOnTheFirstFrameThatReachesItsDueTime) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<DueCase> cases = {
        {"3 s at 60 frames a second, rounding error and all", 3.0, 1.0 / 60.0, 180},
        {"same with a float frame time, as the clock keeps it", 3.0, double(1.0f / 60.0f), 180},
        {"half a second", 0.5, 1.0 / 60.0, 30},
        {"1 s in tenths", 1.0, 0.1, 10},
        {"between frames: the later frame", 0.25, 0.1, 3},
        {"zero: the next frame", 0.0, 1.0 / 60.0, 1},
        {"negative: the next frame", -2.0, 1.0 / 60.0, 1},
        {"NaN: the next frame, not never", nan, 1.0 / 60.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Scheduler scheduler;
        std::vector<int> firedOn;
        // Declared before the timer because the callback captures it by reference and records the
        // value the loop has reached when it fires.
        int frame = 0;
        TimerHandle timer = scheduler.After(c.Seconds, [&] { firedOn.push_back(frame); });
        double now = 0;
        // Runs ten frames past the expected one, so a timer that fires late or a second time shows
        // up in the list.
        for (frame = 1; frame <= c.Frame + 10; ++frame) {
            EXPECT_EQ(timer.IsPending(), firedOn.empty());
            now += c.Step;
            scheduler.Tick(now);
        }
        // The braces make a list of one element, so this demands exactly one firing, on that
        // frame.
        EXPECT_EQ(firedOn, std::vector<int>{c.Frame});
        EXPECT_FALSE(timer.IsPending());
        EXPECT_EQ(scheduler.PendingCount(), 0u);
    }
}

TEST(Scheduler, DelaysCountFromTheFramesTime) {
    Scheduler scheduler(5.0);
    std::vector<double> firedAt;
    double now = 5.0;
    // Sets the logged time before ticking, so a callback records the time of the Tick that runs
    // it.
    auto tick = [&](double t) {
        now = t;
        scheduler.Tick(t);
    };
    scheduler.After(1, [&] { firedAt.push_back(now); });  // before any Tick: from construction, due at 6
    tick(5.5);
    tick(6.0);
    tick(10.0);
    // Counts from the Tick at 10, so it is due at 12; the tick at 11.9 must leave it waiting.
    scheduler.After(2, [&] {
        firedAt.push_back(now);
        scheduler.After(1, [&] { firedAt.push_back(now); });  // from a callback: from this Tick, due at 13
    });
    tick(11.9);
    tick(12.0);
    tick(12.9);
    tick(13.0);
    EXPECT_EQ(firedAt, (std::vector<double>{6.0, 12.0, 13.0}));
    EXPECT_DOUBLE_EQ(scheduler.Now(), 13.0);

    // Once a frame's time has begun, timers made in its steps count from it, not from the
    // last Tick; and a frame's beginning never moves the time back.
    scheduler.BeginFrame(14.0);
    scheduler.After(0.5, [&] { firedAt.push_back(now); });
    // An earlier time than the 14.0 already begun, so it must be ignored and the next timer is due
    // at 14.5 as well.
    scheduler.BeginFrame(13.5);
    scheduler.After(0.5, [&] { firedAt.push_back(now); });
    // Had the time gone back to 13.5, the second timer would be due at 14.0 and fire here.
    tick(14.0);
    tick(14.4);
    EXPECT_EQ(firedAt.size(), 3u) << "neither is due before 14.5";
    tick(14.5);
    EXPECT_EQ(firedAt, (std::vector<double>{6.0, 12.0, 13.0, 14.5, 14.5}));
}

// With frames of 0.1 s, half a second is five frames, so timers started in frame 3 fire in frame
// 8. Counting from the Tick of frame 2 would give 7 instead.
TEST(Scheduler, ATimerStartedInAFramesStepsCountsFromThatFrame) {
    Engine::World world({.FixedDeltaTime = 0.1f});
    struct Starter : Engine::Component {
        std::vector<long>* Fired = nullptr;
        void FixedUpdate() override {
            // Both steps act in frame 3 alone, so each adds one timer and the list ends with two
            // entries.
            if (Engine::Time::FrameCount() != 3) return;
            Engine::World::Current().Timers().After(0.5, [this] { Fired->push_back(Engine::Time::FrameCount()); });
        }
        void Update() override {
            if (Engine::Time::FrameCount() != 3) return;
            Engine::World::Current().Timers().After(0.5, [this] { Fired->push_back(Engine::Time::FrameCount()); });
        }
    };
    std::vector<long> fired;
    world.GetScene().CreateObject("Starter").AddComponent<Starter>().Fired = &fired;
    world.Run(12, 0.1f);
    EXPECT_EQ(fired, (std::vector<long>{8, 8})) << "half a second after frame 3, from the physics step or the update";
}

// A small world for the ordering and cancelling cases: named timers and streams
// that log their name, and the handles to reach them by name.
struct Env {
    // Runner's callbacks hold a pointer to this Env, so it must stay where it is while they can
    // still run.
    Scheduler Timers;
    std::string Log;
    std::map<std::string, TimerHandle> Handles;

    void Timer(const std::string& name, double seconds, std::function<void(Env&)> action = {}) {
        // A second timer or stream under the same name replaces the stored handle.
        Handles[name] = Timers.After(seconds, Runner(name, std::move(action)));
    }
    void Stream(const std::string& name, std::function<void(Env&)> action = {}) {
        Handles[name] = Timers.EveryFrame(Runner(name, std::move(action)));
    }
    std::function<void()> Runner(const std::string& name, std::function<void(Env&)> action) {
        // Logs the name before running the action, so a callback that cancels itself or clears the
        // scheduler still appears in the log.
        return [this, name, action] {
            Log += name + " ";
            if (action) action(*this);
        };
    }
};

std::function<void(Env&)> Cancel(const std::string& name) {
    // The handle is looked up when the action runs, not when it is made. That lets "a" be given
    // Cancel("b") before "b" has been created.
    return [name](Env& env) { env.Handles[name].Cancel(); };
}

struct TickCase {
    std::string Name;
    std::function<void(Env&)> Setup;
    std::string Expected;  ///< what ran in ticks at 1, 2 and 3 s, ticks ended by "|"
};

// Each case fills a fresh Env, ticks it at 1, 2 and 3 s and compares the whole log. Delays below 1
// are therefore all due in the first tick, where their order shows.
TEST(Scheduler, OrderingAndCancellingTable) {
    const std::vector<TickCase> cases = {
        {"timers by due time, ties in creation order, then streams in creation order",
         [](Env& e) {
             e.Timer("c", 0.3);
             e.Timer("a", 0.1);
             e.Timer("b", 0.1);
             e.Stream("s1");
             e.Timer("z", 0.2);
             e.Stream("s2");
         },
         "a b z c s1 s2 | s1 s2 | s1 s2 |"},
        {"cancelled before due, twice",
         [](Env& e) {
             // Due at 1.5, so without the cancelling it would run in the tick at 2.
             e.Timer("a", 1.5);
             e.Handles["a"].Cancel();
             e.Handles["a"].Cancel();
         },
         "| | |"},
        {"a timer cancels a later one of the same tick",
         [](Env& e) {
             // Both are due in the tick at 1, so "b" is cancelled when its time has already come
             // but before its turn.
             e.Timer("a", 0.1, Cancel("b"));
             e.Timer("b", 0.2);
         },
         "a | | |"},
        {"a timer cancels itself while firing", [](Env& e) { e.Timer("a", 0.5, Cancel("a")); }, "a | | |"},
        {"a stream cancels itself", [](Env& e) { e.Stream("s", Cancel("s")); }, "s | | |"},
        {"a stream cancels a later stream",
         [](Env& e) {
             e.Stream("s1", Cancel("s2"));
             e.Stream("s2");
         },
         "s1 | s1 | s1 |"},
        {"a stream cancels an earlier stream",
         [](Env& e) {
             e.Stream("s1");
             e.Stream("s2", Cancel("s1"));
         },
         "s1 s2 | s2 | s2 |"},
        {"a timer cancels a stream of the same tick",
         [](Env& e) {
             e.Timer("a", 0.5, Cancel("s"));
             e.Stream("s");
         },
         "a | | |"},
        {"cancelling a fired timer does nothing",
         [](Env& e) {
             e.Timer("a", 0.5);
             // Cancels "a" in each tick, always after it has fired, since timers run before
             // streams.
             e.Stream("s", Cancel("a"));
         },
         "a s | s | s |"},
        {"made during a tick, even if due, waits for the next",
         [](Env& e) {
             e.Timer("a", 0.5, [](Env& env) {
                 // Made in the tick at 1 with no delay, it is due at once but must wait for the
                 // tick at 2. Otherwise a callback that keeps making zero-delay timers could hold
                 // a tick forever.
                 env.Timer("n", 0);
                 env.Stream("m");
             });
         },
         "a | n m | m |"},
        {"the handle of a fired timer does not cancel the timer that reuses its slot",
         [](Env& e) {
             e.Timer("a", 0.5, [](Env& env) {
                 // Keeps the old handle, so that it can be cancelled after "b" has been made and
                 // may have taken over the freed slot.
                 TimerHandle fired = env.Handles["a"];
                 // Due at 2, counted from the running tick; its "b" in the second tick proves that
                 // the old handle did not cancel it.
                 env.Timer("b", 1);
                 fired.Cancel();
             });
         },
         "a | b | |"},
        {"clear from a callback skips the rest of the tick; what is made after it runs from the next",
         [](Env& e) {
             e.Timer("a", 0.1, [](Env& env) {
                 env.Timers.Clear();
                 env.Timer("n", 0);
                 env.Stream("m");
             });
             // This timer and the stream below are both due in the tick that clears, so their
             // absence from the log shows that the rest was skipped.
             e.Timer("b", 0.2);
             e.Stream("s");
         },
         "a | n m | m |"},
        {"a Tick from a callback is ignored",
         [](Env& e) {
             e.Timer("a", 0.5, [](Env& env) { env.Timers.Tick(100); });
             // Would fire only if the nested Tick(100) took effect, as the table's own ticks stop
             // at 3.
             e.Timer("b", 50);
         },
         "a | | |"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Env env;
        c.Setup(env);
        for (double now : {1.0, 2.0, 3.0}) {
            env.Timers.Tick(now);
            env.Log += "| ";
        }
        // The loop adds a space after each bar, while Expected ends on the bar itself.
        EXPECT_EQ(env.Log, c.Expected + " ");
    }
}

TEST(Scheduler, StreamRunsEveryTickUntilCancelled) {
    Scheduler scheduler;
    int runs = 0;
    TimerHandle stream = scheduler.EveryFrame([&] { ++runs; });
    for (int frame = 1; frame <= 10; ++frame) scheduler.Tick(frame / 60.0);
    EXPECT_TRUE(stream.IsPending());
    stream.Cancel();
    EXPECT_FALSE(stream.IsPending());
    for (int frame = 11; frame <= 20; ++frame) scheduler.Tick(frame / 60.0);
    EXPECT_EQ(runs, 10);
}

TEST(Scheduler, StreamKeepsItsCapturesWhileItMakesManyTimers) {
    // The capture fits inside std::function's own buffer: the running stream must
    // not sit in the slot table while that table grows under it.
    Scheduler scheduler;
    struct Maker {
        Scheduler* Target;
        void operator()() const {
            for (int i = 0; i < 100; ++i) Target->After(1, [] {});
            // Reads the captured pointer again after a hundred insertions, so a capture moved or
            // overwritten by the table's growth would be noticed here.
            Target->EveryFrame([] {});
        }
    };
    TimerHandle stream = scheduler.EveryFrame(Maker{&scheduler});
    scheduler.Tick(1);
    stream.Cancel();
    // The hundred timers are due at 2 and the new stream stays, which makes 101; the cancelled
    // maker no longer counts.
    EXPECT_EQ(scheduler.PendingCount(), 101u);
}

TEST(Scheduler, CallbacksOfAGoneOwnerAreDroppedOwnerlessOnesRun) {
    Scheduler scheduler;
    std::vector<std::string> ran;
    auto early = std::make_unique<Target>();
    auto late = std::make_unique<Target>();
    auto streamOwner = std::make_unique<Target>();
    // The first timer destroys the owner of a timer due later in the same tick.
    scheduler.After(0.1, [&] { ran.push_back("early"); late.reset(); }, early.get());
    // Due in the same tick as the first timer, whose callback has destroyed this one's owner by
    // the time its turn comes.
    TimerHandle lateTimer = scheduler.After(0.2, [&] { ran.push_back("late"); }, late.get());
    scheduler.After(0.3, [&] { ran.push_back("ownerless"); });
    TimerHandle stream = scheduler.EveryFrame([&] { ran.push_back("stream"); }, streamOwner.get());
    EXPECT_EQ(scheduler.PendingCount(), 4u);

    scheduler.Tick(1);
    EXPECT_FALSE(lateTimer.IsPending());
    streamOwner.reset();
    EXPECT_FALSE(stream.IsPending());
    // Checked before the next Tick: callbacks of a gone owner stop counting at once, without
    // waiting for a tick to drop them.
    EXPECT_EQ(scheduler.PendingCount(), 0u);
    scheduler.Tick(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "ownerless", "stream"}));
}

TEST(Scheduler, ClearDropsEverythingAndTheSchedulerKeepsWorking) {
    Scheduler scheduler;
    int runs = 0;
    TimerHandle timer = scheduler.After(0.5, [&] { ++runs; });
    scheduler.EveryFrame([&] { ++runs; });
    scheduler.Clear();
    EXPECT_FALSE(timer.IsPending());
    EXPECT_EQ(scheduler.PendingCount(), 0u);
    scheduler.Tick(1);
    EXPECT_EQ(runs, 0);
    // Counts from the Tick at 1, so it is due at 1.5 and runs in the Tick at 2.
    scheduler.After(0.5, [&] { ++runs; });
    scheduler.Tick(2);
    EXPECT_EQ(runs, 1);
}

TEST(Scheduler, CallbackMayDestroyTheScheduler) {
    auto scheduler = std::make_unique<Scheduler>();
    std::vector<std::string> ran;
    scheduler->After(0.1, [&] {
        ran.push_back("a");
        // Destroys the scheduler while its own Tick is still on the stack, so Tick must not touch
        // its members once this callback returns.
        scheduler.reset();
    });
    TimerHandle later = scheduler->After(0.2, [&] { ran.push_back("b"); });
    scheduler->Tick(1);
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
    // Handles outlive their scheduler harmlessly.
    EXPECT_FALSE(later.IsPending());
    later.Cancel();
}

TEST(Scheduler, EmptyCallbackGivesAnEmptyHandle) {
    Scheduler scheduler;
    TimerHandle timer = scheduler.After(1, nullptr);
    TimerHandle stream = scheduler.EveryFrame(nullptr);
    EXPECT_FALSE(timer.IsPending());
    EXPECT_FALSE(stream.IsPending());
    EXPECT_EQ(scheduler.PendingCount(), 0u);
    // Nothing may be run here: calling an empty std::function would throw std::bad_function_call.
    scheduler.Tick(2);
}

}  // namespace
