// Toggles in a level rig with kit-made clips: flips at rest and in motion, with one clip, a
// separate off clip or flip mode; what contacts flip them; and the pose kept up out of view.

#include "entities/toggle/toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/entities/prop_models/prop_models.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/reactions/reaction.h"

namespace {

// Each case places a fresh lever in the one level; the lever's callbacks write to the shared
// reports, which must be emptied before the next case is checked.
class Toggle : public testing::Test {
protected:
    // At 60 steps a second the 0.5 s "Down" clip takes 30 steps and the 0.25 s "Up" clip 15, the
    // step counts the cases below rely on.
    Toggle() { lever_model = level.write_model("Lever", clip_model({{"Down", 0.5f}, {"Up", 0.25f}})); }

    boost::shared_ptr<tal::toggle> place(const char* off_animation, bool hit = false, bool weapon = false)
    {
        auto lever = tal::make_toggle(level.handler, 3, Ostrel::Xfm<3, float>().Identity(), level.rig.entity_processes,
                                      lever_model, "Down", off_animation, nullptr, 0, hit, weapon);
        lever->set_on_reach_on([this] { reports.push_back("on"); });
        lever->set_on_reach_off([this] { reports.push_back("off"); });
        lever->set_on_animation_starts([this] { reports.push_back("starts"); });
        level.rig.owner.add(lever);
        level.rig.locality->register_local(lever);
        return lever;
    }

    // Hands over the reports and leaves the list empty, so each call returns only what was
    // reported since the last one.
    std::vector<std::string> take_reports() { return std::exchange(reports, {}); }

    prop_level level{"toggle_test"};
    Ostrel::Reference<Ostrel::Resource> lever_model;
    std::vector<std::string> reports;
};

TEST_F(Toggle, FlipsBetweenItsRestsWithOneClipOrAnOffClip)
{
    struct flip_case {
        const char* off_animation;
        // With a clip of its own for off, the lever rests at that clip's end, 1; otherwise off is
        // the start of "Down", 0.
        float off_rest;             // its position when off
        int frames_on, frames_off;  // steps to reach each state
        float off_clip_time;        // the instance's time at rest off
    };
    const flip_case cases[] = {
        {"", 0.0f, 30, 30, 0.0f},
        {"FLIP", 0.0f, 30, 30, 0.0f},
        {"Up", 1.0f, 30, 15, 0.25f - 0.00001f},
    };
    for (const flip_case& c : cases) {
        SCOPED_TRACE(c.off_animation);
        const auto lever = place(c.off_animation);
        level.rig.step(2);
        EXPECT_EQ(lever->type_name(), "toggle <Lever.model>");
        EXPECT_EQ(lever->progress(), c.off_rest);
        EXPECT_FLOAT_EQ(lever->pose().instance()->GetTime(), c.off_clip_time) << "shown at rest off";

        // The count runs on across the cases, so the check compares it with its value before this
        // flip.
        const int halves = level.event_count("GLOBAL_Down_Half");
        lever->flip();
        EXPECT_TRUE(lever->is_on());
        // One step short of the full count the lever must still be moving, and the next step must
        // stop it, which pins the length exactly.
        level.rig.step(c.frames_on - 1);
        EXPECT_TRUE(lever->moving());
        level.rig.step();
        EXPECT_FALSE(lever->moving());
        EXPECT_EQ(lever->progress(), 1.0f);
        EXPECT_EQ(take_reports(), (std::vector<std::string>{"starts", "on"}));
        EXPECT_EQ(level.event_count("GLOBAL_Down_Half"), halves + 1);

        // The lever is already on, so this call must do nothing: the reports below hold one
        // "starts", from goto_off().
        lever->goto_on();
        lever->goto_off();
        EXPECT_FALSE(lever->is_on());
        level.rig.step(c.frames_off);
        EXPECT_FALSE(lever->moving());
        EXPECT_EQ(lever->progress(), c.off_rest);
        EXPECT_FLOAT_EQ(lever->pose().instance()->GetTime(), c.off_clip_time);
        EXPECT_EQ(take_reports(), (std::vector<std::string>{"starts", "off"}));
        lever->die();
        level.rig.step();
    }
}

TEST_F(Toggle, AFlipWhileMovingTurnsBackOnlyInFlipMode)
{
    struct moving_case {
        const char* off_animation;
        // Zero means both calls come before any step, so the lever turns back without having
        // moved.
        int frames_before;  // frames between the two flips
        bool ends_on;
        std::vector<std::string> reports;
    };
    const moving_case cases[] = {
        {"", 10, true, {"starts", "on"}},
        {"FLIP", 10, false, {"starts", "off"}},
        {"", 0, true, {"starts", "on"}},        // two flips in one frame
        {"FLIP", 0, false, {"starts", "off"}},  // back at its next step
    };
    for (const moving_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.off_animation << " " << c.frames_before);
        const auto lever = place(c.off_animation);
        lever->goto_on();
        level.rig.step(c.frames_before);
        lever->flip();
        if (c.frames_before == 0 && !c.ends_on) {
            level.rig.step();
            EXPECT_FALSE(lever->moving()) << "returned at its next motion step";
        }
        // Longer than the 30 steps of a whole "Down" clip, so each case is at rest by now,
        // whichever way it went.
        level.rig.step(40);
        EXPECT_EQ(lever->is_on(), c.ends_on);
        EXPECT_EQ(lever->progress(), c.ends_on ? 1.0f : 0.0f);
        EXPECT_EQ(take_reports(), c.reports) << "turning back does not start an animation";
        lever->die();
        level.rig.step();
    }
}

