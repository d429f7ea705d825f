/*
 * Sets up a small level on disk and the worlds that run it. Construction writes empty particle
 * banks and a scene into the data folder, make_world builds a world whose entity classes and
 * message hook write to one shared log, and load puts the scene into that world. They must be
 * called in that order. The factories, the hook and the entities refer to the log without owning
 * it, so the test_level must outlive each world it makes and must not be moved meanwhile.
 */
#include "test_level.h"

#include <array>
#include <boost/make_shared.hpp>

#include "collision/CollisionMeshWriter.h"
#include "particle/ParticleBankWriter.h"
#include "scene/SceneWriter.h"
#include "world/entity_data/node_properties.h"
#include "world/level_particles/particle_system.h"
#include "world/locality/locality_control.h"

namespace {

// The corner at x = 10 is at height y1 and the other two are at y0. So (0, 4) is a ramp rising
// along x, while (0, 0) and (1, 1) are flat at heights 0 and 1.
tools::CollisionTriangle triangle(float y0, float y1)
{
    return {{{-10, y0, 10}, {10, y1, 10}, {0, y0, -10}}};
}

std::vector<std::uint8_t> test_scene()
{
    tools::SceneWriter writer;
    // Nodes refer to meshes and splines by the index the writer returns, so these are added before
    // the nodes that use them.
    const std::int32_t floor = std::int32_t(writer.AddCollisionMesh(tools::WriteCollisionMesh({triangle(0, 0)})));
    const std::int32_t ramp = std::int32_t(writer.AddCollisionMesh(tools::WriteCollisionMesh({triangle(0, 4)})));
    const std::int32_t hinge = std::int32_t(writer.AddCollisionMesh(tools::WriteCollisionMesh({triangle(1, 1)})));
    // Two knots of three points each: the middle points are the ends, at 0 and 10, and the outer
    // points at 3 and 7 lie on the same axis, which keeps the route straight.
    const std::int32_t along_x =
        std::int32_t(writer.AddSpline({{{0, 0, 0}, {0, 0, 0}, {3, 0, 0}}, {{7, 0, 0}, {10, 0, 0}, {10, 0, 0}}}, false));
    const std::int32_t along_z =
        std::int32_t(writer.AddSpline({{{0, 0, 0}, {0, 0, 0}, {0, 0, 3}}, {{0, 0, 7}, {0, 0, 10}, {0, 0, 10}}}, false));
    const std::array<float, 9> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    // The order of the nodes from here on must match the enum test_node, whose values are used as
    // entity indices. A node added in the middle shifts those after it unless the enum gets an
    // entry at the same place.
    writer.AddEntity("PlayerStart").Vector("pos", {1, 2, 3});
    writer.AddEntity("StaticWorldCollision").CollisionMesh("collisionMesh3", floor);
    writer.AddEntity("StaticWorldCollision").CollisionMesh("collisionMesh3", ramp);
    writer.AddEntity("Route")
        .String("nodeName", "patrol")
        .Spline("spline3", along_x)
        .Vector("pos", {0, 5, 0})
        .Matrix("basis", identity);
    // It has the name of the route above but another place and direction, so a test can tell which
    // of the two was kept.
    writer.AddEntity("Route")
        .String("nodeName", "patrol")
        .Spline("spline3", along_z)
        .Vector("pos", {0, 0, 0})
        .Matrix("basis", identity);
    writer.AddEntity("Route")
        .String("nodeName", "rail")
        .Spline("spline3", along_z)
        .Vector("pos", {0, 0, 0})
        .Matrix("basis", identity);
    // The parent names form one chain: "Hinge01" to "Lid1" to "Crate1" to "rail". The mesh and
    // route lookups climb it, so renaming one node breaks the links on both sides.
    writer.AddEntity("Crate").String("nodeName", "Crate1").String("parentNodeName", "rail").Integer("Breakable", 1);
    writer.AddEntity("Lid").String("nodeName", "Lid1").String("parentNodeName", "Crate1");
    writer.AddEntity("DynamicCollisionMesh")
        .String("nodeName", "Hinge01")
        .String("parentNodeName", "Lid1")
        .CollisionMesh("dynamicCollisionMesh", hinge);
    writer.AddEntity("DynamicCollisionMesh")
        .String("nodeName", "Hinge02")
        .String("parentNodeName", "Nowhere")
        .CollisionMesh("dynamicCollisionMesh", hinge);
    // "Loop1" and "Loop2" are each other's parents, so a climb that did not watch for repeats
    // would never end.
    writer.AddEntity("DynamicCollisionMesh")
        .String("nodeName", "Loop1")
        .String("parentNodeName", "Loop2")
        .CollisionMesh("dynamicCollisionMesh", hinge);
    writer.AddEntity("DynamicCollisionMesh")
        .String("nodeName", "Loop2")
        .String("parentNodeName", "Loop1")
        .CollisionMesh("dynamicCollisionMesh", hinge);
    writer.AddEntity("Ghost").String("nodeName", "Ghost1").Integer("Breakable", 1);
    writer.AddEntity("Crate").String("nodeName", "Shard").String("parentNodeName", "Crate1").Integer("Fragment", 1);
    writer.AddEntity("Crate")
        .String("nodeName", "Nest")
        .Integer("spawner", 1)
        .Float("Period", 2.5f)
        .Float("Max spawns", 3.9f)
        .Integer("Shuffle child nodes", 1);
    writer.AddEntity("Skybox").Model("model", -1).Matrix("basis", {0, 0, -1, 0, 1, 0, 1, 0, 0});
    return writer.Write();
}

tal::entity_create_function logging_class(std::vector<std::string>& log)
{
    // The creation is logged before the entity exists. The level's owner then keeps the entity,
    // and the returned pointer lets the caller watch it without knowing its type.
    return [&log](const Ostrel::EntityData& node, tal::entity_factory_data& level) {
        const std::string name = node.GetString("nodeName");
        log.push_back("created " + name);
        const auto entity = boost::make_shared<logging_entity>(log, name, tal::get_node_position(node));
        level.owner().add(entity);
        return boost::shared_ptr<const void>(entity);
    };
}

}  // namespace

test_level::test_level() : test_level(test_scene()) {}

test_level::test_level(const std::vector<std::uint8_t>& scene)
{
    // A level loads each of these banks by name, so each needs a file, even though an empty one is
    // enough.
    for (const char* bank : tal::global_particle_banks())
        m_folder.Write(bank, tools::particle::WriteParticleBank({}));
    // scene() asks for this same name, so the two must change together.
    m_folder.Write("test.lvl.scene", scene);
}

boost::shared_ptr<tal::world> test_level::make_world(const tal::coin_scatter& scatter_coins)
{
    tal::entity_classes classes;
    // Only these two types get a factory, which is what leaves the "Ghost" node without an entity
    // class.
    classes.register_factories = [this](tal::entity_factory& factory) {
        factory.register_type("Crate", logging_class(log));
        factory.register_type("Lid", logging_class(log));
    };
    classes.scatter_coins = scatter_coins;
    return tal::make_world(
        {}, tal::make_locality_control(), [this](const char* key) { log.push_back(std::string("message ") + key); },
        classes);
}

Ostrel::Matrix<1, 3, float> test_level::load(tal::world& world)
{
    // The world is given the test's own player object, so a test can compare pointers with it or
    // let it die.
    return world.load_level_scene(tal::level_player_of(player), scene(), {});
}

Ostrel::Reference<Ostrel::Scene> test_level::scene() const
{
    return Ostrel::Scene::GetByName("test.lvl.scene");
}
