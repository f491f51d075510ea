#include "Views/EvaluationView.h"

#include <algorithm>
#include <cmath>

#include "engine/frame/World.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/tween/Tweens.h"

namespace Vorel::Views {

namespace {
// A full bar would read as a perfect sale; the best line still stops short of it.
constexpr float c_maxFill = 0.9f;
constexpr float c_badgeFill = 0.8f;     ///< the bar must pass this for the badge
constexpr float c_fillSpeed = 2;        ///< fill progress per second: a fill lasts half a second
const Engine::Vec3 c_badgePunch{0.25f, 0.25f, 0.25f};
constexpr float c_badgePunchSeconds = 0.5f;
constexpr int c_badgePunchVibrato = 10;
constexpr float c_badgePunchElasticity = 1;
}  // namespace

void EvaluationView::Fields(Engine::FieldList& f) {
    f.Add("_text", &EvaluationView::_text);
    f.Add("_fill", &EvaluationView::_fill);
    f.Add("_diamond", &EvaluationView::_diamond);
}

void EvaluationView::SetText(const std::string& msg) {
    if (auto* text = _text.TryGet()) text->Value = msg;
}

void EvaluationView::SetFill(float val) {
    // std::min hands a NaN straight through; an undefined share shows as nothing met.
    StartRoutine(CoFill(std::isnan(val) ? 0.0f : std::min(val, c_maxFill)));
}

Engine::Routine EvaluationView::CoFill(float val) {
    float t = 0;
    do {
        t += c_fillSpeed * Engine::Time::DeltaTime();
        auto* fill = _fill.TryGet();
        if (!fill) co_return;
        fill->SetFillAmount(val * std::clamp(t, 0.0f, 1.0f));
        // The bar as the image holds it (clamped), not as asked for.
        auto* diamond = _diamond.TryGet();
        if (diamond && fill->FillAmount() > c_badgeFill && !diamond->ActiveInHierarchy()) {
            diamond->SetActive(true);
            Engine::Tweens::PunchScale(diamond->GetTransform(), c_badgePunch, c_badgePunchSeconds,
                                       c_badgePunchVibrato, c_badgePunchElasticity);
        }
        co_await Engine::WaitForEndOfFrame{};
    } while (t < 1);
}

}  // namespace Vorel::Views
