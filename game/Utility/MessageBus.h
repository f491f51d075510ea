#pragma once
// The game's publish/subscribe hub, keyed by the exact type of the record. Two
// channels: the normal one for everything that lives inside one level, cleared
// at every level change, and the persistent one for talk with objects that live
// as long as the game, never cleared. Delivery is synchronous, in subscription
// order, inside the publisher's call; a record without subscribers is dropped.
//
// The state lives with the current world (one per process in the game, one per
// case in tests), behind this static facade.

#include <string>
#include <string_view>

#include "Utility/GameEvent.h"
#include "engine/core/Reflect.h"
#include "engine/frame/World.h"
#include "engine/reactive/MessageBroker.h"

namespace Vorel::Utility {

enum class BusChannel { Normal, Persistent };

/// One published record as tools see it: its channel, its class name and its fields.
struct PublishedRecord {
    BusChannel Channel = BusChannel::Normal;
    std::string Type;
    Engine::Json Fields;
};

/// The class name of a record type without its namespaces ("LevelWinEvent").
std::string RecordName(std::string_view qualified);

class MessageBusSystem final : public Engine::ISystem {
public:
    explicit MessageBusSystem(Engine::World&) {}
    Engine::MessageBroker Normal;
    Engine::MessageBroker Persistent;
    /// Every record, before its subscribers see it (the transcript listens here).
    Engine::Subject<PublishedRecord> Published;
};

class MessageBus {
public:
    /// Delivers `evnt` to the current subscribers of T on the normal channel.
    template <class T>
    static void Publish(const T& evnt) {
        Deliver(BusChannel::Normal, System().Normal, evnt);
    }
    /// The same on the persistent channel.
    template <class T>
    static void PublishPersistent(const T& evnt) {
        Deliver(BusChannel::Persistent, System().Persistent, evnt);
    }
    /// The stream of T on the normal channel; subscribe a handler to it.
    template <class T>
    static Engine::Subject<T>& OnEvent() {
        return System().Normal.Receive<T>();
    }
    template <class T>
    static Engine::Subject<T>& OnEventPersistent() {
        return System().Persistent.Receive<T>();
    }
    /// Drops every subscription of every type on the normal channel; the persistent one stays.
    static void ClearSubs() { System().Normal.Clear(); }
    /// Every record published on either channel, for tools.
    static Engine::Subject<PublishedRecord>& Published() { return System().Published; }

private:
    static MessageBusSystem& System() { return Engine::World::Current().Get<MessageBusSystem>(); }

    template <class T>
    static void Deliver(BusChannel channel, Engine::MessageBroker& broker, const T& evnt) {
        auto& tap = System().Published;
        if (tap.SubscriberCount() > 0) {
            Engine::WriteContext ctx;
            tap.OnNext({channel, RecordName(Engine::DemangledName(typeid(T).name())),
                        Engine::FieldTraits<T>::Write(evnt, ctx)});
        }
        broker.Publish(evnt);
    }
};

}  // namespace Vorel::Utility