TEST_F(Toggle, ContactsFlipItByTheirBitsAndTheOthersReaction)
{
    const tal::reaction bare = tal::player_reaction(1.0f);
    const tal::reaction weapon = tal::player_weapon_reaction(2.0f);
    // A contact flips the lever when its bits meet the mask. With weapon set, bit 8 also needs a
    // weapon's reaction, and its refusal outweighs other matching bits: under mask 10 (8 + 2) a
    // bare contact with bits 2 flips, but one with bits 10 does not. Without weapon, bit 8 counts
    // like the others.
    struct contact_case {
        bool hit, weapon;
        int mask;
        tal::reaction other;
        std::uint32_t bits;
        bool flips;
    };
    const contact_case cases[] = {
        {false, false, 2, bare, 2, true}, {false, false, 2, bare, 4, false},  {false, false, 4, bare, 4, true},
        {true, false, 8, bare, 8, true},  {false, true, 8, bare, 8, false},   {false, true, 8, weapon, 8, true},
        {false, true, 10, bare, 2, true}, {false, true, 10, bare, 10, false},  // 8 is the weapon's to judge
        {false, false, 8, bare, 8, true},
    };
    for (const contact_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hit << c.weapon << " mask " << c.mask << " bits " << c.bits);
        const auto lever = place("", c.hit, c.weapon);
        lever->set_trigger(tal::build_model_collision(tal::collision_touch_spheres, lever.get(), {}), "push", c.mask);
        toucher other(c.other);
        // The contact is delivered directly and no step runs, so the state has to change within
        // this call.
        lever->on_contact(other.contact(c.bits));
        EXPECT_EQ(lever->is_on(), c.flips);
        // The reaction keeps the name given to set_trigger() whether or not the contact flipped
        // the lever.
        EXPECT_EQ(lever->reaction().kind, re::name("push"));
        lever->die();
    }
}

TEST_F(Toggle, AGatorKeepsItsPoseMovingOutOfView)
{
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh);
        const auto gator = place("");
        if (refresh)
            gator->set_pose_refresh();
        level.rig.step(2);
        // The camera now stands at z = -30 and faces away from the lever at the origin; the step
        // after it lets the pose go inactive, without which the check below would prove nothing.
        level.rig.look_at({0, 5, -30}, {0, 0, -60});
        level.rig.step();
        ASSERT_FALSE(gator->pose().active());
        gator->goto_on();
        level.rig.step(15);
        // Fifteen steps are 0.25 s of the clip, past the 0.2 s mark. Comparing with refresh tests
        // both ways: the time must pass the mark with the refresh and must not without it.
        EXPECT_EQ(gator->pose().instance()->GetTime() > 0.2f, refresh);
        gator->die();
        // Turns the view back so that the second pass also begins with its lever in sight.
        level.rig.look_at({0, 5, 30}, {0, 0, 0});
        level.rig.step();
    }
}

}  // namespace
