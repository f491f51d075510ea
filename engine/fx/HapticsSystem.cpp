/*
 * Counts each impact before publishing it, so a subscriber that reads Count already sees the
 * current one.
 */
#include "engine/fx/HapticsSystem.h"

#include <stdexcept>

namespace Engine {
namespace {

size_t IndexOf(HapticStrength strength) {
    auto index = static_cast<size_t>(strength);
    // A negative value wraps to a huge index and is caught too.
    if (index >= 3) throw std::invalid_argument("not a haptic strength");
    return index;
}

}  // namespace

void HapticsSystem::Play(HapticStrength strength) {
    ++_counts[IndexOf(strength)];
    _played.OnNext(strength);
}

int HapticsSystem::Count(HapticStrength strength) const { return _counts[IndexOf(strength)]; }

}  // namespace Engine
