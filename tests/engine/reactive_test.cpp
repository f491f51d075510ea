/*
 * Checks how subjects, the message broker and reactive properties hand values to their handlers,
 * above all when a handler changes the stream that is calling it. The shared tests loop over a
 * table of factories, so each scenario runs once on a bare Subject<int> and once on a broker that
 * carries the int inside a Tick. Handlers append short entries to a log, and comparing the whole
 * log catches wrong order, gaps and repeats together. The later tests cover what is peculiar to
 * one side: a property replays its held value on subscription and skips equal sets, while the
 * broker routes by message type.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/reactive/MessageBroker.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Subscription.h"

using Engine::Handle;
using Engine::MessageBroker;
using Engine::Object;
using Engine::ReactiveProperty;
using Engine::Subject;
using Engine::Subscription;
using Log = std::vector<std::string>;

namespace {

// Stands in for a component whose handlers capture `this`.
class Listener : public Object {};

struct Tick {
    int Value = 0;
};
struct Base {
    int Value = 0;
};
// Adds nothing to Base, so the two messages differ in type alone and the log shows which stream a
// publish reached.
struct Derived : Base {};

// Subjects and the broker promise the same delivery rules; these tests run on both
// through one face: subscribe, publish, clear, destroy.
class Channel {
public:
    // Tests hold a channel through unique_ptr<Channel>, so deleting the concrete type needs a
    // virtual destructor.
    virtual ~Channel() = default;
    virtual Subscription Subscribe(std::function<void(int)> handler) = 0;
    virtual Subscription Subscribe(std::function<void(int)> handler, Handle<Object> owner) = 0;
    virtual void Publish(int value) = 0;
    virtual void Clear() = 0;
    virtual size_t SubscriberCount() = 0;
    // Ends the life of the stream but not of the channel object. The stream pointer is null
    // afterwards, so no other method may be called on the channel.
    virtual void Destroy() = 0;
};

class SubjectChannel final : public Channel {
public:
    Subscription Subscribe(std::function<void(int)> handler) override {
        // The handler is captured by value because the wrapper outlives this call. The wrapper
        // itself is never empty, so an empty handler would not look empty to the subject; that
        // case is tested on Subject directly.
        return _subject->Subscribe([handler](const int& v) { handler(v); });
    }
    Subscription Subscribe(std::function<void(int)> handler, Handle<Object> owner) override {
        return _subject->Subscribe([handler](const int& v) { handler(v); }, owner);
    }
    void Publish(int value) override { _subject->OnNext(value); }
    void Clear() override { _subject->Clear(); }
    size_t SubscriberCount() override { return _subject->SubscriberCount(); }
    void Destroy() override { _subject.reset(); }

private:
    // Held by pointer so that Destroy can free the subject while a test still holds the channel
    // and its receipts.
    std::unique_ptr<Subject<int>> _subject = std::make_unique<Subject<int>>();
};

class BrokerChannel final : public Channel {
public:
    Subscription Subscribe(std::function<void(int)> handler) override {
        // The Tick stream is looked up on each call instead of being kept, which leaves the broker
        // as the one thing Destroy has to free.
        return _broker->Receive<Tick>().Subscribe([handler](const Tick& t) { handler(t.Value); });
    }
    Subscription Subscribe(std::function<void(int)> handler, Handle<Object> owner) override {
        return _broker->Receive<Tick>().Subscribe([handler](const Tick& t) { handler(t.Value); }, owner);
    }
    void Publish(int value) override { _broker->Publish(Tick{value}); }
    void Clear() override { _broker->Clear(); }
    // Counts the Tick stream alone, which is enough because this channel subscribes to no other
    // type.
    size_t SubscriberCount() override { return _broker->Receive<Tick>().SubscriberCount(); }
    void Destroy() override { _broker.reset(); }

private:
    std::unique_ptr<MessageBroker> _broker = std::make_unique<MessageBroker>();
};

using ChannelFactory = std::function<std::unique_ptr<Channel>()>;

// Holds factories, not channels, so each case starts on a fresh stream with no subscribers left
// from the case before. The string names the kind in failure traces.
const std::vector<std::pair<std::string, ChannelFactory>> c_channels = {
    {"Subject", [] { return std::make_unique<SubjectChannel>(); }},
    {"MessageBroker", [] { return std::make_unique<BrokerChannel>(); }},
};

// Three subscribers "a", "b", "c" that log "<name><value>"; one of them runs an
// action on the first message only.
struct Trio {
    std::unique_ptr<Channel> Stream;
    Log Seen;
    // Receipts[i] belongs to the i-th subscriber, so an action can dispose "c" as Receipts[2].
    std::vector<Subscription> Receipts;

    explicit Trio(const ChannelFactory& make) : Stream(make()) {}

    // Copies the name but keeps a pointer to this Trio, so the Trio must stay where it is once a
    // logger is subscribed. Logger("d") called with 2 adds "d2".
    std::function<void(int)> Logger(const std::string& name) {
        return [this, name](int v) { Seen.push_back(name + std::to_string(v)); };
    }

    // Subscribes in the order a, b, c, which is the delivery order the expected logs rely on.
    // Actor 1 means "b" runs the action.
    void Start(int actor, const std::function<void(Trio&)>& action) {
        for (int i = 0; i < 3; ++i) {
            const std::string name(1, static_cast<char>('a' + i));
            auto log = Logger(name);
            bool acts = i == actor;
            Receipts.push_back(Stream->Subscribe([this, log, acts, action](int v) {
                // Logging before acting puts the actor's own entry ahead of whatever the action
                // causes: "a1" comes before the nested "a10".
                log(v);
                // Acting on 1 alone keeps a nested publish of 10 from starting the action again
                // without end, and leaves message 2 to show the state the action left behind.
                if (acts && v == 1) action(*this);
            }));
        }
    }
};

struct ReentryCase {
    std::string Name;
    int Actor;  ///< index of the subscriber that acts on message 1
    std::function<void(Trio&)> Action;
    Log Expected;  ///< after publishing 1, then 2
};

// Each log tells two things: the entries for 1 show what the action did to the delivery in
// progress, and those for 2 show who is still subscribed. When "a" disposes "c", for example, "c1"
// is missing as well as "c2", so a disposal counts at once, even for a handler whose turn was
// still to come.
const std::vector<ReentryCase> c_reentryCases = {
    {"subscribe: the newcomer waits for the next message", 0,
     [](Trio& t) { t.Stream->Subscribe(t.Logger("d")); },
     {"a1", "b1", "c1", "a2", "b2", "c2", "d2"}},
    {"dispose self", 0, [](Trio& t) { t.Receipts[0].Dispose(); }, {"a1", "b1", "c1", "b2", "c2"}},
    {"dispose one not yet called", 0, [](Trio& t) { t.Receipts[2].Dispose(); },
     {"a1", "b1", "a2", "b2"}},
    {"dispose one already called", 1, [](Trio& t) { t.Receipts[0].Dispose(); },
     {"a1", "b1", "c1", "b2", "c2"}},
    {"publish: nested delivery completes first", 0, [](Trio& t) { t.Stream->Publish(10); },
     {"a1", "a10", "b10", "c10", "b1", "c1", "a2", "b2", "c2"}},
    {"subscribe then publish: the newcomer gets the nested message", 0,
     [](Trio& t) {
         // The newcomer joins while 1 is being delivered, so it misses 1. The publish of 10 begins
         // after it joined and therefore includes it: "d10" is logged, yet no "d1" follows once
         // the outer delivery goes on.
         t.Stream->Subscribe(t.Logger("d"));
         t.Stream->Publish(10);
     },
     {"a1", "a10", "b10", "c10", "d10", "b1", "c1", "a2", "b2", "c2", "d2"}},
    {"clear: the rest of the delivery is skipped", 1, [](Trio& t) { t.Stream->Clear(); },
     {"a1", "b1"}},
    {"clear then subscribe", 1,
     [](Trio& t) {
         // Clearing while "b" runs cuts off "c1" and removes all three subscribers. The one added
         // straight afterwards does not revive the delivery of 1 and hears 2 first.
         t.Stream->Clear();
         t.Stream->Subscribe(t.Logger("d"));
     },
     {"a1", "b1", "d2"}},
    {"dispose a receipt twice, and through a copy", 0,
     [](Trio& t) {
         // The copy refers to the same subscription, so its Dispose silences "b" before its turn
         // on message 1. The two further calls must do nothing, in particular not remove "a" or
         // "c".
         Subscription copy = t.Receipts[1];
         copy.Dispose();
         t.Receipts[1].Dispose();
         t.Receipts[1].Dispose();
     },
     {"a1", "c1", "a2", "c2"}},
};

TEST(SubjectAndBroker, ReentrantDeliveryTable) {
    for (const auto& [kind, make] : c_channels) {
        for (const auto& c : c_reentryCases) {
            SCOPED_TRACE(kind + ": " + c.Name);
            // Built in place for each case, since the handlers point back into it.
            Trio trio(make);
            trio.Start(c.Actor, c.Action);
            trio.Stream->Publish(1);
            trio.Stream->Publish(2);
            EXPECT_EQ(trio.Seen, c.Expected);
        }
    }
}

TEST(SubjectAndBroker, ReceiptsControlLifetimeNotTheirScope) {
    for (const auto& [kind, make] : c_channels) {
        SCOPED_TRACE(kind);
        auto stream = make();
        Log seen;
        // The game drops receipts on the floor: the subscription must stay.
        { stream->Subscribe([&](int v) { seen.push_back("kept" + std::to_string(v)); }); }
        Subscription disposed = stream->Subscribe([&](int v) { seen.push_back("gone" + std::to_string(v)); });
        EXPECT_TRUE(disposed.IsActive());
        disposed.Dispose();
        EXPECT_FALSE(disposed.IsActive());
        // The count drops as soon as the receipt is disposed, without waiting for a publish, and
        // leaves the subscriber whose receipt was thrown away.
        EXPECT_EQ(stream->SubscriberCount(), 1u);
        stream->Publish(1);
        EXPECT_EQ(seen, (Log{"kept1"}));

        stream->Clear();
        EXPECT_EQ(stream->SubscriberCount(), 0u);
        // Nobody is listening, so 2 is lost: the subscriber added next logs 3 but not 2.
        stream->Publish(2);
        stream->Subscribe([&](int v) { seen.push_back("new" + std::to_string(v)); });
        stream->Publish(3);
        EXPECT_EQ(seen, (Log{"kept1", "new3"}));

        // A receipt that outlives its stream stays harmless.
        Subscription late = stream->Subscribe([](int) {});
        // Destroyed while `late` is still subscribed. The receipt must report itself inactive and
        // accept a Dispose with no stream behind it.
        stream->Destroy();
        EXPECT_FALSE(late.IsActive());
        late.Dispose();
    }
}

TEST(SubjectAndBroker, HandlerMayDestroyTheStreamMidDelivery) {
    for (const auto& [kind, make] : c_channels) {
        SCOPED_TRACE(kind);
        auto stream = make();
        Log seen;
        stream->Subscribe([&](int) { seen.push_back("a"); });
        stream->Subscribe([&](int) {
            seen.push_back("b");
            // Frees the stream while its own delivery is still on the call stack, so the delivery
            // has to stop without touching the stream again. The call comes last in the handler,
            // which therefore reads none of its captures afterwards.
            stream->Destroy();
        });
        Subscription c = stream->Subscribe([&](int) { seen.push_back("c"); });
        stream->Publish(1);
        EXPECT_EQ(seen, (Log{"a", "b"}));
        // Nobody disposed this receipt; it went inactive because its stream died.
        EXPECT_FALSE(c.IsActive());
    }
}

TEST(SubjectAndBroker, OwnerGuardedHandlersStopWithTheirOwner) {
    for (const auto& [kind, make] : c_channels) {
        SCOPED_TRACE(kind);
        auto stream = make();
        Log seen;
        // Owned by pointer so that a reset ends an owner's life at an exact moment in the test.
        auto first = std::make_unique<Listener>();
        auto second = std::make_unique<Listener>();
        // The first handler destroys the second's owner before its turn comes.
        stream->Subscribe(
            [&](int v) {
                seen.push_back("first" + std::to_string(v));
                // For message 2 the second owner dies before its handler is reached, so "second2"
                // must be missing although that delivery had already begun.
                if (v == 2) second.reset();
            },
            first.get());
        Subscription guarded =
            stream->Subscribe([&](int v) { seen.push_back("second" + std::to_string(v)); }, second.get());
        stream->Subscribe([&](int v) { seen.push_back("free" + std::to_string(v)); });
        // An owner that never was set guards nothing.
        stream->Subscribe([&](int v) { seen.push_back("unowned" + std::to_string(v)); }, Handle<Object>{});

        stream->Publish(1);
        stream->Publish(2);
        EXPECT_FALSE(guarded.IsActive());
        // Left are "first", "free" and "unowned".
        EXPECT_EQ(stream->SubscriberCount(), 3u);
        first.reset();
        // No publish lies between the reset and this count, so the count itself has to leave out
        // subscribers whose owner is gone.
        EXPECT_EQ(stream->SubscriberCount(), 2u);
        stream->Publish(3);
        EXPECT_EQ(seen, (Log{"first1", "second1", "free1", "unowned1", "first2", "free2", "unowned2",
                             "free3", "unowned3"}));
    }
}

TEST(Subject, HandlerKeepsItsCapturesWhileItSubscribesMany) {
    // One pointer of capture sits inside std::function's own buffer, so the entry
    // holding it must not move while it runs, however far the list grows.
    Subject<int> subject;
    // Holds one pointer and nothing else, which keeps the callable small enough for the inline
    // buffer the test is about.
    struct Grower {
        Subject<int>* Target;
        void operator()(const int& v) const {
            // The nested 2 reaches this handler too. Without the return it would subscribe and
            // publish again without end.
            if (v != 1) return;
            for (int i = 0; i < 100; ++i) Target->Subscribe([](const int&) {});
            // Reads Target again after a hundred additions, which fails if the growing list moved
            // or freed the running handler.
            Target->OnNext(2);
        }
    };
    subject.Subscribe(Grower{&subject});
    subject.OnNext(1);
    // The grower itself plus the 100 it added once.
    EXPECT_EQ(subject.SubscriberCount(), 101u);
}

TEST(Subject, RefusesAnEmptyHandler) {
    Subject<int> subject;
    // The refusal shows in the receipt and in the count, so a caller can detect it without
    // publishing.
    Subscription none = subject.Subscribe(nullptr);
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(subject.SubscriberCount(), 0u);
    subject.OnNext(1);  // must not call the empty function
}

// ---- property ----------------------------------------------------------------

struct PropertyCase {
    std::string Name;
    std::vector<int32_t> Sets;
    std::vector<int32_t> Seen;  ///< by one subscriber made before the sets, starting at 0
};

TEST(ReactiveProperty, NotifiesCurrentValueThenEachChange) {
    const std::vector<PropertyCase> cases = {
        {"no set: only the current value", {}, {0}},
        {"setting the held value notifies nobody", {0, 0}, {0}},
        {"each change in order", {1, 2, 3}, {0, 1, 2, 3}},
        {"repeats are skipped, changes back are not", {4, 4, 0, 0, 4}, {0, 4, 0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts at 0, the first value in each expected list.
        ReactiveProperty<int32_t> property;
        std::vector<int32_t> seen;
        property.Subscribe([&](const int32_t& v) { seen.push_back(v); });
        // With {4, 4, 0, 0, 4} the second 4 and the second 0 equal the held value and are dropped,
        // so 0 on subscribing is followed by 4, 0, 4.
        for (int32_t v : c.Sets) property.SetValue(v);
        EXPECT_EQ(seen, c.Seen);
    }
}

TEST(ReactiveProperty, LateSubscriberStartsFromTheCurrentValue) {
    ReactiveProperty<int32_t> coins(5);
    Log seen;
    coins.Subscribe([&](const int32_t& v) { seen.push_back("a" + std::to_string(v)); });
    coins.SetValue(6);
    // Called from within Subscribe with the held 6, so "b6" lands before any later set and "b5"
    // never appears.
    coins.Subscribe([&](const int32_t& v) { seen.push_back("b" + std::to_string(v)); });
    coins.SetValue(7);
    EXPECT_EQ(coins.Value(), 7);
    EXPECT_EQ(seen, (Log{"a5", "a6", "b6", "a7", "b7"}));
}

TEST(ReactiveProperty, ChangeFromAHandlerSupersedesTheOuterNotification) {
    ReactiveProperty<int32_t> level;
    Log seen;
    level.Subscribe([&](const int32_t& v) {
        // Logs the value handed over beside the value held, so an outdated notification would show
        // as a pair that differs, such as "b1/2".
        seen.push_back("a" + std::to_string(v) + "/" + std::to_string(level.Value()));
        // The nested set notifies "a" and "b" with 2 before it returns. The outer round for 1 must
        // then end instead of going on to "b".
        if (v == 1) level.SetValue(2);
    });
    level.Subscribe([&](const int32_t& v) {
        seen.push_back("b" + std::to_string(v) + "/" + std::to_string(level.Value()));
    });
    level.SetValue(1);
    // b never hears the stale 1 after 2: every subscriber ends on the value held.
    EXPECT_EQ(seen, (Log{"a0/0", "b0/0", "a1/1", "a2/2", "b2/2"}));
    EXPECT_EQ(level.Value(), 2);
}

TEST(ReactiveProperty, HandlersMaySetSubscribeAndDisposeWhileNotified) {
    ReactiveProperty<int32_t> score;
    Log seen;
    Subscription later;
    // Sets the value from inside the call that hands it the current one.
    score.Subscribe([&](const int32_t& v) {
        seen.push_back("a" + std::to_string(v));
        // Runs while Subscribe is still handing over 0, so "a7" is logged before Subscribe returns
        // and the later subscribers start from 7.
        if (v == 0) score.SetValue(7);
    });
    // The first call comes with 7, before `self` has been assigned. The handler touches `self` at
    // 8, when the receipt is in place.
    Subscription self = score.Subscribe([&](const int32_t& v) {
        seen.push_back("b" + std::to_string(v));
        // "b8" is already logged, so leaving during the round shows as a missing "b9".
        if (v == 8) self.Dispose();
    });
    score.Subscribe([&](const int32_t& v) {
        seen.push_back("c" + std::to_string(v));
        // The new subscriber gets the held 8 on subscribing and must not get it again from the
        // round in progress: one "d8", then "d9".
        if (v == 8 && !later.IsActive())
            later = score.Subscribe([&](const int32_t& w) { seen.push_back("d" + std::to_string(w)); });
    });
    score.SetValue(8);
    score.SetValue(9);
    EXPECT_EQ(seen, (Log{"a0", "a7", "b7", "c7", "a8", "b8", "c8", "d8", "a9", "c9", "d9"}));
}

TEST(ReactiveProperty, OwnerGuardedSubscriber) {
    ReactiveProperty<int32_t> property(3);
    std::vector<int32_t> seen;
    auto dead = std::make_unique<Listener>();
    // Taken while the object lives and stale after the reset. The handler logs negated values, so
    // a wrong call would show as -3.
    Handle<Object> stale(dead.get());
    dead.reset();
    // An owner already gone gets not even the current value.
    property.Subscribe([&](const int32_t& v) { seen.push_back(-v); }, stale);

    auto owner = std::make_unique<Listener>();
    property.Subscribe([&](const int32_t& v) { seen.push_back(v); }, owner.get());
    property.SetValue(4);
    owner.reset();
    // The owner died after 4, so 5 goes unheard and the count below falls to zero without any
    // Dispose.
    property.SetValue(5);
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(property.SubscriberCount(), 0u);
}

TEST(ReactiveProperty, HandlerMayDestroyThePropertyMidNotification) {
    auto property = std::make_unique<ReactiveProperty<int32_t>>();
    Log seen;
    property->Subscribe([&](const int32_t& v) {
        seen.push_back("a" + std::to_string(v));
        // SetValue is still running when the property dies, so it has to return without reading
        // the property again, and "b1" must not follow.
        if (v == 1) property.reset();
    });
    property->Subscribe([&](const int32_t& v) { seen.push_back("b" + std::to_string(v)); });
    property->SetValue(1);
    EXPECT_EQ(seen, (Log{"a0", "b0", "a1"}));
}

// ---- broker ------------------------------------------------------------------

TEST(MessageBroker, DeliversByExactStaticType) {
    MessageBroker broker;
    Log seen;
    broker.Receive<Base>().Subscribe([&](const Base& m) { seen.push_back("base" + std::to_string(m.Value)); });
    broker.Receive<Derived>().Subscribe(
        [&](const Derived& m) { seen.push_back("derived" + std::to_string(m.Value)); });

    Derived derived;
    derived.Value = 1;
    broker.Publish(derived);
    broker.Publish(Base{2});
    const Base& asBase = derived;
    // The same object seen through a Base reference is a Base message and logs "base1": the type
    // at the call decides, not the type of the object.
    broker.Publish(asBase);
    const Derived& constDerived = derived;
    // Const is not part of the type that selects a stream, so this reaches the same subscriber as
    // the first publish.
    broker.Publish(constDerived);
    EXPECT_EQ(seen, (Log{"derived1", "base2", "base1", "derived1"}));
}

TEST(MessageBroker, RecordWithoutSubscriberIsDropped) {
    MessageBroker broker;
    // Nothing is stored for later subscribers: the one below sees 2 but not 1.
    broker.Publish(Tick{1});  // no stream of Tick exists yet
    std::vector<int> seen;
    broker.Receive<Tick>().Subscribe([&](const Tick& t) { seen.push_back(t.Value); });
    broker.Publish(Tick{2});
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST(MessageBroker, ClearDropsEveryTypeAndKeepsWorking) {
    MessageBroker broker;
    Log seen;
    // Kept across the clear on purpose: Clear must empty this stream in place, not replace it, or
    // the reference would no longer be the stream that Publish uses.
    Subject<Tick>& ticks = broker.Receive<Tick>();
    ticks.Subscribe([&](const Tick&) { seen.push_back("tick"); });
    broker.Receive<Base>().Subscribe([&](const Base&) { seen.push_back("base"); });
    broker.Clear();
    broker.Publish(Tick{});
    broker.Publish(Base{});
    EXPECT_TRUE(seen.empty());

    // A stream fetched before the clear is still the one Publish reaches.
    ticks.Subscribe([&](const Tick&) { seen.push_back("tick again"); });
    broker.Publish(Tick{});
    EXPECT_EQ(seen, (Log{"tick again"}));
}

TEST(MessageBroker, HandlerMayPublishOtherTypesAndOpenNewStreams) {
    MessageBroker broker;
    Log seen;
    broker.Receive<Tick>().Subscribe([&](const Tick& t) {
        seen.push_back("tick" + std::to_string(t.Value));
        // A type received for the first time grows the broker's table mid-delivery.
        broker.Receive<Derived>().Subscribe([&](const Derived&) { seen.push_back("derived"); });
        broker.Publish(Base{t.Value});
        // The Derived subscriber was added just above, before this publish began, so it hears the
        // message even though a Tick is still being delivered.
        broker.Publish(Derived{});
    });
    broker.Receive<Base>().Subscribe([&](const Base& b) { seen.push_back("base" + std::to_string(b.Value)); });
    broker.Receive<Tick>().Subscribe([&](const Tick&) { seen.push_back("tick second"); });
    broker.Publish(Tick{4});
    // Both nested publishes finish inside the first Tick handler, so "base4" and "derived" precede
    // "tick second".
    EXPECT_EQ(seen, (Log{"tick4", "base4", "derived", "tick second"}));
}

}  // namespace
