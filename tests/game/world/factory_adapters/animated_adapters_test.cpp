// The adapters of animated props and piñatas: flags, triggers, events, the rewards that "$ multiplier"
// chooses, the cannon that "FIRE" makes, and the piñata's refusals.

#include "world/factory_adapters/animated_adapters.h"

#include <gmock/gmock.h>

#include "adapter_fixture.h"

namespace {

using testing::ElementsAre;
using lines = std::vector<std::string>;
using makers_type = fakes::recording_makers;

// One scene serves all the tests here. Each node isolates a case, and a test picks its node by
// name, runs the adapter and compares the journal.
class AnimatedAdapters : public fakes::AdapterTest {
protected:
    // Nodes must be placed before load_scene at the end, because that call writes out what the
    // writer holds at that moment.
    AnimatedAdapters()
    {
        // Sets many properties at once, so that the journal can show each reaching its call. Its
        // parent, Rail, is no node but the route added below.
        place("Animated", "Chest")
            .String("Model name", "Chest")
            .Integer("Loop", 1)
            .Integer("Turn on (parent) spline", 1)
            .Integer("Follow (parent) spline", 1)
            .String("parentNodeName", "Rail")
            .Integer("Dynamic VFX", 1)
            .String("Animation name", "Open")
            .String("At last frame", "Die")
            .Integer("Play on Touch", 1)
            .Integer("\"Play on\" happens once only", 1)
            .Integer("Play on cauldron", 1)
            .String("Hit type", "push")
            .Integer("Melee collision", 1)
            .Float("Animation time", 1.5f)
            .String("When resume play, emit", "Chest_Opens")
            .String("When enter pause, emit", "Chest_Paused")
            .String("Goto Play", "Open_Chest")
            .String("Goto Play (reverse)", "Close_Chest")
            .String("Goto Pause", "Hold_Chest")
            .Float("$ multiplier", -2.0f)
            .Float("$ spread", 90.0f);
        place("Animated", "Cannon", {0, 2, 0}).String("Model name", "Chest").String("Goto Play", "FIRE");
        // Differs from Cannon in the case of the event name, to show that only the exact FIRE
        // makes a cannon.
        place("Animated", "Lower").String("Model name", "Chest").String("Goto Play", "fire");
        const struct {
            const char* name;
            float multiplier;
        } rewards[] = {{"Level", -2.0f}, {"Platinum", -1.0f}, {"Loot", 0.1f},
                       {"Many", 2.5f},   {"Tiny", 0.05f},     {"Huge", 1e9f}};
        // These stand at x = 1 rather than the default origin, so a reward dropped at the wrong
        // place would show in the journal.
        for (const auto& reward : rewards)
            place("Animated", reward.name, {1, 0, 0})
                .String("Model name", "Chest")
                .Float("$ multiplier", reward.multiplier)
                .Float("$ spread", 90.0f);
        place("Animated", "Plain", {1, 0, 0}).String("Model name", "Chest");
        place("Pinata", "Piggy")
            .String("Model name", "Chest")
            .String("Hit animation name", "Burst")
            .Integer("Break on Hit", 1)
            .Integer("Break on Cauldron", 1)
            .Integer("Melee collision", 1)
            .Float("$ multiplier", -2.0f);
        // Has a valid hit animation too, so the idle animation is the only ground for refusing it.
        // BadDie is built the same way.
        place("Pinata", "BadIdle").String("Idle animation name", "Idle").String("Hit animation name", "Burst");
        place("Pinata", "BadDie").String("Die animation name", "Die").String("Hit animation name", "Burst");
        place("Pinata", "NoHit");
        // Chest is the props' own model; the other three are the coins that rewards are made of.
        for (const char* model : {"Chest", "Coin", "Coin_Plat", "LevelCoin"})
            write_model(model);
        add_route("Rail", 10.0f);
        load_scene();
    }

