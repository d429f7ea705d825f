// Death zones in a level rig, touched by probe avatars: the kind names the avatar's death cause,
// and a zone's contact callback (the water splash) runs at most once every 5 frames.

#include "entities/death_zone/death_zone.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <vector>

#include "game/entities/probe/probe_avatar.h"
#include "game/world/level_rig/level_rig.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// A bare mortal, enough for the owner to count each splash as a living entity.
struct splash : tal::mortal {};

class DeathZone : public testing::Test {
protected:
    // A zone of radius 5 at the origin, handed to the owner as the factory does.
    boost::shared_ptr<tal::death_zone> place(const char* kind)
    {
        const auto zone =
            tal::make_death_zone(7, Ostrel::Xfm<3, float>().Identity(), kind, rig.triggers,
                                 Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 5.0f), rig.entity_processes);
        rig.owner.add(zone);
        return zone;
    }

    // Splashes on every run, noting the frame.
    void splash_on_contact(tal::death_zone& zone)
    {
        // The returned mortal is passed on to the owner, which is how the splashes enter
        // living_count(). The callback captures the fixture, so it must not run after the fixture
        // is gone.
        zone.set_on_contact([this](const Ostrel::Xfm<3, float>& at) {
            splashes.push_back(rig.frame());
            places.push_back(at.t);
            return boost::make_shared<splash>();
        });
    }

    level_rig rig;
    std::vector<unsigned int> splashes;
    std::vector<vec3> places;
};

TEST_F(DeathZone, ItsKindIsTheAvatarsDeathCause)
{
    const struct {
        const char* kind;
        int cause;
    } cases[] = {{"Pit", 1},         {"Lava", 2},       {"Water", 3}, {"Steam", 4},
                 {"Electrocute", 6}, {"Soft Death", 8}, {"water", 3}, {"Quicksand", 5}};
    for (const auto& c : cases) {
        // A fresh level for each kind, hiding the fixture's rig, so no earlier zone at the origin
        // can kill the probe and set its cause.
        level_rig level;
        const auto zone =
            tal::make_death_zone(7, Ostrel::Xfm<3, float>().Identity(), c.kind, level.triggers,
                                 Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 5.0f), level.entity_processes);
        // Begins 40 away, outside the radius of 5, so the death comes from moving in and not from
        // being created inside the zone.
        probe_avatar probe(level.triggers, {0, 0, 40});
        // No known kind in the table has cause 5, so every one must visibly change it. Quicksand,
        // an unknown kind, still kills but leaves the 5 as it was.
        probe.death_cause = 5;
        level.step();
        probe.move_to({1, 0, 0});
        level.step();
        EXPECT_TRUE(probe.dead()) << c.kind;
        EXPECT_EQ(probe.death_cause, c.cause) << c.kind;
    }
}

TEST_F(DeathZone, AWaterSplashRunsAtMostOnceEveryFiveFrames)
{
    splash_on_contact(*place("Water"));
    rig.step(3);
    probe_avatar probe(rig.triggers, {2, 0, 0});
    // These 12 steps cover frames 3 to 14. The first touch splashes at 3, then 5 frames apart at 8
    // and 13; the next would fall at 18. The probe keeps causing splashes after its death.
    rig.step(12);
    EXPECT_EQ(splashes, (std::vector<unsigned int>{3, 8, 13}));
    EXPECT_EQ(places.front(), (vec3{2, 0, 0})) << "the splash is where the toucher is";
    EXPECT_EQ(rig.owner.living_count(), 4u) << "the zone and its three splashes";
}

TEST_F(DeathZone, TwoTouchersInOneFrameMakeOneSplashEvenAsTheLevelStarts)
{
    splash_on_contact(*place("Water"));
    // The touch comes at most a frame or so into the level, so the limit must not count the start
    // as an earlier splash, or the first real one would be swallowed.
    rig.step();
    probe_avatar first(rig.triggers, {2, 0, 0});
    probe_avatar second(rig.triggers, {-2, 0, 0});
    rig.step();
    EXPECT_EQ(splashes.size(), 1u);
}

TEST_F(DeathZone, AnEmptyResultSpawnsNothing)
{
    // A null result is dropped and not added, so the zone stays the owner's one living entity. The
    // toucher dies all the same, as the callback has no say in that.
    place("Water")->set_on_contact([](const Ostrel::Xfm<3, float>&) { return boost::shared_ptr<tal::mortal>(); });
    probe_avatar probe(rig.triggers, {2, 0, 0});
    rig.step(2);
    EXPECT_TRUE(probe.dead());
    EXPECT_EQ(rig.owner.living_count(), 1u);
}

}  // namespace
