/*
 * Writes the input to a scratch file, reads it back as a finger script, and ends the process
 * through Broken if an accepted step holds a bad number. Accepted steps then go onto a local
 * source that is polled frame by frame, with each reported touch position checked for being
 * finite.
 */
#include <cmath>
#include <vector>

#include "app/FingerScript.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/log/Log.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzScratch.h"

namespace Vorel::Fuzz {

namespace {

/// Frames the scheduled script is polled for: past the first seconds of any sensible
/// script, so that its presses, drags and releases all run.
constexpr long c_framesPolled = 600;

}  // namespace

int FuzzFingerScript(const uint8_t* data, size_t size) {
    Engine::LogCapture quiet;
    const auto file = FuzzScratch::Write("fingers.json", data, size);
    std::vector<App::FingerStep> steps;
    try {
        // Only FingerScriptError counts as a refusal; any other exception leaves this function
        // uncaught and shows up as a crash.
        steps = App::ReadFingerScript(file);
    } catch (const App::FingerScriptError&) {
        return 0;
    }
    for (const App::FingerStep& step : steps)
        if (!std::isfinite(step.At) || step.At < 0 || !std::isfinite(step.Seconds) || step.Seconds < 0 ||
            !std::isfinite(step.Position.x) || !std::isfinite(step.Position.y))
            Broken("finger_script", "a step read without an error has a time or a place that is not a sane number");
    Engine::ScriptedFingerSource source;
    // At a sixtieth of a second per frame, the 600 polls span ten seconds of script.
    App::ScheduleFingerScript(source, steps, 1.0f / 60.0f);
    std::vector<Engine::Touch> touches;
    for (long frame = 1; frame <= c_framesPolled; ++frame) {
        source.Poll(frame, touches);
        for (const Engine::Touch& touch : touches)
            if (!std::isfinite(touch.Position.x) || !std::isfinite(touch.Position.y))
                Broken("finger_script", "a finger is reported at a place that is not a number");
    }
    return 0;
}

}  // namespace Vorel::Fuzz
