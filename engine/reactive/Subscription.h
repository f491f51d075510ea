#pragma once
// The receipt of a Subscribe. Game code often drops these on the floor and counts
// on the subscription staying, so neither dropping nor destroying a receipt
// unsubscribes: only Dispose() does (or clearing the subject, or the owner of a
// guarded handler going away). It holds a weak link to the subject's list, so a
// receipt that outlives its subject is harmless.

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/reactive/ISubscriptionSource.h"

namespace Engine {

class Subscription {
public:
    /// An empty receipt: Dispose does nothing, IsActive is false.
    Subscription() = default;
    /// A receipt for subscriber `id` of `source`.
    Subscription(std::weak_ptr<ISubscriptionSource> source, uint64_t id)
        : _source(std::move(source)), _id(id) {}

    /// Unsubscribes; idempotent, safe during a delivery and after the subject is gone.
    void Dispose() {
        if (auto source = _source.lock()) source->Unsubscribe(_id);
        _source.reset();
    }

    /// True while the handler would still be called (not disposed, not cleared, owner alive).
    bool IsActive() const {
        auto source = _source.lock();
        return source && source->IsSubscribed(_id);
    }

private:
    std::weak_ptr<ISubscriptionSource> _source;
    uint64_t _id = 0;
};

}  // namespace Engine
