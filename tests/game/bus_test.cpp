/*
 * Exercises a publish/subscribe bus that has two separate channels, a normal and a persistent one.
 * Most tests let handlers append text to the shared `seen` list and compare the whole list, so a
 * missing, extra or misplaced delivery shows up. Handlers run inside the publish call itself,
 * which is why no test here steps a frame. The last test watches the stream of published records
 * instead of subscribing to an event type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Control/ControlEvents.h"
#include "GameFixture.h"
#include "Flow/LevelEvents.h"
#include "Utility/MessageBus.h"

namespace {

using namespace Vorel;
using Utility::MessageBus;

Flow::AddMoneyEvent Money(int32_t amount) {
    Flow::AddMoneyEvent ev;
    ev.Amount = amount;
    return ev;
}

class BusTest : public Testing::GameFixture {
protected:
    std::vector<std::string> seen;
};

TEST_F(BusTest, PublishingWithoutSubscribersIsDroppedAndLaterSubscribersSeeNothingOld) {
    MessageBus::Publish(Flow::LevelFailEvent{});
    // Subscribing comes after the first publish on purpose: the list is still empty on the next
    // line, so the bus replays nothing to latecomers.
    MessageBus::OnEvent<Flow::LevelFailEvent>().Subscribe([this](const Flow::LevelFailEvent&) { seen.push_back("fail"); });
    EXPECT_TRUE(seen.empty());
    MessageBus::Publish(Flow::LevelFailEvent{});
    EXPECT_EQ(seen, std::vector<std::string>{"fail"});
}

TEST_F(BusTest, SubscribersRunInOrderAndOnlyForTheExactType) {
    // The handlers copy the pointer `name`, and string literals live as long as the program, so
    // the text is still valid when they run after the loop.
    for (const char* name : {"first", "second"})
        MessageBus::OnEvent<Flow::LevelWinEvent>().Subscribe(
            [this, name](const Flow::LevelWinEvent& ev) { seen.push_back(name + std::to_string(ev.Bonus)); });
    // "base" must not turn up in the expected list: a handler for GameEvent is not called for a
    // LevelWinEvent.
    MessageBus::OnEvent<GameEvent>().Subscribe([this](const GameEvent&) { seen.push_back("base"); });
    MessageBus::Publish([] { Flow::LevelWinEvent ev; ev.Bonus = 7; return ev; }());
    EXPECT_EQ(seen, (std::vector<std::string>{"first7", "second7"}));
}

TEST_F(BusTest, ClearSubsEmptiesTheNormalChannelOnly) {
    MessageBus::OnEvent<Control::SpeedModifierEvent>().Subscribe(
        [this](const Control::SpeedModifierEvent&) { seen.push_back("old level"); });
    MessageBus::OnEventPersistent<Flow::AddMoneyEvent>().Subscribe(
        [this](const Flow::AddMoneyEvent& ev) { seen.push_back("money " + std::to_string(ev.Amount)); });
    // Drops the "old level" handler but leaves the money handler, which sits on the persistent
    // channel.
    MessageBus::ClearSubs();
    MessageBus::OnEvent<Control::SpeedModifierEvent>().Subscribe(
        [this](const Control::SpeedModifierEvent&) { seen.push_back("new level"); });
    MessageBus::Publish(Control::SpeedModifierEvent{});
    MessageBus::PublishPersistent(Money(150));
    // The same type on the other channel is a different stream.
    MessageBus::Publish(Money(1));
    // There is no "money 1": that record went out on the normal channel, where nobody listens for
    // AddMoneyEvent.
    EXPECT_EQ(seen, (std::vector<std::string>{"new level", "money 150"}));
}

TEST_F(BusTest, RecordsCarryTheirDefaults) {
    Control::SpeedModifierEvent speed;
    // A publisher that leaves Modifier unset asks for speed 0, while an unset SteerModifier keeps
    // steering at full strength.
    EXPECT_EQ(speed.Modifier, 0.0f);
    EXPECT_EQ(speed.SteerModifier, 1.0f);
    EXPECT_EQ(Flow::LevelWinEvent{}.Bonus, 0);
}

TEST_F(BusTest, NestedPublishFinishesBeforeTheOuterHandlerGoesOn) {
    MessageBus::OnEvent<Flow::LevelWinEvent>().Subscribe([this](const Flow::LevelWinEvent&) {
        seen.push_back("win begins");
        // The inner publish goes out on the other channel and returns after its handler has run,
        // so "money" lands between the two "win" entries.
        MessageBus::PublishPersistent(Money(5));
        seen.push_back("win ends");
    });
    MessageBus::OnEventPersistent<Flow::AddMoneyEvent>().Subscribe(
        [this](const Flow::AddMoneyEvent&) { seen.push_back("money"); });
    MessageBus::Publish(Flow::LevelWinEvent{});
    EXPECT_EQ(seen, (std::vector<std::string>{"win begins", "money", "win ends"}));
}

TEST_F(BusTest, ToolsSeeEveryRecordWithItsChannelNameAndFields) {
    std::vector<Utility::PublishedRecord> records;
    MessageBus::Published().Subscribe([&](const Utility::PublishedRecord& r) { records.push_back(r); });
    MessageBus::Publish([] { Control::LockPositionEvent ev; ev.Lock = true; ev.XPos = -1.5f; return ev; }());
    MessageBus::PublishPersistent(Money(300));
    // An assertion that stops the test, because the lines below index both records.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Channel, Utility::BusChannel::Normal);
    EXPECT_EQ(records[0].Type, "LockPositionEvent");
    // -1.5 is exact in binary, so the float field equals the JSON number without a tolerance.
    EXPECT_EQ(records[0].Fields, (Engine::Json{{"Lock", true}, {"XPos", -1.5}}));
    EXPECT_EQ(records[1].Channel, Utility::BusChannel::Persistent);
    EXPECT_EQ(records[1].Type, "AddMoneyEvent");
    EXPECT_EQ(records[1].Fields["Amount"], 300);
}

}  // namespace
