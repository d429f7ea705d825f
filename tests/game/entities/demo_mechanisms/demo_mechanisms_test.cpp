// The yard of the demo's second level as the world loads it from "12.vol": something with the
// avatar's touch walks into each mechanism and the test watches it work, through the level's own
// contacts and events.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Solid/Space3.h"
#include "entities/air_duct/duct_end.h"
#include "entities/animated/animated.h"
#include "entities/toggle/toggle.h"
#include "game/entities/demo_world/demo_world.h"
#include "player/creature/creature.h"
#include "player/pickups/pickup_space.h"
#include "world/level_events/event_system.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// A sphere with the avatar's touch and walking body, moved from mechanism to mechanism.
class walker : public tal::cast_base, public tal::collider {
public:
    // The touch is made in no space, so it meets nothing until walk_to puts it among the triggers.
    walker()
        : tal::collider(0),
          touch(Ostrel::Solid::Object3::CreateIn(nullptr, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.4f),
                                                 Ostrel::Xfm<3, float>().Identity())),
          walking(nullptr, nullptr, nullptr, this, 0.4f)
    {
        touched = this;
        // User data carries no type, so the pointer goes in as the base it is read back as; with
        // two bases, a plain `this` could be a different address.
        touch->SetUserData(static_cast<tal::cast_base*>(this));
        touch->SetCategoryMask(1 | 2);
        // It looks for nothing itself; a mechanism finds it by the category bits set above.
        touch->SetCollideMask(0);
        touch->SetGravityEnabled(false);
    }
    ~walker()
    {
        // The object is counted and may outlive the walker, so it first leaves its space and
        // forgets the pointer.
        touch->SetSpace(nullptr);
        touch->SetUserData(nullptr);
    }

    tal::reaction reaction() const override { return tal::player_reaction(1.0f); }
    tal::creature* creature() override { return &walking; }

    Ostrel::Reference<Ostrel::Solid::Object3> touch;
    tal::creature walking;
};

class DemoMechanisms : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(level.written) << level.kit_output;
        level.avatar->at = {0, 0.5f, 0};
        level.load("12.vol", "Level_HoppelHouse_02.lvl.scene", demo_world::game_classes());
        // Subscribing has to wait for the load, since the event system comes from the loaded
        // world. Each name is a string literal, so the handler can keep the bare pointer.
        for (const char* name : {"Yard_Door_Open", "Yard_Gate_Open", "Yard_Bridge_Turn", "Yard_Bridge_Rests", "Freeze",
                                 "Shrink machine", "Yard_Tires_Bounce"})
            tal::subscribe_level_event(
                *world()->loader()->event_system(), tal::event(name),
                [this, name](const tal::event_subscription&) { ++fired[name]; }, level.avatar);
        frames(2);
    }

    void TearDown() override { someone.reset(); }

    const boost::shared_ptr<tal::world>& world() const { return level.world; }

    // Frames as the level runs them, the camera over the yard looking at the point.
    void frames(int count)
    {
        // The eye keeps its offset from looking_at, so moving that point is what brings another
        // mechanism into view.
        for (int i = 0; i < count; ++i)
            level.frame({looking_at.x - 8, 7, looking_at.z - 6}, looking_at);
    }

    // Looks there, lets the level take it in, and puts the walker's touch there.
    void walk_to(const vec3& at)
    {
        looking_at = at;
        // Out of the space first, so the touch meets nothing at its old place while the view
        // changes. A frame steps the world before it updates the locality, so the first frame
        // brings the mechanism in and the second steps it there.
        someone->touch->SetSpace(nullptr);
        frames(2);
        someone->touch->SetPosition(at);
        someone->touch->SetSpace(world()->loader()->trigger_space());
    }
    void walk_away()
    {
        someone->touch->SetSpace(nullptr);
        frames(3);
    }

    template <class Entity>
    Entity* found(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const vec3& at, std::uint32_t categories,
                  float reach = 0.5f)
    {
        return level.found<Entity>(space, at, categories, reach);
    }
    tal::toggle* toggle_at(const vec3& at) { return found<tal::toggle>(world()->loader()->body_space(), at, 0x1); }
    // Collects what lies there; the coins it got.
    int collect_at(const vec3& at)
    {
        int coins = 0;
        world()->loader()->pickup_space()->update(at);
        // The callback runs once for each coin taken, so a later call counts only coins that have
        // come since.
        world()->loader()->pickup_space()->collect(at, 1.0f, 1.0f, [&coins](const tal::coin_info&) { ++coins; });
        return coins;
    }

    demo_world::demo_level level{"demo_mechanisms_test", DEMO_DATA};
    std::unique_ptr<walker> someone = std::make_unique<walker>();
    vec3 looking_at{12, 0, 2};
    std::map<std::string, int> fired;
};

