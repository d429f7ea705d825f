// The world: what the scene walk makes of a level's nodes and the order of one world update.

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <iterator>
#include <limits>

#include "Gfx/Process/Process.h"
#include "Solid/Shape.h"
#include "Win/Os/Exception.h"
#include "collision/CollisionMeshWriter.h"
#include "scene/SceneWriter.h"
#include "test_level.h"
#include "world/entity_data/node_properties.h"
#include "world/level_events/event_system.h"
#include "world/uv_scroll/uv_scroll.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;
using strings = std::vector<std::string>;

// Loads small scenes into a world and checks what comes out: the registered types, the world's
// transform, the breakables, the static collision, the error for a broken node and the order of
// one update. The fixture tests use the level's default scene, the others write their own. To see
// the update's order, processes, contacts and an event call one spy, which writes into the same
// log as the entities and infers the scroll's turn from a changed offset. Load has to come before
// the results are inspected or the world is updated.
class WorldTest : public testing::Test {
protected:
    test_level level;
    // Declared after level because it is built from it; reverse destruction also drops this
    // reference while level still exists.
    boost::shared_ptr<tal::world> world = level.make_world();
};

TEST_F(WorldTest, TheLevelsOwnNodeTypesAreRegisteredBeforeTheEntityClasses)
{
    level.load(*world);
    EXPECT_EQ(world->factory().registered_types(),
              (strings{"PlayerStart", "StaticWorldCollision", "Skybox", "StaticObject", "StaticObject_NoColl",
                       "StaticObject_NoVis", "DynamicCollisionMesh", "Ignore", "Reference Node", "Spawner Node",
                       "Route", "Crate", "Lid"}));
}

