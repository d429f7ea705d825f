// Anvil clouds over the enemy rig's ground with a probe avatar: where drops land, which cloud
// drops, switching clouds off and on, boss mode, the umbrella and the flattening fall. The kit's
// anvil falls for 30 frames of 30 a second and is knocked aside for 20.

#include "entities/anvil_cloud/anvil_cloud.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <filesystem>

#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"
#include "world/level_names/reaction_kinds.h"

namespace {

using enemy_test::vec3;
using tal::anvil_cloud;

constexpr float region_radius = 3.0f;

class AnvilCloud : public testing::Test {
protected:
    AnvilCloud()
    {
        std::filesystem::copy_file(std::filesystem::path(OSTREL_DEMO_DATA_FOLDER) / "Falling_Anvil.model",
                                   level.data.Path() / "Falling_Anvil.model");
        probe = boost::make_shared<probe_player>(*level.rig, vec3{0, 0, 0});
    }

    // Drops the fixture's clouds before the probe they target, while the level they were placed in
    // still exists.
    ~AnvilCloud() override
    {
        clouds.clear();
        probe.reset();
    }

    // A cloud whose region is a ball of radius 3 around the point, high over the ground.
    boost::shared_ptr<anvil_cloud> add_cloud(const vec3& centre, float region_size = 4.0f)
    {
        Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
        placement.t = centre;
        // The region is a ball about the local origin, and the placement carries it to the given
        // centre. The cloud gets the probe as a weak pointer, so the fixture has to keep the probe
        // alive.
        const auto cloud = tal::make_anvil_cloud(level.handler, int(clouds.size()) + 1, region_size, placement,
                                                 Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, region_radius),
                                                 boost::weak_ptr<const tal::target>(probe), "Fall");
        cloud->set_fall_sound([this] { ++falls_heard; });
        level.place(cloud);
        clouds.push_back(cloud);
        return cloud;
    }

    // Frames until the cloud's anvil starts falling, or limit + 1.
    int frames_until_falling(const anvil_cloud& cloud, int limit)
    {
        // A cloud that does not fall gives limit + 1, so callers pass a limit above the bound they
        // assert: with 80, a miss returns 81 and fails the check against 70.
        for (int frame = 1; frame <= limit; ++frame) {
            level.rig->step();
            if (cloud.graph().state() == anvil_cloud::falling)
                return frame;
        }
        return limit + 1;
    }

    enemy_test::enemy_level level{"anvil_cloud_test"};
    boost::shared_ptr<probe_player> probe;
    std::vector<boost::shared_ptr<anvil_cloud>> clouds;
    int falls_heard = 0;
};

Ostrel::Solid::CollideInfo3 contact(std::uint32_t bits)
{
    // The braces zero every other field, so a test contact carries nothing but its bits.
    Ostrel::Solid::CollideInfo3 info{};
    info.bits = bits;
    return info;
}

TEST_F(AnvilCloud, AFallLandsNearTheAvatarOnTheGroundAndTheAnvilHidesAfterIt)
{
    // Shapes are numbered bits, so this leaves the probe everything except its shield and hit
    // spheres.
    probe->wear(probe_player::all_shapes & ~(1u << probe_player::shield_sphere) & ~(1u << probe_player::hit_sphere));
    const auto cloud = add_cloud({0, 6, 0});
    EXPECT_EQ(cloud->graph().position().y, anvil_cloud::hidden_height);
    ASSERT_LE(frames_until_falling(*cloud, 80), 70) << "the first countdown is at most 65";
    EXPECT_EQ(falls_heard, 1);
    EXPECT_FALSE(cloud->ready());
    // The avatar stands at the origin, so these bounds are its distance to the drop. The region's
    // lowest point is at y = 3, and a drop at 0 shows that the point lies on the ground beneath
    // it.
    const vec3 drop = cloud->drop_point();
    EXPECT_LE(std::fabs(drop.x), 0.75f);
    EXPECT_LE(std::fabs(drop.z), 0.75f);
    EXPECT_NEAR(drop.y, 0.0f, 1e-4f);
    EXPECT_EQ(cloud->graph().position().y, anvil_cloud::hidden_height) << "placed the frame after the fall began";
    level.rig->step();
    EXPECT_EQ(cloud->graph().position(), drop);

    // Starts at one because the step above already ran the fall's first frame. Thirty clip frames
    // have 29 intervals, each two steps long at sixty steps a second, which makes 58.
    int frames = 1;
    while (!cloud->ready() && frames < 200) {
        level.rig->step();
        ++frames;
    }
    EXPECT_EQ(frames, 58) << "a fall of 29 intervals at 30 a second";
    // The anvil goes back over the cloud's own x and z, not those of the drop point.
    EXPECT_EQ(cloud->graph().position(), (vec3{0, anvil_cloud::hidden_height, 0}));
    ASSERT_FALSE(probe->received.empty()) << "the anvil struck the avatar";
    EXPECT_EQ(probe->received.front().kind, tal::reaction_kind::anvil_flatten);
    level.rig->step();
    EXPECT_EQ(cloud->graph().state(), anvil_cloud::idle);
}

