#pragma once
// The list behind Subject and ReactiveProperty: the handlers, in subscription
// order, and the one delivery loop both of them use.
//
// Handlers run synchronously and may do anything to the list while it delivers:
// subscribe, dispose, publish again, clear. The loop stays well defined because
// nothing is ever erased while a delivery is in progress:
//  - it walks by index up to the size it saw on entry, so a handler added during
//    a delivery waits for the next message;
//  - disposing or clearing only marks entries dead; dead entries are skipped and
//    erased once the outermost delivery has returned;
//  - entries live in a deque, whose push_back leaves existing elements in place,
//    so the handler being run is never moved under its own feet.
// The owner of the list (a Subject) keeps it in a shared_ptr and holds a copy of
// that pointer across a delivery, so a handler may even destroy the subject.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/reactive/ISubscriptionSource.h"
#include "engine/reactive/Subscription.h"

namespace Engine {

template <class T>
class SubscriberList final : public ISubscriptionSource,
                             public std::enable_shared_from_this<SubscriberList<T>> {
public:
    using Handler = std::function<void(const T&)>;

    /// Adds a handler at the end; an owner that is set guards it (skipped and dropped once the owner is gone).
    /// An empty handler is refused with an empty Subscription.
    Subscription Add(Handler handler, Handle<Object> owner) {
        if (!handler) return {};
        return Subscription(this->weak_from_this(), Append(std::move(handler), owner));
    }

    /// Adds a handler as Add does, then calls it alone with `value` (a property handing
    /// a new subscriber its current value). The caller holds a shared_ptr to this list.
    Subscription AddAndCall(Handler handler, Handle<Object> owner, const T& value) {
        if (!handler) return {};
        const uint64_t id = Append(std::move(handler), owner);
        {
            DeliveryScope scope(*this);
            if (Entry* entry = Find(id)) Call(*entry, value);
        }
        return Subscription(this->weak_from_this(), id);
    }

    /// Calls every live handler that was there when the call began, in order. With
    /// `newestOnly`, a delivery stops as soon as a newer newestOnly delivery has
    /// started inside one of its handlers (the newer value supersedes it).
    /// The caller holds a shared_ptr to this list for the length of the call.
    void Deliver(const T& value, bool newestOnly) {
        const uint64_t ticket = newestOnly ? ++_newestTicket : 0;
        DeliveryScope scope(*this);
        const size_t count = _entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (newestOnly && ticket != _newestTicket) return;
            Call(_entries[i], value);
        }
    }

    /// Drops every handler; during a delivery the remaining ones of it are not called.
    void Clear() {
        for (auto& entry : _entries) Kill(entry);
        Compact();
    }

    /// How many handlers would be called by the next delivery.
    size_t Count() const {
        return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(),
                                                 [](const Entry& e) { return IsCallable(e); }));
    }

    void Unsubscribe(uint64_t id) override {
        if (Entry* entry = Find(id)) {
            Kill(*entry);
            Compact();
        }
    }

    bool IsSubscribed(uint64_t id) const override {
        const Entry* entry = Find(id);
        return entry && IsCallable(*entry);
    }

private:
    struct Entry {
        uint64_t Id = 0;
        Handler Fn;
        Handle<Object> Owner;
        bool Guarded = false;  ///< an owner was given: the handler lives only as long as it
        bool Live = true;      ///< false once disposed or cleared; erased when no delivery runs
    };

    // Keeps the depth count right even if a handler throws.
    class DeliveryScope {
    public:
        explicit DeliveryScope(SubscriberList& list) : _list(list) { ++_list._depth; }
        ~DeliveryScope() {
            --_list._depth;
            _list.Compact();
        }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;

    private:
        SubscriberList& _list;
    };

    static bool IsCallable(const Entry& entry) {
        return entry.Live && (!entry.Guarded || entry.Owner.TryGet() != nullptr);
    }

    uint64_t Append(Handler handler, Handle<Object> owner) {
        const uint64_t id = _nextId++;
        _entries.push_back(Entry{id, std::move(handler), owner, !owner.IsEmpty(), true});
        return id;
    }

    void Kill(Entry& entry) {
        entry.Live = false;
        _hasDead = true;
    }

    void Call(Entry& entry, const T& value) {
        if (!entry.Live) return;
        if (entry.Guarded && !entry.Owner.TryGet()) {
            Kill(entry);
            return;
        }
        entry.Fn(value);
    }

    // Ids grow with every Add and erasing keeps the order, so the entries stay sorted by id.
    const Entry* Find(uint64_t id) const {
        auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                                   [](const Entry& e, uint64_t key) { return e.Id < key; });
        return it != _entries.end() && it->Id == id ? &*it : nullptr;
    }
    Entry* Find(uint64_t id) { return const_cast<Entry*>(std::as_const(*this).Find(id)); }

    // Erases dead entries once no delivery runs. Their handlers are moved out first
    // and destroyed last, so a capture whose destructor calls back into this list
    // finds it in a consistent state.
    void Compact() {
        if (_depth > 0 || !_hasDead) return;
        _hasDead = false;
        std::vector<Handler> dropped;
        for (auto& entry : _entries)
            if (!entry.Live) dropped.push_back(std::move(entry.Fn));
        std::erase_if(_entries, [](const Entry& e) { return !e.Live; });
    }

    std::deque<Entry> _entries;
    uint64_t _nextId = 1;
    uint64_t _newestTicket = 0;
    uint32_t _depth = 0;     ///< deliveries of this list now running (nested ones included)
    bool _hasDead = false;   ///< some entry waits to be erased
};

}  // namespace Engine
