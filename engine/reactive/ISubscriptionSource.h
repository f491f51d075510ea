#pragma once
// What a Subscription talks back to: the subscriber list behind a subject or a
// property. Kept apart so that a Subscription need not know the message type.

#include <cstdint>

namespace Engine {

class ISubscriptionSource {
public:
    virtual ~ISubscriptionSource() = default;
    /// Drops the subscriber with this id; a no-op for an id that is already gone.
    virtual void Unsubscribe(uint64_t id) = 0;
    /// True while the subscriber with this id would still be called.
    virtual bool IsSubscribed(uint64_t id) const = 0;
};

}  // namespace Engine
