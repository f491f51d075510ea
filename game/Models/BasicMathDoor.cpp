#include "Models/BasicMathDoor.h"

#include <stdexcept>

#include "engine/core/FloatText.h"
#include "engine/log/Log.h"
#include "engine/ui/Text3D.h"

namespace Vorel::Models {

namespace {
std::logic_error NotImplemented(BasicMathDoor::Operator op) {
    return std::logic_error("The math door operator " + std::to_string(static_cast<int32_t>(op)) +
                            " is not implemented!");
}
}  // namespace

float BasicMathDoor::Evaluate(float val) const {
    switch (Op) {
        case Operator::Add: return Value + val;
        case Operator::Sub: return val - Value;
        case Operator::Mult: return Value * val;
        case Operator::Div: return val / Value;
    }
    throw NotImplemented(Op);
}

std::string BasicMathDoor::Label(Operator op) {
    switch (op) {
        case Operator::Add: return "+";
        case Operator::Sub: return "-";
        case Operator::Mult: return "X";
        case Operator::Div: return "\xC3\xB7";  // U+00F7, the division sign
    }
    throw NotImplemented(op);
}

std::string BasicMathDoor::FormatValue(float value) {
    // Always a point and never an exponent: the label is a sign and a number, whatever the device's language.
    return Engine::FloatText::ShortestFixed(value);
}

void BasicMathDoor::Awake() {
    const bool raises = Op == Operator::Add || Op == Operator::Mult;
    if (auto* grad = _grad.TryGet()) grad->GetMaterial().SetColor("_ColorBase", raises ? PositiveColor : NegativeColor);
    std::string label;
    try {
        label = Label(Op);
    } catch (const std::logic_error& e) {
        // A door the level cannot show keeps its colour and no label; the level goes on.
        Engine::Log::Error(e.what());
        return;
    }
    if (auto* text = GetComponentInChildren<Engine::Text3D>()) text->Value = label + FormatValue(Value);
}

}  // namespace Vorel::Models
