// A walking body on the demo level's collision, stepped by the level rig at a fixed 1/60 s (the
// walker's step and collection, the shadow and flying pickups run as entity processes before the
// collide step), each frame drawn: the draw pass switches on the pickups near the camera, then
// draws the visible space. It settles, walks to a point and stops with its shadow under it, and
// takes a coin on its way exactly once.

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "Gfx/Model/Model.h"
#include "game/player/support/recording_graphics.h"
#include "game/player/support/scene_collision.h"
#include "game/world/level_rig/level_rig.h"
#include "player/blob_shadow/blob_shadow.h"
#include "player/creature/creature.h"
#include "player/pickups/collected_pickup.h"
#include "player/pickups/pickup_space.h"

namespace {

using Vec3 = Ostrel::Matrix<1, 3, float>;

// The avatar's part here: the body, its shadow, and the collection of what it reaches.
class walker : public tal::point {
public:
    // The process is given this object and a plain function to call. The body and shadow are
    // declared before m_process, so both exist by the time it is made.
    walker(const Ostrel::Reference<Ostrel::ProcessSpace>& processes,
           const Ostrel::Reference<Ostrel::VisibleSpace3>& visibles,
           const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
           const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
           const boost::shared_ptr<tal::pickup_space>& pickups, tal::owner& owner)
        : m_process(processes, {this, &walker::process}),
          m_visibles(visibles),
          m_processes(processes),
          m_pickups(pickups),
          m_owner(owner)
    {
        // Looks the figure up by name, so the resource path must already be set when a walker is
        // made.
        body->anim_graph()->configure(Ostrel::Model::GetByName("figure.model", 0), {}, {}, {});
        body->enter_world(processes, visibles, body_space, trigger_space);
        shadow->enter_world(processes, visibles, body_space);
    }

    // The focus point flying pickups aim at.
    Vec3 position() const override { return body->position(); }

    // Takes effect at the next update and stays until replaced; the height of the point is
    // ignored.
    void walk_to(const Vec3& point) { m_goal = point; }

    // Set by the fixture once the walker is held by a shared_ptr, which can't be done in the
    // constructor. It must be set before a coin is taken, as take() hands it to the flying copy.
    // Being weak, it doesn't keep the walker alive.
    boost::weak_ptr<walker> self;
    boost::shared_ptr<tal::creature> body = tal::make_creature({}, {}, {}, &m_cast, 0.5f);
    boost::shared_ptr<tal::blob_shadow> shadow = tal::make_blob_shadow();
    // Filled at the moment of collection, while `arrived` is filled later, when the flying copy
    // reports back. Comparing the two tells a coin that was taken from one that has landed.
    std::vector<re::name> taken;
    std::vector<re::name> arrived;

private:
    // Units per frame, not per second: 6 units take 60 frames, one second at the fixed step.
    static constexpr float walk_speed = 0.1f;

    static void process(void* self) { static_cast<walker*>(self)->update(); }

    // One frame of the walker: step the body, ask for the next stretch of the walk, move the
    // shadow's anchor, then collect.
    void update()
    {
        // Stepped first, so the distance to the goal is measured from where this step left the
        // body.
        body->step();
        const Vec3 to_goal = m_goal - body->position();
        const float distance = std::hypot(to_goal.x, to_goal.z);
        // Only x marks whether a goal is set. The 0.01 limit stops the walk at the goal and also
        // keeps the division below away from zero.
        if (m_goal.x != tal::missing_value && distance > 0.01f) {
            // The last stretch is cut to what remains, so the body doesn't overshoot and turn
            // back: with 0.083 left it asks for 0.083 and not 0.1.
            const float step = std::min(walk_speed, distance);
            body->move(to_goal.x / distance * step, to_goal.z / distance * step);
        }
        shadow->set_anchor(body->position());
        // Collects from half a unit above the body's position, not from the floor under it.
        m_pickups->collect(body->position() + Vec3{0, 0.5f, 0}, 1.0f, body->scale(),
                           [this](const tal::coin_info& info) { take(info); });
    }

    void take(const tal::coin_info& info)
    {
        taken.push_back(info.kind);
        // The level's owner keeps the flying copy, so the walker needs no member for it and the
        // test can count it through living_count().
        m_owner.add(tal::make_collected_pickup(info.kind, info.model, m_visibles, m_processes, info.position,
                                               info.angle, self,
                                               [this](const re::name& kind) { arrived.push_back(kind); }));
    }

    Ostrel::Process m_process;
    Ostrel::Reference<Ostrel::VisibleSpace3> m_visibles;
    Ostrel::Reference<Ostrel::ProcessSpace> m_processes;
    boost::shared_ptr<tal::pickup_space> m_pickups;
    tal::owner& m_owner;
    tal::cast_base m_cast;
    // The missing value in x means no goal, so a new walker stands still until walk_to is called.
    Vec3 m_goal{tal::missing_value, 0, 0};
};

// Holds the level, the walker and at most one coin. The members are declared in the order they
// depend on each other: the graphics come first, so they are there before the level is made and go
// after it.
class WalkScenario : public testing::Test {
protected:
    WalkScenario()
    {
        ::setenv("OSTREL_RESOURCE_PATH", OSTREL_DEMO_DATA_FOLDER, 1);
        // The scene and the walker's figure are found by name through the path set above, so they
        // are made here and not in member initialisers, which would run before it.
        world = std::make_unique<player_test::scene_collision>("demo.lvl.scene", level.bodies);
        pickups =
            tal::make_pickup_space(level.particles, {}, level.entity_processes, level.visibles, 1000, 5.0f, 40.0f);
        player = boost::make_shared<walker>(level.entity_processes, level.visibles, level.bodies, level.triggers,
                                            pickups, level.owner);
        player->self = player;
    }
    ~WalkScenario() override
    {
        // The owner gets its turn while the walker and the pickup space still exist.
        level.owner.start_frame();
        coin.reset();
        // The walker holds its own share of the pickup space, so it is released before the
        // fixture's share. The resets all run before the path is cleared, which leaving them to
        // the member destructors would not do.
        player.reset();
        pickups.reset();
        world.reset();
        ::unsetenv("OSTREL_RESOURCE_PATH");
    }

