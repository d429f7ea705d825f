/*
 * Checks how event texts are parsed and how firings, subscriptions and updates of an event system
 * work together. A firing due at once changes its value straight away, while a delayed one waits
 * for a later update; in both cases handlers are called from update(), not from the firing. Most
 * tests share a small rig whose subscriber object sets the lifetime of the subscriptions and whose
 * call list records which handlers ran, in order.
 */
#include <algorithm>
#include <boost/make_shared.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "world/level_events/event_system.h"

namespace {

using tal::event;

// The sign gives flag 1 for +, 2 for - and 4 for neither. The delay is seconds times 60, cut to
// whole frames: 1.5 gives 90, while 0.01 gives 0.6 and so 0. Without a ! it is -1, which stays
// distinct from the 0 of a bare !. Text that isn't a number gives -60, 1x is read up to the x, and
// 1e30 stops at the largest int.
TEST(LevelEvent, TextsParseIntoFlagsNameAndDelay)
{
    struct text_case {
        const char* text;
        int flags;
        const char* name;
        int delay;
    };
    const text_case cases[] = {
        {"", 0, "", -1},
        {"+Wire1", 1, "Wire1", -1},
        {"-Wire1", 2, "Wire1", -1},
        {"GLOBAL_PAUSE_SOUND_SOURCES", 4, "GLOBAL_PAUSE_SOUND_SOURCES", -1},
        {"+Drop_Cage!1.5", 1, "Drop_Cage", 90},
        {"Foo!abc", 4, "Foo", -60},
        {"+Foo!", 1, "Foo", 0},
        {"+Foo!0", 1, "Foo", 0},
        {"+Foo!0.01", 1, "Foo", 0},
        {"-Foo!2", 2, "Foo", 120},
        {"Foo!1x", 4, "Foo", 60},
        {"Foo!1e30", 4, "Foo", 2147483647},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.text);
        const event parsed(c.text);
        EXPECT_EQ(parsed.flags, c.flags);
        EXPECT_EQ(parsed.name.text(), c.name);
        EXPECT_EQ(parsed.delay, c.delay);
    }
}

// A small level: a subscriber object whose handlers count their calls, and the frame loop.
struct rig {
    tal::event_system events;
    // Every subscription made through subscribe() lives as long as this object, so resetting it
    // ends them all.
    boost::shared_ptr<int> subscriber = boost::make_shared<int>(0);
    std::vector<std::string> calls;

    void subscribe(const char* text)
    {
        // The label is a copy held by the handler, so the caller's text need not outlive the call.
        // The handler also keeps the rig's address, so the rig must not move.
        const std::string label = text;
        tal::subscribe_level_event(
            events, text, [this, label](const tal::event_subscription&) { calls.push_back(label); }, subscriber);
    }
    void fire(const char* text) { tal::fire_level_event(events, text); }
    int value(const char* name) const { return events.value(name); }
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            events.update();
    }
};

