#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace Vorel::Models {

/// A panel on the track showing an operation and a number (+10, X2, ÷2) on a
/// gradient that is blue-ish for raising operations and red-ish for lowering ones.
class BasicMathDoor : public Engine::Component {
public:
    enum class Operator : int32_t { Add = 0, Sub = 1, Mult = 2, Div = 3 };

    Engine::Rgba PositiveColor{0, 0, 1, 1};  ///< gradient colour of Add and Mult
    Engine::Rgba NegativeColor{1, 0, 0, 1};  ///< gradient colour of Sub and Div
    Operator Op = Operator::Add;
    float Value = 0;  ///< the operand

    static void Fields(Engine::FieldList& f) {
        f.Add("PositiveColor", &BasicMathDoor::PositiveColor);
        f.Add("NegativeColor", &BasicMathDoor::NegativeColor);
        f.Add("Op", &BasicMathDoor::Op);
        f.Add("Value", &BasicMathDoor::Value);
        f.Add("_grad", &BasicMathDoor::_grad);
    }

    /// The door's operation applied to `val` (val - Value, val / Value for the
    /// lowering ones); throws std::logic_error for an operator it does not know.
    float Evaluate(float val) const;
    /// The sign shown for `op` ("+", "-", "X", "÷"); throws std::logic_error for an unknown one.
    static std::string Label(Operator op);
    /// `value` as the shortest plain decimal that reads back as the same float ("3", "2.5").
    static std::string FormatValue(float value);

protected:
    /// Colours the gradient panel and writes the label, once.
    void Awake() override;

private:
    Engine::Handle<Engine::Renderer> _grad;  ///< the gradient panel; may be left empty
};

}  // namespace Vorel::Models

template <>
struct Engine::EnumNames<Vorel::Models::BasicMathDoor::Operator> {
    using O = Vorel::Models::BasicMathDoor::Operator;
    static constexpr std::array Values = {std::pair{O::Add, std::string_view("Add")},
                                          std::pair{O::Sub, std::string_view("Sub")},
                                          std::pair{O::Mult, std::string_view("Mult")},
                                          std::pair{O::Div, std::string_view("Div")}};
};