    // The cast is unchecked, so it holds only for entities that came from the recording makers,
    // whose objects are fake_entity.
    boost::shared_ptr<const fakes::fake_entity> made(tal::entity_pointer entity)
    {
        return boost::static_pointer_cast<const fakes::fake_entity>(entity);
    }
};

TEST_F(AnimatedAdapters, AnAnimatedPropReadsEveryPropertyIntoItsCallsInOrder)
{
    run(tal::animated_adapter<makers_type>, "Chest");
    // Can come before the journal check, because entered_localities restores the lines it found.
    EXPECT_THAT(entered_localities(), ElementsAre("enter animated"));
    // The order matters: the collision is built before the play trigger that uses it, and the
    // owner receives the prop only after its callbacks are set. "Die" arrives as last-frame mode
    // 1.
    EXPECT_THAT(fakes::take_journal(),
                ElementsAre("make_animated(handler, 1, @0,0,0, process, resource Chest.model, 'Open', route Rail, 6)",
                            "animated.set_last_frame_mode(1)", "build_node_collision(animated)",
                            "animated.set_play_trigger(collision of animated, 'push', 161)",
                            "animated.set_animation_time(1.5)", "animated.set_on_resume_play(callback)",
                            "animated.set_on_enter_pause(callback)", "owner.add(animated)",
                            "bind_model(uv scroll, animated)"));

    run(tal::animated_adapter<makers_type>, "Plain");
    // With the optional properties left out there is no trigger, animation time or callback, and
    // the route is none. The last-frame mode falls to 2, the value parse_persist_mode gives to
    // names it does not know.
    EXPECT_THAT(fakes::take_journal(),
                ElementsAre("make_animated(handler, 2, @1,0,0, process, resource Chest.model, '', none, 0)",
                            "animated#2.set_last_frame_mode(2)", "build_node_collision(animated#2)",
                            "owner.add(animated#2)", "bind_model(uv scroll, animated#2)"));
}

TEST_F(AnimatedAdapters, ItsEventsPlayReverseAndPauseIt)
{
    const auto chest = made(run(tal::animated_adapter<makers_type>, "Chest"));
    // Discards the lines from making the prop, so that the next check sees only what the events
    // cause.
    fakes::take_journal();
    for (const char* event : {"Open_Chest", "Close_Chest", "Hold_Chest"})
        fire(event);
    EXPECT_THAT(fakes::take_journal(), ElementsAre("animated.play_forward", "animated.play_reverse", "animated.pause"));

    // The fake does not play animations, so the test calls the stored callbacks itself. A callback
    // the adapter never set would make at() throw.
    chest->callbacks.at("set_on_enter_pause")();
    EXPECT_EQ(events->value(re::name("Chest_Paused")), 1);
    chest->callbacks.at("set_on_resume_play")();
    // The test runs no event update between the callback and this check, so the value is readable
    // at once.
    EXPECT_EQ(events->value(re::name("Chest_Opens")), 1) << "the event, then the reward";
    // One launch in the whole journal means that pausing pays nothing and only resuming drops the
    // reward. The multiplier -2 asks for a single level coin.
    EXPECT_THAT(fakes::take_journal(),
                ElementsAre("launch_coins(name 'LevelCoin', model LevelCoin.model#0, pickups, process, body space, "
                            "(0,0,0), 1, {0.785398,2.35619}, callback)"));
}

TEST_F(AnimatedAdapters, GotoPlayFireMakesACannonThatShootsThenPlays)
{
    run(tal::animated_adapter<makers_type>, "Cannon");
    fakes::take_journal();
    fire("FIRE");
    // The ball starts at the node's own position, (0,2,0), and is handed to the owner before the
    // prop starts to play.
    EXPECT_THAT(
        fakes::take_journal(),
        ElementsAre(
            "make_cannon_ball(process, body space, trigger space, visible space, (0,2,0), (-0,4,-15), 98765432)",
            "owner.add(cannon_ball)", "animated.play_forward"));
    // Releases the first prop and its ball. Numbering goes on regardless, so the next prop is
    // animated#2.
    keeper.living.clear();

    run(tal::animated_adapter<makers_type>, "Lower");
    fakes::take_journal();
    fire("fire");
    EXPECT_THAT(fakes::take_journal(), ElementsAre("animated#2.play_forward"));
}

TEST_F(AnimatedAdapters, TheMultiplierChoosesTheReward)
{
    // The spread of 90 degrees is centred on straight up, pi/2, so it runs from 45 to 135 degrees,
    // here in radians.
    const std::string range = "{0.785398,2.35619}";
    const struct {
        const char* node;
        lines drop;
    } cases[] = {
        {"Level",
         {"launch_coins(name 'LevelCoin', model LevelCoin.model#0, pickups, process, body space, (1,0,0), 1, " + range +
          ", callback)"}},
        {"Platinum",
         {"make_launched_coin(name 'platinum coin', model Coin_Plat.model#0, pickups, process, body space, (1,0,0), "
          "(0,10,0))",
          "owner.add(launched_coin)",
          "launch_coins(name 'coin', model Coin.model#0, pickups, process, body space, (1,0,0), 10, " + range +
              ", callback)"}},
        {"Loot", {"scatter_coins(target, pickups, process, body space, (1,0,0), 1, " + range + ", callback)"}},
        {"Many", {"scatter_coins(target, pickups, process, body space, (1,0,0), 25, " + range + ", callback)"}},
        {"Tiny", {}},
        {"Huge", {}},   // ten times it fits no int
        {"Plain", {}},  // no multiplier
    };
    for (const auto& c : cases) {
        const auto prop = made(run(tal::animated_adapter<makers_type>, c.node));
        fakes::take_journal();
        const auto reward = prop->callbacks.find("set_on_resume_play");
        // A node without a reward must not have the callback at all, and one with a reward must.
        // These nodes emit no event on resuming, so the reward is the only reason to set it.
        ASSERT_EQ(reward != prop->callbacks.end(), !c.drop.empty()) << c.node;
        if (reward != prop->callbacks.end())
            reward->second();
        // For nodes with no reward this also checks that the journal stayed empty.
        EXPECT_EQ(fakes::take_journal(), c.drop) << c.node;
    }
}

TEST_F(AnimatedAdapters, APinataBreaksOnceWithTheStandardReactionAndDropsItsReward)
{
    const auto piggy = made(run(tal::pinata_adapter<makers_type>, "Piggy"));
    EXPECT_THAT(entered_localities(), ElementsAre("enter animated"));
    // Piggy sets neither "At last frame" nor "Hit type", yet gets mode 1 and the 'standard'
    // reaction: the piñata adapter supplies these itself. The animation played is the one named
    // for the hit.
    EXPECT_THAT(fakes::take_journal(),
                ElementsAre("make_animated(handler, 1, @0,0,0, process, resource Chest.model, 'Burst', none, 0)",
                            "animated.set_last_frame_mode(1)", "build_node_collision(animated)",
                            "animated.set_play_trigger(collision of animated, 'standard', 164)",
                            "animated.set_on_resume_play(callback)", "owner.add(animated)",
                            "bind_model(uv scroll, animated)"));
    piggy->callbacks.at("set_on_resume_play")();
    // Only the start of the line is compared, since the full arguments of this reward are covered
    // by the multiplier test.
    EXPECT_THAT(fakes::take_journal(), ElementsAre(testing::StartsWith("launch_coins(name 'LevelCoin'")));
}

TEST_F(AnimatedAdapters, APinataWithAnotherAnimationOrNoHitAnimationIsReportedAndNotMade)
{
    const struct {
        const char* node;
        const char* property;
    } cases[] = {{"BadIdle", "Idle animation name"}, {"BadDie", "Die animation name"}, {"NoHit", "Hit animation name"}};
    for (const auto& c : cases) {
        EXPECT_THROW(run(tal::pinata_adapter<makers_type>, c.node), std::runtime_error) << c.node;
        // The report is the only line, so the refusal comes before anything is made or given to
        // the owner.
        EXPECT_THAT(fakes::take_journal(), ElementsAre("report_bad_property('" + std::string(c.property) + "')"));
    }
    // Checked after all three refusals, so it covers each of them.
    EXPECT_THAT(owned(), ElementsAre());
}

}  // namespace
