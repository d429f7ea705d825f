// Animated props in a level rig with kit-made clips: how they play, stop, loop and end, what
// starts them on contact, and what they pose and tell the level's animation events handler.

#include "entities/animated/animated.h"

#include <gtest/gtest.h>

#include <vector>

#include "Gfx/Spline/Spline.h"
#include "game/entities/probe/probe_avatar.h"
#include "game/entities/prop_models/prop_models.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/fader/fader.h"
#include "world/reactions/reaction.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// Gives every test a "Door" model with a one-second "Open" clip and a node that shapes_of turns
// into a reaction sphere. Props made by place() report to the one last_frames counter, so a test
// that wants a fresh count has to zero it itself.
class Animated : public testing::Test {
protected:
    Animated() { door_model = level.write_model("Door", clip_model({{"Open", 1.0f}}, {"ColSphere1_Reaction"})); }

    // Registers the prop in both places a level needs: the owner, whose living entities the tests
    // count, and the locality. The returned pointer is a further reference, so a test that checks
    // for expiry cannot hold on to it.
    boost::shared_ptr<tal::animated> place(int flags = 0, const Ostrel::Reference<Ostrel::Spline>& route = nullptr)
    {
        auto prop = tal::make_animated(level.handler, 11, Ostrel::Xfm<3, float>().Identity(),
                                       level.rig.entity_processes, door_model, "Open", route, flags);
        prop->set_on_last_frame([this] { ++last_frames; });
        level.rig.owner.add(prop);
        level.rig.locality->register_local(prop);
        return prop;
    }

    // A reaction sphere of radius 1 one unit above the prop, which the avatar's touch meets; its
    // contacts go to the prop once triggers are set.
    boost::shared_ptr<tal::dynamic_collision> shapes_of(tal::animated& prop)
    {
        return tal::build_model_collision(tal::collision_reaction_spheres, &prop, {});
    }

    // Declared first and so destroyed last, after the reference to the model that was written into
    // it.
    prop_level level{"animated_test"};
    Ostrel::Reference<Ostrel::Resource> door_model;
    int last_frames = 0;
};

TEST_F(Animated, StartsStoppedAtItsFirstFrameAndShowsItInTheLocality)
{
    const auto door = place();
    EXPECT_EQ(door->type_name(), "animated <Door.model>");
    EXPECT_EQ(door->view_radius, 5.0f);
    EXPECT_EQ(door->speed(), 0.0f);
    level.rig.step(2);
    EXPECT_EQ(level.rig.visibles->VisibleCount(), 1u);
    EXPECT_EQ(door->pose().instance()->GetTime(), 0.0f);
    EXPECT_EQ(level.rig.entity_processes->ProcessCount(), 1u) << "the animation process leaves once it has posed";
}

TEST_F(Animated, PlaysToItsEndOnceInItsSixtyFirstStepAndStopsThere)
{
    const auto door = place();
    ASSERT_TRUE(door->play_forward());
    EXPECT_FLOAT_EQ(door->speed(), 1.0f / 60.0f);
    // At one second each step adds 1/60, and sixty rounded additions end just under 1. The end is
    // therefore reached in step 61, and a count of exactly 60 would be one short.
    level.rig.step(60);
    EXPECT_LT(door->progress(), 1.0f) << "sixty steps of 1/60 in single precision fall short";
    EXPECT_EQ(last_frames, 0);
    EXPECT_EQ(level.event_count("GLOBAL_Open_Half"), 1);
    level.rig.step();
    EXPECT_EQ(door->progress(), 1.0f);
    EXPECT_EQ(door->speed(), 0.0f);
    EXPECT_EQ(last_frames, 1);
    // Thirty idle steps show that a stopped prop repeats neither its callback nor its halfway
    // event.
    level.rig.step(30);
    EXPECT_EQ(last_frames, 1);
    // Progress is exactly 1 here, yet the pose is held 0.00001 short of the clip's length.
    EXPECT_FLOAT_EQ(door->pose().instance()->GetTime(), 1.0f - 0.00001f) << "the last frame, not the first";
    EXPECT_EQ(level.event_count("GLOBAL_Open_Half"), 1);
}

