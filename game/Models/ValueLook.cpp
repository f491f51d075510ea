/*
 * Finds the pickup above it once at start and writes one colour to both coin and label, so a value
 * changed later is not shown.
 */
#include "Models/ValueLook.h"

#include <string>

#include "Models/BasicCollectible.h"
#include "engine/log/Log.h"

namespace Vorel::Models {

// std::to_string brings the minus itself: -30 gives "-30", 25 gives "+25" and 0 gives "+0".
std::string ValueLook::LabelOf(int32_t value) { return (value < 0 ? "" : "+") + std::to_string(value); }

void ValueLook::Start() {
    const auto* pickup = GetComponentInParent<BasicCollectible>();
    if (!pickup) {
        Engine::Log::Error(Owner().Path() + ": the value pickup's look finds no value pickup to show");
        return;
    }
    const Engine::Rgba& color = pickup->Value < 0 ? LossColor : GainColor;
    if (auto* coin = Coin.TryGet()) coin->GetMaterial().SetColor("_BaseColor", color);
    if (auto* label = Label.TryGet()) {
        label->Value = LabelOf(pickup->Value);
        label->Color = color;
    }
}

}  // namespace Vorel::Models
