#pragma once
// The game's message bus: one Subject per message type, keyed by the exact static
// type. Publishing a Derived reaches the subscribers of Derived only, never those
// of its Base: a listener names exactly the record it wants. A record published
// while its type has no subscriber is dropped; nothing is kept for late comers.
//
// Delivery follows Subject: synchronous, in subscription order, and safe when a
// handler subscribes, disposes, publishes (any type) or clears the broker itself.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/reactive/Subject.h"
#include "engine/reactive/TypeKey.h"

namespace Engine {

class MessageBroker {
public:
    MessageBroker() = default;
    MessageBroker(const MessageBroker&) = delete;
    MessageBroker& operator=(const MessageBroker&) = delete;

    /// Delivers `message` to the subscribers of exactly type T, before returning.
    template <class T>
    void Publish(const T& message) {
        using Message = std::remove_cvref_t<T>;
        const size_t key = TypeKey::Of<Message>();
        if (key >= _channels.size() || !_channels[key]) return;
        static_cast<Channel<Message>&>(*_channels[key]).Stream.OnNext(message);
    }

    /// The stream of type T to subscribe to; the reference stays valid as long as the broker.
    template <class T>
    Subject<std::remove_cvref_t<T>>& Receive() {
        using Message = std::remove_cvref_t<T>;
        const size_t key = TypeKey::Of<Message>();
        if (key >= _channels.size()) _channels.resize(key + 1);
        if (!_channels[key]) _channels[key] = std::make_unique<Channel<Message>>();
        return static_cast<Channel<Message>&>(*_channels[key]).Stream;
    }

    /// Drops every subscription of every type; from a handler, the rest of that delivery is not called.
    void Clear() {
        // The streams themselves stay: a handler may be running inside one, and a
        // reference returned by Receive must not dangle. Emptied, they behave as new.
        // By index: a handler dropped here may, as it is destroyed, open a new stream.
        for (size_t i = 0; i < _channels.size(); ++i)
            if (_channels[i]) _channels[i]->Clear();
    }

private:
    class IChannel {
    public:
        virtual ~IChannel() = default;
        virtual void Clear() = 0;
    };

    template <class T>
    class Channel final : public IChannel {
    public:
        void Clear() override { Stream.Clear(); }
        Subject<T> Stream;
    };

    std::vector<std::unique_ptr<IChannel>> _channels;  ///< indexed by TypeKey; null for types never received
};

}  // namespace Engine
