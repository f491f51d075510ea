#pragma once
// Floats as text, digit for digit the same on every platform. The digits come
// from {fmt} (the shortest that read back as the same float); the layout is the
// one the game has always printed, that of std::to_chars, which the web build's
// standard library lacks for floats.

#include <string>

namespace Engine::FloatText {

/// The shortest text that reads back as `value`: fixed or with an exponent
/// ("1e+05"), whichever is shorter, fixed on a tie; as std::to_chars(value).
std::string Shortest(float value);
/// The shortest text in fixed notation that reads back as `value` (never an
/// exponent; a whole number shows no point); as std::to_chars(value, fixed).
std::string ShortestFixed(float value);

}  // namespace Engine::FloatText
