#pragma once
// Shows what a value pickup is worth before the gem takes it: its label reads the
// amount with its sign ("+25", "-30"), and the coin and the label take the gain
// colour, or the loss colour for a pickup that takes value away. Only for looks:
// it reads the pickup, and the pickup never reads it.

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text3D.h"

namespace Vorel::Models {

class ValueLook : public Engine::Component {
public:
    Engine::Handle<Engine::Renderer> Coin;  ///< its "_BaseColor" takes the gain or loss colour
    Engine::Handle<Engine::Text3D> Label;   ///< shows the signed amount
    Engine::Rgba GainColor{1, 0.8f, 0.2f, 1};
    Engine::Rgba LossColor{0.85f, 0.15f, 0.3f, 1};

    static void Fields(Engine::FieldList& f) {
        f.Add("Coin", &ValueLook::Coin);
        f.Add("Label", &ValueLook::Label);
        f.Add("GainColor", &ValueLook::GainColor);
        f.Add("LossColor", &ValueLook::LossColor);
    }

    /// `value` as the label shows it: a plus before gains and nothing, a minus before losses.
    static std::string LabelOf(int32_t value);

protected:
    /// Runs after creation, so that the level's override of the pickup's value is in.
    void Start() override;
};

}  // namespace Vorel::Models