TEST_F(Animated, PlayStartsOnlyAStoppedPropAndRestartsFromTheFarEnd)
{
    const auto door = place();
    std::vector<float> resumed;
    door->set_on_resume_play([&] { resumed.push_back(door->progress()); });
    // A play of 0 is refused and does not run the resume callback: the list checked at the end
    // holds one entry for each of the three accepted plays, and none for this or for the refused
    // play_forward below.
    EXPECT_FALSE(door->play(0));
    EXPECT_TRUE(door->play_reverse());
    EXPECT_EQ(door->progress(), 1.0f) << "backward from 0 starts at the last frame";
    level.rig.step(10);
    EXPECT_FALSE(door->play_forward()) << "a reversing prop ignores play; pause first";
    EXPECT_LT(door->speed(), 0.0f);

    int paused = 0;
    door->set_on_enter_pause([&] { ++paused; });
    door->pause();
    door->pause();
    EXPECT_EQ(paused, 1);
    level.rig.step(5);
    // Ten steps back from 1 leave 1 - 10/60, about 0.833; the five steps taken while paused change
    // nothing.
    const float held = door->progress();
    EXPECT_FLOAT_EQ(held, 1.0f - 10.0f / 60.0f) << "paused where it was";

    // At 0.1 seconds a step covers 1/6 of the way, so the remaining sixth is done well within the
    // ten steps that follow.
    door->set_animation_time(0.1f);
    EXPECT_TRUE(door->play_forward());
    level.rig.step(10);
    EXPECT_EQ(door->progress(), 1.0f);
    EXPECT_TRUE(door->play_forward());
    EXPECT_EQ(door->progress(), 0.0f) << "forward from the end restarts";
    // The callback sees the progress after any rewind: 1 for the reverse start from 0, the held
    // value when resuming midway, and 0 for the restart from the end.
    EXPECT_EQ(resumed, (std::vector<float>{1.0f, held, 0.0f}));
}

TEST_F(Animated, ALoopingPropRunsItsLastFrameCallbackOnEveryWrapBothWays)
{
    const auto door = place(tal::animated::looping);
    // Half a second makes a step 1/30, so a wrap comes about every 30 steps: one within the first
    // 31, and three within 91.
    door->set_animation_time(0.5f);
    door->play_forward();
    level.rig.step(31);
    EXPECT_EQ(last_frames, 1);
    EXPECT_LT(door->progress(), 0.1f);
    level.rig.step(60);
    EXPECT_EQ(last_frames, 3);
    EXPECT_GT(door->speed(), 0.0f);

    door->pause();
    door->play_reverse();
    // The prop stands just past its start, so going backward it wraps almost at once and then
    // twice more, about 30 steps apart, which makes three in 90 steps.
    last_frames = 0;
    level.rig.step(90);
    EXPECT_EQ(last_frames, 3);
    EXPECT_LT(door->speed(), 0.0f);
}

TEST_F(Animated, LastFrameModesEndThePropOnlyAtTheForwardEnd)
{
    // One row is a last frame mode with its flags and direction, the number of steps to run, and
    // what should be left. The clip lasts half a second, so 31 steps just reach its end and 40 go
    // clearly past it.
    struct mode_case {
        int mode;
        int flags;
        bool forward;
        int frames;
        std::size_t living;  // entities the owner keeps afterwards: the prop, its fader
    };
    const mode_case cases[] = {
        {tal::animated::persist, 0, true, 40, 1},
        {tal::animated::die_at_end, 0, true, 40, 0},
        {tal::animated::die_at_end, 0, false, 40, 1},                      // the backward end ends nothing
        {tal::animated::die_at_end, tal::animated::looping, true, 31, 0},  // goes at its first wrap
        {tal::animated::blink_out, 0, true, 31, 1},
    };
    const auto model = level.write_model("Hatch", clip_model({{"Open", 0.5f}}));
    for (const mode_case& c : cases) {
        // Packs the row into one number for failure messages: the mode times ten plus the flags,
        // with 100 added when it plays backward.
        SCOPED_TRACE(c.mode * 10 + c.flags + (c.forward ? 0 : 100));
        // Only a weak pointer leaves the block below. A strong one held here would keep the prop
        // alive and expired() could not become true.
        boost::weak_ptr<tal::animated> door;
        {
            const auto prop = tal::make_animated(level.handler, 1, Ostrel::Xfm<3, float>().Identity(),
                                                 level.rig.entity_processes, model, "Open", nullptr, c.flags);
            prop->set_last_frame_mode(c.mode);
            level.rig.owner.add(prop);
            level.rig.locality->register_local(prop);
            c.forward ? prop->play_forward() : prop->play_reverse();
            door = prop;
        }
        level.rig.step(c.frames);
        // For blink_out one entity remains and the door still locks, so the prop object outlasts
        // its last frame while the fade runs.
        EXPECT_EQ(level.rig.owner.living_count(), c.living);
        EXPECT_EQ(door.expired(), c.living == 0);
        // Survivors are ended by hand, and the rounds below let a fade finish, so that the next
        // row starts with an empty owner. The assertion stops the test if something is left, since
        // it would be counted in the following rows.
        if (const auto left = door.lock())
            left->die();
        for (int frame = 0; frame <= tal::fader_frames; ++frame) {
            level.rig.draw();  // a fader counts the frames it is drawn
            level.rig.step();
        }
        ASSERT_EQ(level.rig.owner.living_count(), 0u);
    }
}