TEST_F(WorldTest, TheSceneWalkBuildsTheLevel)
{
    EXPECT_EQ(level.load(*world), (vec3{1, 2, 3}));
    EXPECT_EQ(world->transform().t, (vec3{1, 2, 3}));
    const float sky_basis[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(world->transform().basis.m[row][column], sky_basis[row][column]) << "the sky's basis";
    EXPECT_FALSE(world->sky_model());

    EXPECT_EQ(level.log, (strings{"created Crate1", "created Lid1", "created Nest"}))
        << "the fragment is kept for later and the unknown class skipped";
    EXPECT_EQ(world->loader()->living_count(), 4u) << "the player and the three entities";

    const tal::breakables& breakables = world->breakables();
    ASSERT_EQ(breakables.fragments().size(), 1u);
    EXPECT_EQ(breakables.fragments().begin()->second.key.text(), "Crate1");
    ASSERT_EQ(breakables.pieces().size(), 1u);
    EXPECT_EQ(breakables.pieces()[0].key.text(), "Crate1");
    ASSERT_EQ(breakables.spawners().size(), 1u);
    EXPECT_EQ(breakables.spawners()[0].key.text(), "Nest");
    EXPECT_EQ(breakables.spawners()[0].period, 120) << "whole seconds of 60 frames";
    EXPECT_EQ(breakables.spawners()[0].remaining, 3);
    EXPECT_TRUE(breakables.spawners()[0].shuffle);

    const Ostrel::Solid::Object3& collision = *world->static_collision();
    ASSERT_TRUE(collision.shape);
    EXPECT_EQ(collision.shape->mesh, tal::get_collision_mesh(level.node(ramp_collision))) << "the last one is kept";
    EXPECT_EQ(collision.mass, tal::world::immovable_mass);
    EXPECT_EQ(collision.categoryMask, 1u);
    EXPECT_EQ(collision.collideMask, 0u);
    EXPECT_EQ(collision.space, world->loader()->body_space().Get());
}

// Converting a float outside int's range is undefined in C++, so the limit has to be applied
// before the conversion. 3.9 is cut to 3, 1e30 and infinity stop at the largest int, -1 passes
// unchanged, and NaN, which compares false with both limits, becomes 0.
TEST(WorldSpawners, AMaximumNoIntHoldsIsClamped)
{
    const struct {
        float max_spawns;
        int kept;
    } cases[] = {
        {3.9f, 3},
        {-1.0f, -1},
        {1e30f, std::numeric_limits<int>::max()},
        {-1e30f, std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    tools::SceneWriter writer;
    // Every node bears the same name, so the scene's order is the only link between a case and its
    // spawner.
    for (const auto& c : cases)
        writer.AddEntity("Crate").String("nodeName", "Nest").Integer("spawner", 1).Float("Max spawns", c.max_spawns);
    test_level level(writer.Write());
    const boost::shared_ptr<tal::world> world = level.make_world();
    level.load(*world);

    const auto& spawners = world->breakables().spawners();
    // The loop indexes cases by the spawner's position; more spawners than cases would read past
    // the array.
    ASSERT_EQ(spawners.size(), std::size(cases));
    for (std::size_t i = 0; i < spawners.size(); ++i)
        EXPECT_EQ(spawners[i].remaining, cases[i].kept) << cases[i].max_spawns;
}

TEST(WorldErrors, AnErrorBuildingANodeNamesTheSceneFileAndTheNode)
{
    tools::SceneWriter writer;
    writer.AddEntity("PlayerStart").String("nodeName", "start").Vector("pos", {1, 2, 3});
    // The scene does hold a mesh, one triangle, and floor refers to it; the build fails over the
    // property's name, not over absent data.
    const std::int32_t floor =
        std::int32_t(writer.AddCollisionMesh(tools::WriteCollisionMesh({{{{-10, 0, 10}, {10, 0, 10}, {0, 0, -10}}}})));
    // Names are matched letter case and all.
    writer.AddEntity("StaticWorldCollision").String("nodeName", "yard_floor").CollisionMesh("CollisionMesh3", floor);
    test_level level(writer.Write());
    const boost::shared_ptr<tal::world> world = level.make_world();
    try {
        level.load(*world);
        // Without this a load that throws nothing would pass.
        ADD_FAILURE() << "the level was built";
    } catch (const Ostrel::Exception& error) {
        EXPECT_EQ(error.Message(), "Shape::CreateMesh() - no collision mesh\n"
                                   "in \"test.lvl.scene\", node 1 \"yard_floor\" of class \"StaticWorldCollision\"");
    }
}

// Logs what each step of a world update does, in order. The UV scroll calls nobody and is seen by
// what it changed since the previous entry.
class update_spy {
public:
    update_spy(tal::world& world, std::vector<std::string>& log) : m_world(world), m_log(log) {}

    // Logs a label unless it is already the last entry, so a callback that runs several times in a
    // step counts once. The scroll is compared first, which puts "uv scroll" ahead of the step
    // that first sees the change.
    void note(const std::string& what)
    {
        const float scroll = m_world.loader()->uv_scroll()->scroll_block(0).offset;
        if (scroll != m_scroll)
            m_log.push_back("uv scroll");
        m_scroll = scroll;
        if (m_log.empty() || m_log.back() != what)
            m_log.push_back(what);
    }

private:
    tal::world& m_world;
    std::vector<std::string>& m_log;
    // Reads m_world, so it has to stay declared after it. Scrolling done before the spy exists is
    // thus not reported.
    float m_scroll = m_world.loader()->uv_scroll()->scroll_block(0).offset;
};

struct spy_process {
    update_spy* spy;
    const char* label;

    static void run(void* user)
    {
        const spy_process& self = *static_cast<const spy_process*>(user);
        self.spy->note(self.label);
    }
};

// Spheres of radius 1 at x 100 and 100.5 have centres half a unit apart, well under the 2 at which
// they would part, so each pair overlaps.
Ostrel::Reference<Ostrel::Solid::Object3> touching_sphere(const Ostrel::Reference<Ostrel::Solid::Space3>& space,
                                                          float x)
{
    Ostrel::Xfm<3, float> at = Ostrel::Xfm<3, float>().Identity();
    at.t = {x, 0, 0};
    return Ostrel::Solid::Object3::CreateIn(space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1), at);
}

TEST_F(WorldTest, OneUpdateRunsItsStepsInOrder)
{
    level.load(*world);
    tal::loader& loader = *world->loader();
    update_spy spy(*world, level.log);

    auto released = boost::make_shared<logging_entity>(level.log, "released");
    loader.add(released);
    released->die();
    // Dropping the local pointer after die() leaves the test with no claim on the entity; its end
    // is expected as the update's first entry.
    released.reset();
    loader.message_request()("key");
    world->breakables().add_piece("Crate1", boost::weak_ptr<const void>());

    // The processes keep the addresses of these, so they are declared first and destroyed last.
    spy_process global_step{&spy, "global process"}, entity_step{&spy, "entity process"};
    Ostrel::Process global(loader.global_process_space(), {&global_step, &spy_process::run});
    Ostrel::Process entity(loader.process_space(), {&entity_step, &spy_process::run});

    spy_process body_step{&spy, "body contact"}, trigger_step{&spy, "trigger contact"};
    const auto body = touching_sphere(loader.body_space(), 100);
    const auto body_other = touching_sphere(loader.body_space(), 100.5f);
    body->collideCallback = {&body_step,
                             [](void* user, const Ostrel::Solid::CollideInfo3&) { spy_process::run(user); }};
    const auto trigger = touching_sphere(loader.trigger_space(), 100);
    const auto trigger_other = touching_sphere(loader.trigger_space(), 100.5f);
    trigger->collideCallback = {&trigger_step,
                                [](void* user, const Ostrel::Solid::CollideInfo3&) { spy_process::run(user); }};

    const auto lifetime = boost::make_shared<int>();
    tal::subscribe_level_event(
        *loader.event_system(), tal::event("SPY_EVENT"), [&spy](const tal::event_subscription&) { spy.note("event"); },
        lifetime);
    // Fired now, yet its entry is expected within the update after both contacts, so delivery must
    // wait.
    tal::fire_level_event(*loader.event_system(), tal::event("SPY_EVENT"));

    level.log.clear();
    world->update();
    // A scroll made after the last callback would show only at a further note, and this one
    // provides it.
    spy.note("after the update");

    const strings expected = {"end released",  "message key",     "global process",  "entity process",
                              "uv scroll",     "body contact",    "trigger contact", "event",
                              "created Shard", "after the update"};
    EXPECT_EQ(level.log, expected);
}

}  // namespace
