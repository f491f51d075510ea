#pragma once
// Small helpers that several parts of the game share.

#include <cstdint>

namespace Vorel::Utility {

class Utils {
public:
    /// from + (to - from) * t in single precision, t clamped to 0..1, rounded up (toward +infinity).
    static int32_t LerpInt(int32_t from, int32_t to, float t);
};

}  // namespace Vorel::Utility
