/*
 * Maps key codes to their script names and back through one table indexed by the enum value, so
 * both directions agree.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace Engine {
namespace {

// Entries follow the order of KeyCode: KeyCode::A has the value 10, and c_names[10] is "A". A new
// key needs its name at the matching place, or the names after it shift.
constexpr std::array<std::string_view, c_keyCount> c_names = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Space", "Return", "Escape", "Left", "Right", "Up", "Down"};

}  // namespace

std::string_view KeyName(KeyCode key) {
    const int index = static_cast<int>(key);
    return index >= 0 && index < c_keyCount ? c_names[static_cast<size_t>(index)] : std::string_view("?");
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    // A single letter may come in lower case, as people type it.
    std::string wanted(name);
    if (wanted.size() == 1) wanted[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(wanted[0])));
    for (int i = 0; i < c_keyCount; ++i)
        if (c_names[static_cast<size_t>(i)] == wanted) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace Engine
