#pragma once
// Two objects' ids as one key that does not depend on which is named first: a
// trigger contact is kept, found and compared by the pair of its colliders.

#include <compare>
#include <cstdint>

#include "engine/core/Object.h"

namespace Engine {

struct PairKey {
    uint64_t Low = 0;   ///< the smaller of the two ids, as a number
    uint64_t High = 0;  ///< the larger one

    /// The key of the pair {a, b}; Of(a, b) == Of(b, a).
    static PairKey Of(ObjectId a, ObjectId b) {
        uint64_t x = Number(a), y = Number(b);
        return x < y ? PairKey{x, y} : PairKey{y, x};
    }
    auto operator<=>(const PairKey&) const = default;

private:
    static uint64_t Number(ObjectId id) { return (static_cast<uint64_t>(id.Generation) << 32) | id.Index; }
};

}  // namespace Engine
