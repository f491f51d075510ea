/*
 * Turns a JSON finger script into timed touch actions on a ScriptedFingerSource. ReadFingerScript
 * parses the document and checks it step by step, throwing FingerScriptError at the first thing
 * out of bounds, so a caller gets either the whole list or nothing. ScheduleFingerScript then
 * converts each step's game seconds to frame numbers and queues the matching calls on the source.
 * It checks no ranges itself and relies on the limits enforced while reading.
 */
#include "app/FingerScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/Serialization.h"
#include "engine/template/JsonText.h"

namespace Vorel::App {

namespace {

using Engine::Json;

// What a script may ask for: a run of a day at most, drags of a minute, fingers of
// the script's own (the bot's are 10 and 11), and positions on or near a screen.
// Each step becomes actions on the timeline, a drag one for each of its frames.
constexpr double c_maxAt = 86400;
// With a dt of 0.02 a full 60-second drag already becomes 3000 queued actions.
constexpr double c_maxDragSeconds = 60;
// Must stay below Autoplay::c_tapFinger (10), or a script and the bot could drive the same finger
// id.
constexpr int c_maxFinger = 9;
constexpr float c_maxPixels = 100000;
constexpr size_t c_maxSteps = 100000;

// Stream formatting keeps messages short: 86400 prints as "86400", where std::to_string on a
// double would give "86400.000000". Six significant digits are kept.
std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Takes the zero-based index and reports it one-based, so index 0 reads as "step 1". Since it
// never returns, the readers can use a value right after their check.
[[noreturn]] void Fail(const std::filesystem::path& file, size_t step, const std::string& what) {
    throw FingerScriptError(file.string() + ": step " + std::to_string(step + 1) + ": " + what);
}

Engine::Vec2 ReadPoint(const Json& j, const std::filesystem::path& file, size_t step, const char* key) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        Fail(file, step, std::string("\"") + key + "\" must be [x, y] in screen pixels");
    const double x = j[0].get<double>(), y = j[1].get<double>();
    // Tested as a double, before the narrowing to float, and written as a negated "within" so that
    // a NaN would be refused too.
    if (!(std::abs(x) <= c_maxPixels && std::abs(y) <= c_maxPixels))
        Fail(file, step, std::string("\"") + key + "\" must lie within " + Number(c_maxPixels) +
                             " screen pixels either way");
    return {static_cast<float>(x), static_cast<float>(y)};
}

FingerStep ReadStep(const Json& j, const std::filesystem::path& file, size_t index) {
    if (!j.is_object()) Fail(file, index, "a step is an object");
    FingerStep step;
    auto at = j.find("at");
    if (at == j.end() || !at->is_number() || !(at->get<double>() >= 0))
        Fail(file, index, "\"at\" must be a non-negative number of game seconds");
    step.At = at->get<double>();
    // The cap also keeps frame numbers modest: a day at a dt of 0.02 is frame 4320000.
    if (step.At > c_maxAt)
        Fail(file, index, "\"at\" must be at most " + Number(c_maxAt) + " game seconds (a day), got " + Number(step.At));
    if (auto finger = j.find("finger"); finger != j.end()) {
        // A float with no fraction counts as whole, so 3.0 is accepted and 3.5 refused.
        const bool whole = finger->is_number_integer() ||
                           (finger->is_number_float() && finger->get<double>() == std::trunc(finger->get<double>()));
        if (!whole) Fail(file, index, "\"finger\" must be a whole number");
        const double id = finger->get<double>();
        // The range is checked before the cast, because converting a double that does not fit an
        // int is undefined.
        if (!(id >= 0 && id <= c_maxFinger))
            Fail(file, index, "\"finger\" must be 0 to " + std::to_string(c_maxFinger) +
                                  " (the bot's fingers are 10 and 11), got " + Number(id));
        step.Finger = static_cast<int>(id);
    }
    // Counting the keys first means the order of the branches below cannot matter: a step with
    // both "press" and "release" is refused rather than read as a press.
    int kinds = 0;
    for (const char* key : {"press", "move", "drag", "release", "tap"}) kinds += j.contains(key) ? 1 : 0;
    if (kinds != 1) Fail(file, index, "a step does exactly one of \"press\", \"move\", \"drag\", \"release\", \"tap\"");
    if (j.contains("press")) {
        step.What = FingerStep::Kind::Press;
        step.Position = ReadPoint(j["press"], file, index, "press");
    } else if (j.contains("move")) {
        step.What = FingerStep::Kind::Move;
        step.Position = ReadPoint(j["move"], file, index, "move");
    } else if (j.contains("tap")) {
        step.What = FingerStep::Kind::Tap;
        step.Position = ReadPoint(j["tap"], file, index, "tap");
    } else if (j.contains("drag")) {
        step.What = FingerStep::Kind::Drag;
        step.Position = ReadPoint(j["drag"], file, index, "drag");
        // Only a drag reads "seconds". Zero is allowed and puts the whole movement into one frame.
        if (auto seconds = j.find("seconds"); seconds != j.end()) {
            if (!seconds->is_number() || !(seconds->get<double>() >= 0))
                Fail(file, index, "\"seconds\" must be a non-negative number");
            step.Seconds = seconds->get<double>();
            if (step.Seconds > c_maxDragSeconds)
                Fail(file, index, "\"seconds\" must be at most " + Number(c_maxDragSeconds) +
                                      " (a drag of a minute), got " + Number(step.Seconds));
        }
    } else {
        if (j["release"] != true) Fail(file, index, "\"release\" must be true");
        step.What = FingerStep::Kind::Release;
    }
    return step;
}

}  // namespace

