#pragma once
// A value that tells its subscribers when it changes: a new subscriber gets the
// current value at once, then every change; setting the value it already holds
// notifies nobody. The HUD binds to these (coins, level number) and reads the
// first value without a separate query.
//
// A handler may set the property while it is being notified. The nested change is
// delivered in full first; the outer notification then stops, since its value is
// no longer current. So every subscriber sees the values in the order they were
// set and always ends on the value the property holds (one not yet reached when a
// newer value arrived skips the older one).

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/reactive/SubscriberList.h"
#include "engine/reactive/Subscription.h"

namespace Engine {

template <class T>
class ReactiveProperty {
public:
    using Handler = std::function<void(const T&)>;

    /// A property holding `initial`.
    explicit ReactiveProperty(T initial = T{})
        : _value(std::move(initial)), _list(std::make_shared<SubscriberList<T>>()) {}
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;
    /// Drops every subscription; if a handler destroys it mid-delivery, the rest of that delivery is not called.
    ~ReactiveProperty() { _list->Clear(); }

    /// The value now held.
    const T& Value() const { return _value; }

    /// Stores `value` and notifies the subscribers, unless it equals the value held.
    void SetValue(T value) {
        if (value == _value) return;
        _value = std::move(value);
        // Handlers get a copy: one of them may set the property again, and a
        // reference to _value would change under the handlers still to come.
        const T delivered = _value;
        const std::shared_ptr<SubscriberList<T>> list = _list;
        list->Deliver(delivered, true);
    }

    /// Calls `handler` with the current value now, then with every change; an empty handler is refused.
    Subscription Subscribe(Handler handler) { return Subscribe(std::move(handler), {}); }

    /// As Subscribe, but the handler is skipped and dropped once `owner` is gone.
    Subscription Subscribe(Handler handler, Handle<Object> owner) {
        const T current = _value;
        const std::shared_ptr<SubscriberList<T>> list = _list;
        return list->AddAndCall(std::move(handler), owner, current);
    }

    /// Drops every subscription; the value stays.
    void Clear() { _list->Clear(); }

    /// Subscribers a change would reach now.
    size_t SubscriberCount() const { return _list->Count(); }

private:
    T _value;
    std::shared_ptr<SubscriberList<T>> _list;
};

}  // namespace Engine