TEST(LevelEventSystem, EdgeCases)
{
    // Each row gets a rig of its own: play drives it, with checks on the way where the timing
    // matters, and check looks at the end state.
    struct edge_case {
        const char* what;
        std::function<void(rig&)> play;
        std::function<void(rig&)> check;
    };
    const edge_case cases[] = {
        {"a delay part that is not a number applies at once", [](rig& r) { r.fire("Foo!abc"); },
         [](rig& r) { EXPECT_EQ(r.value("Foo"), 1); }},
        {"a 1-second + is applied in the 61st update after the fire",
         [](rig& r) {
             r.fire("+Door!1");
             r.step(60);
             EXPECT_EQ(r.value("Door"), 0);
             r.step();
         },
         [](rig& r) { EXPECT_EQ(r.value("Door"), 1); }},
        {"a bare ! fires at once", [](rig& r) { r.fire("+Door!"); }, [](rig& r) { EXPECT_EQ(r.value("Door"), 1); }},
        {"!0 fires at once", [](rig& r) { r.fire("+Door!0"); }, [](rig& r) { EXPECT_EQ(r.value("Door"), 1); }},
        {"subscribing with !0 queues a + for the next update",
         [](rig& r) {
             // Unlike a firing with !0, which applies at once, the subscription leaves the value
             // at 0 until the update.
             r.subscribe("+Door!0");
             EXPECT_EQ(r.value("Door"), 0);
             r.step();
         },
         [](rig& r) {
             EXPECT_EQ(r.value("Door"), 1);
             EXPECT_EQ(r.calls, std::vector<std::string>{"+Door!0"});
         }},
        {"a - subscription with a delay is a one-shot timer",
         [](rig& r) {
             // Subscribing sets the value to 1 and queues the fall for 2 * 60 = 120 frames, so 120
             // updates pass without a call and the next one makes it. The 200 further steps show
             // that it doesn't repeat.
             r.subscribe("-Timer!2");
             EXPECT_EQ(r.value("Timer"), 1);
             r.step(120);
             EXPECT_TRUE(r.calls.empty());
             r.step(200);
         },
         [](rig& r) { EXPECT_EQ(r.calls, std::vector<std::string>{"-Timer!2"}); }},
        {"a + subscriber made while the value is 1 waits for a new rising edge",
         [](rig& r) {
             r.fire("+Door");
             r.step();
             r.subscribe("+Door");
             // A + on a value that is already 1 is no rise, so the subscriber stays asleep until a
             // - has brought the value back to 0.
             r.fire("+Door");
             r.step();
             EXPECT_TRUE(r.calls.empty());
             r.fire("-Door");
             r.step();
             r.fire("+Door");
             r.step();
         },
         [](rig& r) { EXPECT_EQ(r.calls, std::vector<std::string>{"+Door"}); }},
        {"a plain subscriber is called once per unit risen, never for a fall from 2 to 0",
         [](rig& r) {
             r.subscribe("Hits");
             r.fire("Hits");
             r.fire("Hits");
             r.step();
             // Both firings came before one update, and the handler still runs twice in it.
             EXPECT_EQ(r.calls.size(), 2u);
             r.fire("-Hits");
             r.step();
         },
         [](rig& r) {
             EXPECT_EQ(r.value("Hits"), 0);
             EXPECT_EQ(r.calls.size(), 2u);
         }},
        {"plain firings wake + and - subscribers alternately",
         [](rig& r) {
             r.subscribe("+Lever");
             r.subscribe("-Lever");
             r.fire("Lever");
             r.step();
             r.fire("Lever");
             r.step();
         },
         [](rig& r) {
             // The exact list matters: a second firing that woke the + subscriber again would add
             // a third call.
             EXPECT_EQ(r.calls, (std::vector<std::string>{"+Lever", "-Lever"}));
         }},
        {"+A and -A in one frame leave 0 and wake no + subscriber",
         [](rig& r) {
             r.subscribe("+A");
             r.fire("+A");
             r.fire("-A");
             // Both firings have applied before this update, so it finds the value where it was
             // and the short rise goes unseen.
             r.step();
         },
         [](rig& r) {
             EXPECT_EQ(r.value("A"), 0);
             EXPECT_TRUE(r.calls.empty());
         }},
        {"names differing in case address one value",
         [](rig& r) {
             r.subscribe("+drop_cage");
             r.fire("+DROP_Cage");
             r.step();
         },
         [](rig& r) {
             EXPECT_EQ(r.value("Drop_Cage"), 1);
             EXPECT_EQ(r.calls, std::vector<std::string>{"+drop_cage"});
         }},
        {"handlers run in update, never inside a fire",
         [](rig& r) {
             r.subscribe("+Door");
             r.fire("+Door");
             EXPECT_TRUE(r.calls.empty());
             r.step();
         },
         [](rig& r) { EXPECT_EQ(r.calls.size(), 1u); }},
        {"firings due in the same frame apply in the order they were queued",
         [](rig& r) {
             // Half a second is due in update 31 and one second in update 61. There the + queued
             // first applies before the -, leaving 0; the last + is due in update 91, which the 30
             // steps in the check reach.
             r.fire("+Gate!1");
             r.fire("+Gate!0.5");
             r.fire("-Gate!1");
             r.fire("+Gate!1.5");
             r.step(61);
         },
         [](rig& r) {
             EXPECT_EQ(r.value("Gate"), 0);
             r.step(30);
             EXPECT_EQ(r.value("Gate"), 1);
         }},
        {"a subscription with a non-numeric delay does not postpone later firings",
         [](rig& r) {
             r.fire("+Late!1");
             // The delay parsed from this text is negative, -60. It must neither hold up its own +
             // nor disturb the queued Late, still due in update 61.
             r.subscribe("+Now!abc");
             r.step(61);
         },
         [](rig& r) {
             EXPECT_EQ(r.value("Now"), 1);
             EXPECT_EQ(r.value("Late"), 1);
         }},
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE(c.what);
        rig r;
        c.play(r);
        c.check(r);
    }
}

