#include "engine/core/FloatText.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace Engine::FloatText {
namespace {

// The shortest decimal of a finite, non-negative float as digits and the power
// of ten of the first one: 1250 is {"125", 3}.
struct Decimal {
    std::string Digits;
    int Exponent = 0;
};

// {fmt}'s shortest form is "125", "1.25", "0.0125" or "1.25e+20"; only its digits
// and their place are kept, the layout is ours.
Decimal ShortestDecimal(float magnitude) {
    const std::string text = fmt::format("{}", magnitude);
    const size_t e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
    const size_t point = mantissa.find('.');
    std::string digits = mantissa;
    int integerDigits = static_cast<int>(mantissa.size());
    if (point != std::string::npos) {
        digits.erase(point, 1);
        integerDigits = static_cast<int>(point);
    }
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return {"0", 0};
    exponent += integerDigits - 1 - static_cast<int>(first);
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, exponent};
}

std::string Scientific(const Decimal& d) {
    std::string text = d.Digits.substr(0, 1);
    if (d.Digits.size() > 1) text += "." + d.Digits.substr(1);
    const int shown = std::abs(d.Exponent);
    text += d.Exponent < 0 ? "e-" : "e+";
    if (shown < 10) text += '0';
    return text + std::to_string(shown);
}

// A float whose shortest digits end left of the point is a whole number; it is
// written with every digit of its exact value, as std::to_chars does.
std::string Fixed(const Decimal& d, float magnitude) {
    const int digits = static_cast<int>(d.Digits.size());
    if (d.Exponent >= digits - 1) return fmt::format("{:.0f}", magnitude);
    if (d.Exponent < 0) return "0." + std::string(static_cast<size_t>(-d.Exponent - 1), '0') + d.Digits;
    const auto integer = static_cast<size_t>(d.Exponent + 1);
    return d.Digits.substr(0, integer) + "." + d.Digits.substr(integer);
}

std::string NotFinite(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

std::string Sign(float value) { return std::signbit(value) ? "-" : ""; }

}  // namespace

std::string Shortest(float value) {
    if (!std::isfinite(value)) return NotFinite(value);
    const float magnitude = std::fabs(value);
    if (magnitude == 0) return Sign(value) + "0";
    const Decimal d = ShortestDecimal(magnitude);
    std::string fixed = Fixed(d, magnitude), scientific = Scientific(d);
    return Sign(value) + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::string ShortestFixed(float value) {
    if (!std::isfinite(value)) return NotFinite(value);
    const float magnitude = std::fabs(value);
    if (magnitude == 0) return Sign(value) + "0";
    return Sign(value) + Fixed(ShortestDecimal(magnitude), magnitude);
}

}  // namespace Engine::FloatText