TEST_F(DemoMechanisms, TheZoneOpensTheDoorAndTheLeversRaiseTheGateAndTurnTheBridge)
{
    // Walking in, it meets the zone's near face.
    walk_to({12, 0.5f, 0.1f});
    frames(40);
    // Forty frames inside the zone give one event: it answers to entering, not to staying.
    EXPECT_EQ(fired["Yard_Door_Open"], 1);
    const tal::toggle* door = toggle_at({12, 3.5f, 4});
    ASSERT_NE(door, nullptr) << "the door's panel has risen with its sphere";
    EXPECT_TRUE(door->is_on());
    walk_away();

    walk_to({9, 0.7f, 8});
    frames(100);
    walk_away();
    EXPECT_EQ(fired["Yard_Gate_Open"], 1);
    const tal::toggle* gate = toggle_at({12, 3.4f, 10});
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->is_on());
    EXPECT_FALSE(gate->moving());

    walk_to({9, 0.7f, 14});
    frames(100);
    walk_away();
    EXPECT_EQ(fired["Yard_Bridge_Turn"], 1);
    EXPECT_EQ(fired["Yard_Bridge_Rests"], 1) << "it turned its quarter and rests";
}

TEST_F(DemoMechanisms, TheBeltCarriesTheBoothShrinksAndTheVentsLeadToEachOther)
{
    looking_at = {12, 0, 20};
    frames(2);
    // The sphere's centre is 0.4 above the object's origin, which makes the origin its lowest
    // point.
    auto crate = Ostrel::Solid::Object3::CreateIn(world()->loader()->body_space(),
                                                  Ostrel::Solid::Shape::CreateSphere({0, 0.4f, 0}, 0.4f),
                                                  Ostrel::Xfm<3, float>().Identity());
    crate->SetPosition({11.5f, 0.2f, 20});
    // 30 frames at 0.05 make 1.5, from 11.5 to 13.0; the tolerance of 0.25 is five frames of
    // travel.
    frames(30);
    // The belt moves what it carries by its force each frame: 0.05 a frame, 3 units a second.
    EXPECT_NEAR(crate->GetPosition().x, 13.0f, 0.25f) << "carried along the belt at its speed";
    crate->SetSpace(nullptr);

    walk_to({12, 1, 24});
    frames(1);
    EXPECT_EQ(fired["Freeze"], 1);
    // One frame in, the booth has only frozen the walker; a name that has not fired yet reads as 0
    // from the map.
    EXPECT_EQ(fired["Shrink machine"], 0);
    frames(100);
    EXPECT_EQ(fired["Shrink machine"], 1);
    walk_away();

    // About midway between the vents at x 9 and x 18.5, so one view serves both lookups.
    looking_at = {14, 0, 28};
    frames(2);
    const tal::duct_end* floor_vent = found<tal::duct_end>(world()->loader()->trigger_space(), {9, 0.3f, 27}, 0x80);
    ASSERT_NE(floor_vent, nullptr);
    const tal::reaction trip = floor_vent->reaction();
    // The reaction carries the place where the trip ends, and the last lookup finds the other vent
    // there.
    EXPECT_EQ(trip.second.t.x, 18.5f);
    EXPECT_EQ(trip.second.t.z, 30.0f);
    EXPECT_NE(found<tal::duct_end>(world()->loader()->trigger_space(), {18.5f, 0.8f, 30}, 0x80), nullptr);
}

TEST_F(DemoMechanisms, TheCrateBreaksIntoCoinsTheGoldComesBackAndTheTiresBounce)
{
    looking_at = {12, 0, 33};
    frames(2);
    tal::animated* crate = found<tal::animated>(world()->loader()->trigger_space(), {12, 0.5f, 33}, 0x40);
    ASSERT_NE(crate, nullptr);
    // The blow is handed over directly, so the touch needs no space and no step has to find the
    // contact.
    Ostrel::Solid::CollideInfo3 blow{};
    blow.other = someone->touch.Get();
    blow.bits = 8;
    crate->on_contact(blow);
    frames(40);
    // The crate may be gone by now, so it is looked up afresh and its old pointer is not used
    // again.
    EXPECT_EQ(found<tal::animated>(world()->loader()->trigger_space(), {12, 0.5f, 33}, 0x40), nullptr);
    EXPECT_EQ(collect_at({12, 0.5f, 33.2f}), 3) << "its coins lie where it stood";

    looking_at = {16, 0, 2};
    frames(130);
    EXPECT_EQ(collect_at({16, 0.5f, 2}), 1) << "the gold coin appeared";
    frames(60);
    EXPECT_EQ(collect_at({16, 0.5f, 2}), 0);
    // With the 60 frames before, this makes 135, past the 120 that two seconds take at 60 frames a
    // second.
    frames(75);
    EXPECT_EQ(collect_at({16, 0.5f, 2}), 1) << "and came back two seconds after it was taken";

    walk_to({16, 0.8f, 8});
    frames(2);
    // A count above one passes too, as the touch stays among the tires for both frames.
    EXPECT_GE(fired["Yard_Tires_Bounce"], 1);
    EXPECT_TRUE(someone->walking.take_jumped());
}

}  // namespace
