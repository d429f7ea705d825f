#pragma once
// A level for the world's tests: a data folder with the particle banks every level loads and the
// scene below, a stand-in player, and "Crate" and "Lid" entity classes whose entities log their
// end. The scene's nodes, in order:

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "support/data_folder.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"
#include "world/entity/target.h"
#include "world/world/world.h"

enum test_node {
    player_start,         // at (1, 2, 3)
    floor_collision,      // "StaticWorldCollision" with the floor mesh
    ramp_collision,       // "StaticWorldCollision" with the ramp mesh, the last of its kind
    patrol_route,         // "Route" "patrol", a line along x from 0 to 10 placed 5 up
    second_patrol_route,  // "Route" "patrol" again, along z: dropped
    rail_route,           // "Route" "rail"
    crate_node,           // "Crate" "Crate1" on the route "rail", breakable
    lid_node,             // "Lid" "Lid1", child of "Crate1"
    hinge_mesh,           // "DynamicCollisionMesh" "Hinge01", child of "Lid1", the hinge mesh
    loose_hinge_mesh,     // "DynamicCollisionMesh" "Hinge02", child of a node that does not exist
    loop_a_mesh,          // "DynamicCollisionMesh" "Loop1", child of "Loop2"
    loop_b_mesh,          // "DynamicCollisionMesh" "Loop2", child of "Loop1"
    ghost_node,           // "Ghost", a class no one registers
    shard_node,           // "Crate" "Shard", a fragment of "Crate1"
    nest_node,            // "Crate" "Nest", a spawner of period 2.5, at most 3.9 spawns, shuffled
    sky_node,             // "Skybox" with a quarter turn about y
};

// The player as a level sees it, standing still.
struct stand_in_player : tal::point, tal::target, tal::mortal {
    Ostrel::Matrix<1, 3, float> position() const override { return {1, 2, 3}; }
    bool targetable() const override { return true; }
    Ostrel::Xfm<3, float> transform() const override { return Ostrel::Xfm<3, float>().Identity(); }
    float health() const override { return 100; }
};

class test_level {
public:
    test_level();
    // The same level with a scene of the test's own in place of the one above.
    explicit test_level(const std::vector<std::uint8_t>& scene);

    // A world of the test's entity classes, whose request hook logs the keys.
    boost::shared_ptr<tal::world> make_world(const tal::coin_scatter& scatter_coins = {});
    // The world loaded with the test scene; where the player starts.
    Ostrel::Matrix<1, 3, float> load(tal::world& world);

    Ostrel::Reference<Ostrel::Scene> scene() const;
    Ostrel::EntityData node(test_node index) const { return scene()->GetEntity(index); }

    boost::shared_ptr<stand_in_player> player = boost::make_shared<stand_in_player>();
    // What happened, in order: "created <nodeName>", "end <nodeName>", "message <key>".
    std::vector<std::string> log;

private:
    testsupport::DataFolder m_folder{"world_test"};
};

// An entity of the test classes: it logs its end.
struct logging_entity : tal::mortal {
    logging_entity(std::vector<std::string>& log, std::string name, const Ostrel::Matrix<1, 3, float>& position = {})
        : log(log),
          name(std::move(name)),
          position(position)
    {
    }
    ~logging_entity() { log.push_back("end " + name); }

    std::vector<std::string>& log;
    std::string name;
    Ostrel::Matrix<1, 3, float> position;  // where it was created
};