TEST(LevelEventSystem, SubscriptionsEndWithTheirSubscriber)
{
    rig r;
    r.subscribe("+Door");
    // Ends the subscription before the firing, so the update has nobody left to call.
    r.subscriber.reset();
    r.fire("+Door");
    r.step();
    EXPECT_TRUE(r.calls.empty());

    int calls = 0;
    tal::subscribe_level_event(
        r.events, "Ping", [&calls](const tal::event_subscription&) { ++calls; }, boost::weak_ptr<int>());
    r.fire("Ping");
    r.step();
    EXPECT_EQ(calls, 0) << "an empty lifetime ends the subscription at the next update";
}

// All five firings come before a single update, so the order of calls is that of the
// subscriptions, not of the firings. A second +Alpha is no new rise, so each subscription is
// called once.
TEST(LevelEventSystem, SubscribersAreCalledInHashOrderThenAge)
{
    rig r;
    const char* names[] = {"+Alpha", "+Bravo", "+Charlie", "+Alpha", "+Delta"};
    for (const char* name : names)
        r.subscribe(name);
    for (const char* name : names)
        r.fire(name);
    r.step();
    std::vector<std::string> expected(std::begin(names), std::end(names));
    // The hash is taken from the name without its sign and compared as a signed number, so hashes
    // with the top bit set come first: 0x80000000 sorts before 1. The sort is stable because equal
    // names tie.
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return static_cast<std::int32_t>(event(a.c_str()).name.hash()) <
               static_cast<std::int32_t>(event(b.c_str()).name.hash());
    });
    EXPECT_EQ(r.calls, expected);
}

TEST(LevelEventSystem, HandlersMaySubscribeDuringUpdate)
{
    rig r;
    tal::subscribe_level_event(
        r.events, "+Start",
        [&r](const tal::event_subscription&) {
            // The list holds all three kinds and the very event being handled, so it covers
            // additions while update() is calling handlers.
            for (const char* name : {"+Next", "-Other", "Third", "+Start"})
                r.subscribe(name);
        },
        r.subscriber);
    r.fire("+Start");
    r.step();
    EXPECT_TRUE(r.calls.empty()) << "a subscription made in a handler has seen the value already";
    r.fire("+Next");
    r.fire("Third");
    r.step();
    // Next and Third account for both calls. Start is still 1, so neither its old handler nor the
    // new subscription wakes.
    EXPECT_EQ(r.calls.size(), 2u);
}

TEST(LevelEventSystem, AnEmptyHandlerThrowsOutOfUpdate)
{
    rig r;
    // The empty handler is accepted here; the exception comes only when an update tries to call
    // it.
    tal::subscribe_level_event(r.events, "+Door", tal::event_handler(), r.subscriber);
    r.fire("+Door");
    EXPECT_THROW(r.step(), boost::bad_function_call);
}

TEST(LevelEventSystem, ScopedValuesAreApartAndDroppedWithTheirScope)
{
    tal::event_system events;
    auto owner = boost::make_shared<int>(1);
    const tal::event_scope scope = owner;
    int calls = 0;
    // The owner serves twice, as the lifetime of the subscription and as the scope its value
    // belongs to.
    events.subscribe(
        "+Door", [&calls](const tal::event_subscription&) { ++calls; }, owner, scope);
    events.fire("+Door", scope);
    EXPECT_EQ(events.value("Door", scope), 1);
    // The same name without a scope is a separate value and isn't touched.
    EXPECT_EQ(events.value("Door"), 0);
    events.update();
    EXPECT_EQ(calls, 1);
    owner.reset();
    events.update();
    EXPECT_EQ(events.value("Door", scope), 0);
}

}  // namespace