TEST_F(AnvilCloud, OfTwoOverlappingCloudsOnlyTheFirstMetDrops)
{
    const auto upper = add_cloud({0, 7, 0});
    const auto lower = add_cloud({0.5f, 5, 0});
    // These count frames spent falling, not drops. With a first countdown of at most 65 and a fall
    // of about 58 frames, 400 leave ample time for the lower cloud, so its zero means it was held
    // back.
    int upper_falls = 0, lower_falls = 0;
    for (int frame = 0; frame < 400; ++frame) {
        level.rig->step();
        if (upper->graph().state() == anvil_cloud::falling)
            ++upper_falls;
        if (lower->graph().state() == anvil_cloud::falling)
            ++lower_falls;
    }
    EXPECT_GT(upper_falls, 0);
    EXPECT_EQ(lower_falls, 0);
}

TEST_F(AnvilCloud, ADisabledCloudEndsItsFallStartsNoneAndResumesItsCountdownWhenEnabled)
{
    const auto cloud = add_cloud({0, 6, 0});
    ASSERT_LE(frames_until_falling(*cloud, 80), 70);
    cloud->disable();
    // Longer than the 58 steps of a whole fall, so the drop already begun has time to end.
    level.rig->step(70);
    EXPECT_TRUE(cloud->ready()) << "the fall under way ended";
    const int waiting = cloud->countdown();
    level.rig->step(100);
    EXPECT_EQ(cloud->countdown(), waiting);
    EXPECT_NE(cloud->graph().state(), anvil_cloud::falling);
    cloud->enable();
    level.rig->step();
    EXPECT_EQ(cloud->countdown(), waiting - 1);
    // If waiting were 20, the step above leaves 19 and the fall shows 20 steps later: 19 to run
    // the count out and one more to enter the state. The limit is higher so that a late fall gives
    // a different number.
    EXPECT_EQ(frames_until_falling(*cloud, waiting + 2), waiting) << "one frame of the countdown already ran";
}

TEST_F(AnvilCloud, AwayFromTheAvatarOnlyBossModeDrops)
{
    probe->move_to({20, 0, 20});
    const auto cloud = add_cloud({0, 6, 0});
    // Each failed attempt starts a countdown of 6 to 17 frames.
    std::vector<int> restarts;
    int last = cloud->countdown();
    for (int frame = 0; frame < 300; ++frame) {
        level.rig->step();
        // The countdown otherwise only falls or stands still, so a rise marks a new attempt. After
        // at most 65 frames of the first countdown, some 235 remain, enough for about 13 attempts
        // even at 17 frames each.
        if (cloud->countdown() > last)
            restarts.push_back(cloud->countdown());
        last = cloud->countdown();
        ASSERT_TRUE(cloud->ready());
    }
    ASSERT_GE(restarts.size(), 10u);
    for (const int countdown : restarts) {
        EXPECT_GE(countdown, 6);
        EXPECT_LE(countdown, 17);
    }

    cloud->enable_boss_cloud();
    // The countdown in progress is at most 17 and one more frame enters the fall, hence 18.
    ASSERT_LE(frames_until_falling(*cloud, 20), 18);
    const vec3 drop = cloud->drop_point();
    // Two units is half of the default region_size of 4, measured from the cloud's centre: in boss
    // mode the drop does not follow the avatar, which is 20 away on both axes.
    EXPECT_LE(std::fabs(drop.x), 2.0f);
    EXPECT_LE(std::fabs(drop.z), 2.0f);
    EXPECT_NEAR(drop.y, 0.0f, 1e-4f);
}

TEST_F(AnvilCloud, AnUmbrellaKnocksTheFallingAnvilAsideOncePerDrop)
{
    probe->move_to({20, 0, 20});
    const auto cloud = add_cloud({0, 6, 0});
    cloud->enable_boss_cloud();
    ASSERT_LE(frames_until_falling(*cloud, 80), 70);
    // Lets the anvil come partway down, so that the place where it is struck is not simply where
    // its fall began.
    level.rig->step(5);
    cloud->on_contact(contact(0x200));
    EXPECT_TRUE(cloud->deflectable()) << "a touch without the umbrella's bit";
    // Read before the blow, because the contact moves the graph itself to where this bone is.
    const Ostrel::Xfm<3, float> struck = cloud->graph().bone_transform("Ctrl_Anvil");
    cloud->on_contact(contact(0x10));
    EXPECT_FALSE(cloud->deflectable());
    EXPECT_EQ(cloud->graph().position(), struck.t) << "it stays where it was struck";
    level.rig->step();
    EXPECT_EQ(cloud->graph().state(), anvil_cloud::deflected);
    const vec3 knocked = cloud->graph().position();
    // A second blow in the same drop must not move the anvil again, since the first has already
    // cleared deflectable().
    cloud->on_contact(contact(0x10));
    EXPECT_EQ(cloud->graph().position(), knocked);
    // The step that entered the deflected state counts as the first. Twenty clip frames have 19
    // intervals of two steps each, so 38 more follow and the total is 39.
    int frames = 1;
    while (!cloud->ready() && frames < 100) {
        level.rig->step();
        ++frames;
    }
    EXPECT_EQ(frames, 39) << "knocked aside over 19 intervals at 30 a second, from the frame it began";
    EXPECT_EQ(cloud->graph().position(), (vec3{0, anvil_cloud::hidden_height, 0}));
}

}  // namespace