    // A coin as the level's coins are: its visual a counted token, taken whenever reached.
    void place_coin(const Vec3& at)
    {
        // The callbacks run in later frames, after this call has returned, so the second one
        // captures `at` by value.
        coin = tal::make_pickup(
            pickups, at, 0.1f,
            [this](Ostrel::Reference<Ostrel::VisibleSpace3>&, const Vec3&) {
                // Counts how often the visual is made, which tells the test that the draw pass
                // switched the coin on.
                ++activations;
                return boost::make_shared<int>(0);
            },
            "coin",
            [at](const boost::shared_ptr<tal::particle_system>&, const boost::shared_ptr<tal::sound_engine>&,
                 Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                 float) { return tal::coin_info("coin", at, 0.0f, {}); });
    }

    // The camera aims at where the body stood before the step, so it trails by one frame. Pickups
    // are switched on after the step and before the draw, so a coin first switched on in this
    // frame is drawn in it, though the walker's collection has already run.
    void frame()
    {
        const Vec3 focus = player->body->position();
        const Vec3 eye = focus + Vec3{4.5f, 8.0f, 4.5f};
        level.look_at(eye, focus);
        level.step();
        pickups->update(eye);
        level.draw();
    }

    player_test::recording_graphics graphics;
    level_rig level;
    std::unique_ptr<player_test::scene_collision> world;
    boost::shared_ptr<tal::pickup_space> pickups;
    boost::shared_ptr<walker> player;
    boost::shared_ptr<tal::pickup> coin;
    int activations = 0;
};

TEST_F(WalkScenario, DroppedBodySettlesWalksToAPointAndStopsWithItsShadowUnderIt)
{
    player->body->set_position({14, 1.5f, 0});
    int falling = 0;
    // Bounded at 120 frames, two seconds, so a body that falls through the floor fails the test
    // and doesn't hang it.
    while (!player->body->grounded() && falling < 120) {
        frame();
        ++falling;
    }
    ASSERT_LT(falling, 120) << "it never landed";
    // Ten frames to come to rest, not measured; the thirty after them are.
    for (int i = 0; i < 10; ++i)
        frame();
    // Starting values beyond any real height, so the first measured frame replaces both.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 30; ++i) {
        frame();
        EXPECT_TRUE(player->body->grounded()) << "frame " << i;
        low = std::min(low, player->body->position().y);
        high = std::max(high, player->body->position().y);
    }
    EXPECT_LT(high - low, 1e-3f);
    // Checking the lowest height is enough, as the highest was just shown to be within 0.001 of
    // it.
    EXPECT_NEAR(low, 0.0f, 0.01f) << "resting on the floor at y = 0";

    player->walk_to({20, 0, 1});
    // From (14, 0) to (20, 1) is about 6.08 units, 61 steps at 0.1 each, so 120 frames leave
    // plenty to spare.
    for (int i = 0; i < 120; ++i)
        frame();
    const Vec3 stopped = player->body->position();
    EXPECT_NEAR(stopped.x, 20.0f, 0.02f);
    EXPECT_NEAR(stopped.z, 1.0f, 0.02f);
    // The goal is still set during these frames, so they show that the body doesn't creep or swing
    // around it.
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_NEAR(player->body->position().x, stopped.x, 1e-3f);
    EXPECT_NEAR(player->body->position().z, stopped.z, 1e-3f);
    EXPECT_TRUE(player->body->grounded());

    const Vec3 shadow = player->shadow->visible().GetTransform().t;
    EXPECT_NEAR(shadow.x, stopped.x, 1e-4f);
    EXPECT_NEAR(shadow.z, stopped.z, 1e-4f);
    // The shadow is expected slightly above the floor at y = 0, not at the height of the body's
    // own position.
    EXPECT_NEAR(shadow.y, 0.0375f, 1e-3f);
    EXPECT_EQ(player->body->anim_graph()->transform().t, player->body->position());
}

TEST_F(WalkScenario, ACoinWithinReachIsTakenOnceAndFliesToTheWalker)
{
    // Three units ahead of the start and on the straight line to the goal.
    place_coin({17, 0.5f, 0});
    player->body->set_position({14, 0.5f, 0});
    // With the focus at (14, 0.5, 0) the eye is at (18.5, 8.5, 4.5), about 9.3 units from the
    // coin.
    frame();
    EXPECT_EQ(activations, 1) << "the camera is near";
    // The goal lies beyond the coin, so the walker passes over it and collection is tried again in
    // the frames after the first take. The 6 units need about 60 frames; the rest give the copy
    // time to arrive.
    player->walk_to({20, 0, 0});
    for (int i = 0; i < 120; ++i)
        frame();
    ASSERT_EQ(player->taken.size(), 1u);
    EXPECT_EQ(player->taken[0], re::name("coin"));
    EXPECT_TRUE(coin->collected());
    EXPECT_EQ(player->arrived.size(), 1u) << "the flying copy reached the walker";
    EXPECT_EQ(level.owner.living_count(), 0u) << "and left the level";
}

}  // namespace