// Unlike the table above, nothing calls die() here: the prop must go by itself once the fade has
// been drawn to its end.
TEST_F(Animated, ABlinkingPropLeavesWithItsFader)
{
    const auto model = level.write_model("Hatch", clip_model({{"Open", 0.5f}}));
    boost::weak_ptr<tal::animated> door;
    {
        // Kept in a block so that this strong reference is gone before the fade; otherwise the
        // final expiry check would fail whatever the prop did.
        const auto prop = tal::make_animated(level.handler, 1, Ostrel::Xfm<3, float>().Identity(),
                                             level.rig.entity_processes, model, "Open", nullptr, 0);
        prop->set_last_frame_mode(tal::animated::blink_out);
        level.rig.owner.add(prop);
        level.rig.locality->register_local(prop);
        prop->play_forward();
        door = prop;
    }
    level.rig.step(31);
    for (int frame = 0; frame < 60; ++frame) {
        level.rig.draw();
        level.rig.step();
    }
    EXPECT_EQ(level.rig.owner.living_count(), 0u);
    EXPECT_TRUE(door.expired());
}

// Bit 2 answers to on_touch, 4 to on_action and 8 to on_hit. Weapons, cannonballs and cauldrons
// are also judged by the other side's reaction: a cannonball starts the prop with no bits at all,
// while a cauldron needs bit 8 as well.
TEST_F(Animated, ContactsStartItByTheirBitsAndTheOthersReaction)
{
    const tal::reaction bare = tal::player_reaction(1.0f);
    const tal::reaction weapon = tal::player_weapon_reaction(2.0f);
    const tal::reaction ball = tal::shot_cannonball_reaction();
    const tal::reaction cauldron(re::name("pickup_cauldron"));
    struct contact_case {
        int flags;
        tal::reaction other;
        std::uint32_t bits;
        bool starts;
    };
    const contact_case cases[] = {
        {tal::animated::on_touch, bare, 2, true},
        {tal::animated::on_touch, bare, 4, false},
        {tal::animated::on_action, bare, 4, true},
        {tal::animated::on_hit, bare, 8, true},
        {tal::animated::on_touch | tal::animated::on_action | tal::animated::on_hit, bare, 8, true},
        {tal::animated::on_weapon, bare, 8, false},
        {tal::animated::on_weapon, weapon, 8, true},
        {tal::animated::on_weapon | tal::animated::on_touch, bare, 8, false},  // bit 8 is the weapon's to judge
        {tal::animated::on_cannon_ball, ball, 0, true},
        {tal::animated::on_cannon_ball, bare, 2, false},
        {tal::animated::on_cauldron, cauldron, 8, true},
        {tal::animated::on_cauldron, cauldron, 2, false},
    };
    for (const contact_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " bits " << c.bits);
        const auto door = place();
        door->set_play_trigger(shapes_of(*door), "push", c.flags);
        toucher other(c.other);
        // The contact is delivered by hand rather than through a step, so the speed read next
        // shows its direct effect.
        door->on_contact(other.contact(c.bits));
        EXPECT_EQ(door->speed() > 0.0f, c.starts);
        // A cauldron that starts the prop has its body moved to y = -1000 during the contact
        // itself; one refused for its bits stays where it is.
        const bool sunk = other.body->GetPosition().y == -1000.0f;
        EXPECT_EQ(sunk, c.starts && (c.flags & tal::animated::on_cauldron) != 0) << "a fed cauldron is taken away";
        door->die();
    }
}