std::vector<FingerStep> ReadFingerScript(const std::filesystem::path& file) {
    Json doc;
    try {
        doc = Engine::ParseJson(Engine::ReadTextFile(file), file.string());
    } catch (const Engine::TemplateError& e) {
        throw FingerScriptError(e.what());
    }
    if (!doc.is_array()) throw FingerScriptError(file.string() + ": a finger script is an array of steps");
    if (doc.size() > c_maxSteps)
        throw FingerScriptError(file.string() + ": a finger script holds at most " + std::to_string(c_maxSteps) +
                                " steps, got " + std::to_string(doc.size()));
    std::vector<FingerStep> steps;
    for (size_t i = 0; i < doc.size(); ++i) steps.push_back(ReadStep(doc[i], file, i));
    return steps;
}

// Queues every step by its own time, so the list need not be sorted. dt is the length of a frame
// in seconds and must be above zero, since times are divided by it.
void ScheduleFingerScript(Engine::ScriptedFingerSource& source, const std::vector<FingerStep>& steps, float dt) {
    // Rounds to the nearest frame, never below 1: with a dt of 0.02, 0.5 seconds is frame 25 and 0
    // seconds is frame 1.
    auto frameAt = [dt](double seconds) { return std::max(1L, static_cast<long>(std::llround(seconds / dt))); };
    for (const FingerStep& step : steps) {
        const long frame = frameAt(step.At);
        const int id = step.Finger;
        switch (step.What) {
            case FingerStep::Kind::Press:
                // The id and point are captured by value, so the queued action does not depend on
                // the steps vector staying alive.
                source.At(frame, [id, p = step.Position](Engine::ScriptedFingerSource& s) { s.Press(id, p); });
                break;
            case FingerStep::Kind::Move:
                source.At(frame, [id, p = step.Position](Engine::ScriptedFingerSource& s) { s.MoveTo(id, p); });
                break;
            case FingerStep::Kind::Release:
                source.At(frame, [id](Engine::ScriptedFingerSource& s) { s.Release(id); });
                break;
            case FingerStep::Kind::Tap:
                // Up on the next frame, where it went down: a button takes a press and a release over it.
                source.At(frame, [id, p = step.Position](Engine::ScriptedFingerSource& s) { s.Press(id, p); });
                source.At(frame + 1, [id](Engine::ScriptedFingerSource& s) { s.Release(id); });
                break;
            case FingerStep::Kind::Drag: {
                // Evenly over its frames, so the game sees a steady hand rather than one jump.
                const long frames = std::max(1L, static_cast<long>(std::llround(step.Seconds / dt)));
                // For a drag, Position is a displacement, not a point: [120, 0] over 0.5 seconds
                // at a dt of 0.02 gives 25 moves of 4.8 pixels.
                const Engine::Vec2 each = step.Position / static_cast<float>(frames);
                // The last move falls on frame + frames - 1. A drag at 1 second lasting 0.5 covers
                // frames 50 to 74, so a release at 1.5 comes right after it on frame 75.
                for (long f = 0; f < frames; ++f)
                    source.At(frame + f, [id, each](Engine::ScriptedFingerSource& s) { s.MoveBy(id, each); });
                break;
            }
        }
    }
}

}  // namespace Vorel::App
