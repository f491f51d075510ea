#include "app/FingerScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "engine/core/Serialization.h"

namespace Vorel::App {

namespace {

using Engine::Json;

[[noreturn]] void Fail(const std::filesystem::path& file, size_t step, const std::string& what) {
    throw FingerScriptError(file.string() + ": step " + std::to_string(step + 1) + ": " + what);
}

Engine::Vec2 ReadPoint(const Json& j, const std::filesystem::path& file, size_t step, const char* key) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        Fail(file, step, std::string("\"") + key + "\" must be [x, y] in screen pixels");
    Engine::Vec2 p{j[0].get<float>(), j[1].get<float>()};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) Fail(file, step, std::string("\"") + key + "\" must be finite");
    return p;
}

FingerStep ReadStep(const Json& j, const std::filesystem::path& file, size_t index) {
    if (!j.is_object()) Fail(file, index, "a step is an object");
    FingerStep step;
    auto at = j.find("at");
    if (at == j.end() || !at->is_number() || !(at->get<double>() >= 0))
        Fail(file, index, "\"at\" must be a non-negative number of game seconds");
    step.At = at->get<double>();
    if (auto finger = j.find("finger"); finger != j.end()) {
        if (!finger->is_number_integer()) Fail(file, index, "\"finger\" must be a whole number");
        step.Finger = finger->get<int>();
    }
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
        if (auto seconds = j.find("seconds"); seconds != j.end()) {
            if (!seconds->is_number() || !(seconds->get<double>() >= 0))
                Fail(file, index, "\"seconds\" must be a non-negative number");
            step.Seconds = seconds->get<double>();
        }
    } else {
        if (j["release"] != true) Fail(file, index, "\"release\" must be true");
        step.What = FingerStep::Kind::Release;
    }
    return step;
}

}  // namespace

std::vector<FingerStep> ReadFingerScript(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw FingerScriptError(file.string() + ": cannot be read");
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) throw FingerScriptError(file.string() + ": is not JSON");
    if (!doc.is_array()) throw FingerScriptError(file.string() + ": a finger script is an array of steps");
    std::vector<FingerStep> steps;
    for (size_t i = 0; i < doc.size(); ++i) steps.push_back(ReadStep(doc[i], file, i));
    return steps;
}

void ScheduleFingerScript(Engine::ScriptedFingerSource& source, const std::vector<FingerStep>& steps, float dt) {
    auto frameAt = [dt](double seconds) { return std::max(1L, static_cast<long>(std::llround(seconds / dt))); };
    for (const FingerStep& step : steps) {
        const long frame = frameAt(step.At);
        const int id = step.Finger;
        switch (step.What) {
            case FingerStep::Kind::Press:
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
                const Engine::Vec2 each = step.Position / static_cast<float>(frames);
                for (long f = 0; f < frames; ++f)
                    source.At(frame + f, [id, each](Engine::ScriptedFingerSource& s) { s.MoveBy(id, each); });
                break;
            }
        }
    }
}

}  // namespace Vorel::App