// Both passes touch the prop first while it plays and again after it has stopped. The first touch
// cannot start anything, yet it must use up the trigger of a once prop, which the second touch
// then shows.
TEST_F(Animated, AOnceOnlyPropLosesItsTriggerEvenWhenStruckWhilePlaying)
{
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once);
        const auto door = place();
        door->set_play_trigger(shapes_of(*door), "standard",
                               tal::animated::on_touch | (once ? tal::animated::once : 0));
        // The mask is 2 in both passes, so the once flag adds no contact bit of its own.
        EXPECT_EQ(door->contact_mask(), 2);
        door->play_forward();
        probe_avatar player(level.rig.triggers, {0, 1.5f, 0});  // struck while playing
        level.rig.step(10);
        // The avatar leaves before the clip ends, so it is not still touching when the prop stops.
        // The 10 and 51 steps make the 61 that a one-second clip needs.
        player.move_to({0, 1.5f, 20});
        level.rig.step(51);
        ASSERT_EQ(door->progress(), 1.0f);
        player.move_to({0, 1.5f, 0});
        level.rig.step();
        EXPECT_EQ(door->speed() > 0.0f, !once) << "touched again after the end";
        door->die();
        level.rig.step();
    }
}

TEST_F(Animated, WithoutARouteTheClipPlaysWholeAtTheGivenPace)
{
    const auto door = place();
    // Two seconds is 120 steps, so 60 steps give progress 0.5. The one-second clip is stretched
    // over that time and stands at 0.5 seconds, not at 1.
    door->set_animation_time(2.0f);
    door->play_forward();
    level.rig.step(60);
    EXPECT_NEAR(door->progress(), 0.5f, 1e-5f);
    EXPECT_NEAR(door->pose().instance()->GetTime(), 0.5f, 1e-4f) << "half of the clip's own second";
    level.rig.step(61);
    EXPECT_EQ(last_frames, 1);
}

TEST_F(Animated, OnARouteItRidesAndFacesAlongItAndPlaysTheGivenTime)
{
    // A straight run from x = 0 to x = 10. Over two seconds, or 120 steps, the cart moves 10/120 a
    // step and is at 5 after 60, which the position and the reaction's direction below both
    // reflect.
    const Ostrel::BezierPoint ends[] = {{{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}, {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}}};
    const auto route = Ostrel::Spline::Create(ends, 2, false, Ostrel::Xfm<3, float>().Identity());
    const auto cart = place(tal::animated::turn_on_route, route);
    cart->set_animation_time(2.0f);
    // With no flags no contact starts the cart; the trigger is set for the "push" kind that its
    // reaction then reports.
    cart->set_play_trigger(shapes_of(*cart), "push", 0);
    cart->play_forward();
    level.rig.step(60);
    EXPECT_NEAR(cart->position().x, 5.0f, 0.05f);
    // The cart was placed unturned, with 1 and 0 in these two entries; a quarter turn toward the
    // route swaps them.
    EXPECT_NEAR(cart->base_transform().basis.m[0][0], 0.0f, 1e-4f) << "facing +x";
    EXPECT_NEAR(cart->base_transform().basis.m[2][0], 1.0f, 1e-4f);
    const tal::reaction pushed = cart->reaction();
    EXPECT_EQ(pushed.kind, re::name("push"));
    EXPECT_NEAR(pushed.direction.x, 10.0f / 120.0f, 1e-3f) << "its last step along the route";
    // Without a route the same pace would leave the clip at 0.5 seconds. Here the clip's own time
    // advances 1/60 a step, whatever share of the route is covered.
    EXPECT_NEAR(cart->pose().instance()->GetTime(), 1.0f, 1e-4f) << "the given time runs the clip on a route";
}

TEST_F(Animated, AMissingAnimationIsAnEmptyClipThatEndsAtOnce)
{
    // The door model has no clip named "Nothing". The prop is made directly because place() asks
    // for "Open", so the callback is set here too. With no length to play, a single step reaches
    // the end and still runs the callback.
    const auto prop = tal::make_animated(level.handler, 1, Ostrel::Xfm<3, float>().Identity(),
                                         level.rig.entity_processes, door_model, "Nothing", nullptr, 0);
    prop->set_on_last_frame([this] { ++last_frames; });
    prop->play_forward();
    level.rig.step();
    EXPECT_EQ(prop->progress(), 1.0f);
    EXPECT_EQ(last_frames, 1);
}

}  // namespace
