/*
 * Lists an image's fields by name, the inherited graphic ones between Sprite and the fill
 * settings, and keeps the fill amount within 0..1.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace Engine {

void Image::Fields(FieldList& f) {
    f.Add("Sprite", &Image::Sprite);
    Graphic::Fields(f);
    f.Add("FillAmount", &Image::FillAmount, &Image::SetFillAmount);
    f.Add("FillMethod", &Image::Fill);
    f.Add("FillOrigin", &Image::FillOrigin);
    f.Add("FillClockwise", &Image::FillClockwise);
}

void Image::SetFillAmount(float amount) { _fillAmount = std::isnan(amount) ? 0 : Clamp01(amount); }

}  // namespace Engine
