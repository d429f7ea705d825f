// Trigger zones in a level rig, entered by probe avatars: the callback runs once, on the first
// frame of contact, then the zone is gone; out of the locality control's view it never runs.

#include "entities/trigger_zone/trigger_zone.h"

#include <gtest/gtest.h>

#include "game/entities/probe/probe_avatar.h"
#include "game/world/level_rig/level_rig.h"

namespace {

class TriggerZone : public testing::Test {
protected:
    TriggerZone()
    {
        rig.look_at({0, 5, 30}, {0, 0, 0});
        zone = tal::make_trigger_zone(Ostrel::Xfm<3, float>().Identity(),
                                      Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 3.0f), [this] { ++fired; });
        rig.owner.add(zone);
        rig.locality->register_local(zone);
    }

    level_rig rig;
    boost::shared_ptr<tal::trigger_zone> zone;
    int fired = 0;
};

TEST_F(TriggerZone, FiresOnceOnTheFirstFrameOfContactAndGoes)
{
    rig.step();
    probe_avatar probe(rig.triggers, {1, 0, 0});
    rig.step();
    EXPECT_EQ(fired, 1);
    const tal::mortal* entity = zone.get();
    zone.reset();
    rig.step(5);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(rig.owner.keeps(entity));
}

TEST_F(TriggerZone, TwoTouchersInOneFrameFireItOnce)
{
    rig.step();
    probe_avatar first(rig.triggers, {1, 0, 0});
    probe_avatar second(rig.triggers, {-1, 0, 0});
    rig.step(2);
    EXPECT_EQ(fired, 1);
}

TEST_F(TriggerZone, NeverFiresOutOfTheLocality)
{
    rig.look_at({0, 5, -30}, {0, 0, -60});
    rig.step();
    probe_avatar probe(rig.triggers, {1, 0, 0});
    rig.step(5);
    EXPECT_EQ(fired, 0);
}

}  // namespace
