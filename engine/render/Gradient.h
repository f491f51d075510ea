#pragma once
// A colour ramp over 0..1 as designers key it: colours pinned at times, blended
// linearly between neighbouring keys and held flat before the first and after
// the last. Documents list it as {"Keys": [{"Time": 0, "Color": "#ff0000"}, ...]}.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Serialization.h"

namespace Engine {

/// One colour of a Gradient, pinned at a time in 0..1.
struct GradientKey {
    float Time = 0;  ///< position on the ramp, 0..1
    Rgba Color;

    static void Fields(FieldListOf<GradientKey>& f) {
        f.Add("Time", &GradientKey::Time);
        f.Add("Color", &GradientKey::Color);
    }
};

struct Gradient {
    /// The keys in any order; keys at the same time keep the first one listed.
    std::vector<GradientKey> Keys;

    /// The colour at `t` (clamped to 0..1); white for a gradient without keys.
    Rgba Evaluate(float t) const;

    static void Fields(FieldListOf<Gradient>& f) { f.Add("Keys", &Gradient::Keys); }
};

}  // namespace Engine
