#pragma once
// The keyboard keys the engine knows. Keys are development aids only (phones
// have none): the game's debug toggles and the test bench read them.

#include <optional>
#include <string_view>

namespace Engine {

enum class KeyCode {
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,  ///< the top row of digits
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Space, Return, Escape, LeftArrow, RightArrow, UpArrow, DownArrow,
    Count  ///< not a key: the number of keys
};

inline constexpr int c_keyCount = static_cast<int>(KeyCode::Count);

/// The key's name as scripts write it: "0".."9", "A".."Z", "Space", "Return",
/// "Escape", "Left", "Right", "Up", "Down".
std::string_view KeyName(KeyCode key);
/// The key of a name KeyName gives (letters in either case), or nothing.
std::optional<KeyCode> ParseKeyCode(std::string_view name);

}  // namespace Engine
