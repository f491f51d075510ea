#pragma once
// A stream of messages of one type, delivered synchronously to its subscribers in
// subscription order. Handlers may subscribe, dispose, publish or clear while a
// message is being delivered (see SubscriberList for how that stays safe):
//  - a handler added during a delivery gets only later messages;
//  - a handler disposed before its turn in this delivery is not called;
//  - a message published from a handler is delivered in full before the outer
//    delivery goes on;
//  - Clear from a handler stops the rest of the delivery.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/reactive/SubscriberList.h"
#include "engine/reactive/Subscription.h"

namespace Engine {

template <class T>
class Subject {
public:
    using Handler = std::function<void(const T&)>;

    Subject() : _list(std::make_shared<SubscriberList<T>>()) {}
    // Subscriptions name this subject's list; a copy would silently share or split them.
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    /// Drops every subscription; if a handler destroys it mid-delivery, the rest of that delivery is not called.
    ~Subject() { _list->Clear(); }

    /// Calls `handler` with every later message until disposed or cleared; an empty handler is refused.
    Subscription Subscribe(Handler handler) { return _list->Add(std::move(handler), {}); }

    /// As Subscribe, but the handler is skipped and dropped once `owner` is gone, so
    /// a handler capturing `this` of a component never outlives it. An empty owner guards nothing.
    Subscription Subscribe(Handler handler, Handle<Object> owner) {
        return _list->Add(std::move(handler), owner);
    }

    /// Delivers `message` to the current subscribers, in order, before returning.
    void OnNext(const T& message) {
        // The local copy keeps the list alive should a handler destroy this subject.
        const std::shared_ptr<SubscriberList<T>> list = _list;
        list->Deliver(message, false);
    }

    /// Drops every subscription; later subscriptions start from empty.
    void Clear() { _list->Clear(); }

    /// Subscribers a message would reach now (disposed ones and those of dead owners excluded).
    size_t SubscriberCount() const { return _list->Count(); }

private:
    std::shared_ptr<SubscriberList<T>> _list;
};

}  // namespace Engine
