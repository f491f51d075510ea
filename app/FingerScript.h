#pragma once
// A finger script: touches for a headless run, read from a JSON array of steps,
//     [{"at": 4, "press": [540, 960]},
//      {"at": 5, "drag": [360, 0], "seconds": 0.5},
//      {"at": 6, "move": [540, 960]},
//      {"at": 7, "release": true},
//      {"at": 9, "tap": [540, 300]}]
// "at" is game seconds; positions and drags are screen pixels; a drag is spread
// evenly over the frames of its "seconds" (one frame without); a tap presses and
// releases one frame later, as a quick touch on a button. Each step may name its
// "finger" (default 1, so that the command line's taps, which use finger 0, never
// clash with it).
// A script is refused unless each value is one a run can use: "at" up to a day,
// a drag's "seconds" up to a minute, fingers 0 to 9, positions within 100 000
// pixels either way, and 100 000 steps at most.

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/ScriptedFingerSource.h"

namespace Vorel::App {

struct FingerStep {
    enum class Kind { Press, Move, Drag, Release, Tap };
    double At = 0;  ///< game seconds
    Kind What = Kind::Press;
    int Finger = 1;
    Engine::Vec2 Position{0, 0};  ///< where a press, move or tap goes, or how far a drag goes
    double Seconds = 0;           ///< how long a drag takes
};

/// A script that does not fit: the message names the file, the step and the field.
struct FingerScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Reads and checks a script; throws FingerScriptError when it does not fit.
std::vector<FingerStep> ReadFingerScript(const std::filesystem::path& file);
/// Puts the steps on the source's timeline for a run of `dt` seconds a frame.
void ScheduleFingerScript(Engine::ScriptedFingerSource& source, const std::vector<FingerStep>& steps, float dt);

}  // namespace Vorel::App
