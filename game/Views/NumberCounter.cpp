/*
 * Animates a number on a text: CountTo sets the range, Update moves along it each frame, and Write
 * draws the result and records it as shown.
 */
#include "Views/NumberCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/frame/World.h"
#include "engine/tween/Tweens.h"

namespace Vorel::Views {

namespace {
const Engine::Vec3 c_arrivalPunch{0.18f, 0.18f, 0};
constexpr float c_arrivalSeconds = 0.3f;
}  // namespace

void NumberCounter::Fields(Engine::FieldList& f) {
    f.Add("Seconds", &NumberCounter::Seconds);
    f.Add("Delay", &NumberCounter::Delay);
    f.Add("Prefix", &NumberCounter::Prefix);
    f.Add("Suffix", &NumberCounter::Suffix);
}

void NumberCounter::Awake() { _text = GetComponent<Engine::Text>(); }

void NumberCounter::Show(int32_t value) {
    _from = _to = value;
    _t = 1;
    Write(value);
}

void NumberCounter::CountTo(int32_t value) {
    // Only a finished count is skipped; the same target given mid-count restarts the delay and the
    // timing.
    if (value == _to && _t >= 1) return;
    // Starts from the number drawn, so a new target mid-count causes no jump.
    _from = _shown;
    _to = value;
    // Without a positive duration the count is over at once, so Update never divides by zero.
    _t = Seconds > 0 ? 0.0f : 1.0f;
    _wait = Delay;
    if (_t >= 1) Write(value);
}

void NumberCounter::Update() {
    if (_t >= 1) return;
    if (_wait > 0) {
        _wait -= Engine::Time::DeltaTime();
        return;
    }
    _t = std::min(1.0f, _t + Engine::Time::DeltaTime() / Seconds);
    // Out-cubic: the digits race at first and settle on the value.
    const float eased = 1 - std::pow(1 - _t, 3.0f);
    // Counting 0 to 80, half the time gives 1 - 0.125 = 0.875, so 70 is drawn. The difference is
    // taken in double because it could overflow 32 bits.
    Write(static_cast<int32_t>(std::lround(_from + (static_cast<double>(_to) - _from) * eased)));
    if (_t >= 1) {
        // Ends an earlier pop first, so two never stack on the scale.
        Engine::Tweens::Kill(Owner(), true);
        Engine::Tweens::PunchScale(GetTransform(), c_arrivalPunch, c_arrivalSeconds, 6);
    }
}

void NumberCounter::Write(int32_t value) {
    _shown = value;
    if (auto* text = _text.TryGet()) text->Value = Prefix + std::to_string(value) + Suffix;
}

}  // namespace Vorel::Views
