#include "engine/render/Gradient.h"

namespace Engine {

Rgba Gradient::Evaluate(float t) const {
    if (Keys.empty()) return Rgba{};
    t = Clamp01(t);
    // The nearest key at or before t and the nearest at or after it, found without
    // sorting: a designer's list is short and need not be in order.
    const GradientKey* below = nullptr;
    const GradientKey* above = nullptr;
    for (const auto& key : Keys) {
        if (key.Time <= t && (!below || key.Time > below->Time)) below = &key;
        if (key.Time >= t && (!above || key.Time < above->Time)) above = &key;
    }
    if (!below) return above->Color;
    if (!above) return below->Color;
    const float span = above->Time - below->Time;
    if (span <= 0) return below->Color;
    return Lerp(below->Color, above->Color, (t - below->Time) / span);
}

}  // namespace Engine
