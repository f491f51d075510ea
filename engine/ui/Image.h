#pragma once
// A sprite drawn over its rect. Takes touches by default, which is what makes a
// panel or a button's background stop a finger. The fill amount shows a share of
// it (a progress bar, a dial) as its fill method says; 1 shows it whole.

#include <string>

#include "engine/ui/FillMethod.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Image final : public Graphic {
public:
    Image() : Graphic(true) {}

    std::string Sprite;  ///< the sprite's name among the UI assets; empty draws a plain rect
    FillMethod Fill = FillMethod::Horizontal;  ///< how a fill amount below 1 is shown
    int FillOrigin = 0;          ///< where the fill starts; see FillMethod
    bool FillClockwise = true;   ///< the way a radial fill sweeps

    static void Fields(FieldList& f);

    /// Share of the image drawn (a progress bar), 0..1.
    float FillAmount() const { return _fillAmount; }
    /// Clamped to 0..1; not a number counts as 0, so a 0/0 progress shows an empty bar.
    void SetFillAmount(float amount);

private:
    float _fillAmount = 1;
};

}  // namespace Engine
