// The adapters of enemies and bosses: what each reads of its node and its marker nodes and passes
// to its create function, its sounds, bodies and subscriptions, and what it registers.

#include "world/factory_adapters/enemy_adapters.h"

#include <gmock/gmock.h>

#include "adapter_fixture.h"

namespace {

using testing::ElementsAre;
using lines = std::vector<std::string>;
using makers_type = fakes::recording_makers;

// Fixture with one scene for all the tests below. The constructor places every node, marker and
// route that the adapters look up by name, and the tests then run adapters on those nodes and
// compare the journal the fakes write.
class EnemyAdapters : public fakes::AdapterTest {
protected:
    // Nodes placed without a position stand at the origin and print as @0,0,0. Where a test must
    // tell which node a transform came from, the node gets a position of its own.
    EnemyAdapters()
    {
        // The x of 1 shows up as @1,0,0 in the agent's create line, which proves that the node's
        // own transform is passed on.
        place("Agent", "Agent", {1, 0, 0});
        place("Cheese Chomper", "Chomper");
        // The parent name of a juicer is the name of its route, so it has to match one of the
        // names given to add_route below.
        place("Red Juicer", "Juicer").String("parentNodeName", "JuicerTrack");
        place("Vacuum", "Vacuum");
        place("Robot", "Robot");
        place("Ghost", "Ghost");
        place("Cannon Rider", "Rider");
        // This head's parent names lead from Ref1 to Ref2 to Marker. The expected path is Ref1,
        // Ref2 and then the head itself, so the walk ends at Marker, which is a Route and not a
        // Reference Node. Ref1's radius of 2 comes back as the scale in @1,0,0/2,2,2.
        place("Gorvane Head", "Head", {9, 0, 0}).String("parentNodeName", "Ref1");
        place("Reference Node", "Ref1", {1, 0, 0}).Float("meshBoundingRadius", 2.0f).String("parentNodeName", "Ref2");
        place("Reference Node", "Ref2", {2, 0, 0}).String("parentNodeName", "Marker");
        place("Route", "Marker").String("parentNodeName", "Ref1");
        // Three heads without a usable chain: LoneHead names no parent, LostHead names a node that
        // is not in the scene, and LoopHead enters a ring of two reference nodes. The first two
        // share the position 4, as both should get a path of just their own transform.
        place("Gorvane Head", "LoneHead", {4, 0, 0});
        place("Gorvane Head", "LostHead", {4, 0, 0}).String("parentNodeName", "Nowhere");
        place("Gorvane Head", "LoopHead").String("parentNodeName", "LoopA");
        place("Reference Node", "LoopA").String("parentNodeName", "LoopB");
        place("Reference Node", "LoopB").String("parentNodeName", "LoopA");
        // Each marker has an x that no other marker has, so a swapped argument shows in the
        // journal. For example @11,0,0 can only be FBI_Spawner_1 and @26,0,0 only Robot_Spawn_6.
        const struct {
            const char* name;
            float x;
        } markers[] = {
            {"Camera_Center", 5},         {"Waypoint", 6},         {"FBI_Spawner_1", 11},   {"FBI_Spawner_2", 12},
            {"Missile_Launcher_Xfm", 13}, {"Robot_Spawn_1", 21},   {"Robot_Spawn_2", 22},   {"Robot_Spawn_3", 23},
            {"Robot_Spawn_4", 24},        {"Robot_Spawn_5", 25},   {"Robot_Spawn_6", 26},   {"CrystalTotem001", 31},
            {"CrystalTotem002", 32},      {"CrystalTotem003", 33}, {"CrystalTotem004", 34}, {"Banshee_Spawn", 41},
            {"Gorvane_Spawn", 42}};
        // The bosses find these by node name, so a name changed here must be changed in the
        // adapter's lookup too.
        for (const auto& marker : markers)
            place("Reference Node", marker.name, {marker.x, 0, 0});
        // The World collision flag makes the fake collision builder return a body, which the oven
        // then attaches. The giant robot has no such flag: its builder call is recorded as well,
        // but no attach_body line follows.
        place("Boss Pizza Oven", "Oven", {7, 0, 0}).Integer("World collision", 1);
        place("Boss Alien Device", "Device");
        place("Boss Banshee", "Banshee");
        place("Boss Giant Robot", "GiantRobot");
        place("Boss Gorvane Banshee", "Gorvane");
        // JuicerTrack serves the juicers, and the three splines are the routes of the pizza oven,
        // expected in this order.
        for (const char* route : {"JuicerTrack", "Spline1", "Spline2", "Spline3"})
            add_route(route, 10.0f);
        // Comes after all the place and add_route calls, so that the loaded scene holds everything
        // named above.
        load_scene();
    }

    // Runs one adapter and returns the lines it wrote, paired with the localities that were
    // entered. The entity counts are not reset here, so numbers such as juicer#2 run on from one
    // call to the next.
    std::pair<lines, lines> made(const std::function<tal::entity_pointer()>& adapt)
    {
        // Restarting the ids lets each case expect the id 1, whatever ran before it.
        last_id = 0;
        fakes::take_journal();
        adapt();
        // Must come before take_journal, because entering a locality writes to the same journal
        // and take_journal empties it.
        const lines entered = entered_localities();
        return {fakes::take_journal(), entered};
    }

    // Builds the create line expected for a sound that follows an entity. The distances go through
    // fakes::describe, as the recorded ones do: 5.0f has to read 5, where std::to_string would
    // give 5.000000.
    static std::string sound(int priority, float near_distance, float far_distance, const std::string& wave,
                             const std::string& followed)
    {
        return "make_attached_sound_source(sound, global process, " + std::to_string(priority) + ", " +
               fakes::describe(near_distance) + ", " + fakes::describe(far_distance) + ", 1, '" + wave +
               "', listener, " + followed + ")";
    }
};

// The order of the cases matters, since the fakes number entities of a kind over the whole test.
// The chomper's sound is attached_sound_source, the three juicer cases make #2 to #4, the vacuum
// #5 and the giant robot #6, so a case inserted between them shifts the later numbers.
TEST_F(EnemyAdapters, EachAdapterPassesItsNodeToItsCreateFunction)
{
    const struct {
        // Only a label for failure messages. The cases Purple Juicer and Skull run on the node
        // Juicer and differ from it in the last argument of the adapter.
        const char* node;
        std::function<tal::entity_pointer()> adapt;
        // The lines are compared in order. A sound source is made after the entity has been added
        // to the owner, since it needs the entity it follows.
        lines journal;
    } cases[] = {
        {"Agent",
         [&] { return run(tal::agent_adapter<makers_type>, "Agent", 0); },
         {"make_agent(handler, 1, @1,0,0, target, 0)", "owner.add(agent)", "bind_model(uv scroll, agent)"}},
        {"Chomper",
         [&] { return run(tal::cheese_chomper_adapter<makers_type>, "Chomper"); },
         {"make_cheese_chomper(handler, 1, @0,0,0)", "owner.add(cheese_chomper)",
          sound(15, 1, 5, "enemy_cheese_chomper_move", "cheese_chomper"), "owner.add(attached_sound_source)"}},
        {"Juicer",
         [&] { return run(tal::juicer_adapter<makers_type>, "Juicer", 0); },
         {"make_juicer(handler, 1, 0, route JuicerTrack)", "owner.add(juicer)",
          sound(15, 1, 5, "Enemy_Juicer_Move", "juicer"), "owner.add(attached_sound_source#2)"}},
        {"Purple Juicer",
         [&] { return run(tal::juicer_adapter<makers_type>, "Juicer", 1); },
         {"make_juicer(handler, 1, 1, route JuicerTrack)", "owner.add(juicer#2)",
          sound(15, 1, 5, "Enemy_Juicer_Move", "juicer#2"), "owner.add(attached_sound_source#3)"}},
        {"Skull",
         [&] { return run(tal::juicer_adapter<makers_type>, "Juicer", 2); },
         {"make_juicer(handler, 1, 2, route JuicerTrack)", "owner.add(juicer#3)",
          sound(15, 1, 5, "enemy_chatteringskull_move", "juicer#3"), "owner.add(attached_sound_source#4)"}},
        {"Vacuum",
         [&] { return run(tal::vacuum_adapter<makers_type>, "Vacuum"); },
         {"make_homing(handler, 1, @0,0,0, target)", "owner.add(homing)", "homing.spawn_chaser",
          sound(15, 1, 10, "Enemy_Vacuum_Move", "homing"), "owner.add(attached_sound_source#5)"}},
        {"Robot",
         [&] { return run(tal::robot_adapter<makers_type>, "Robot"); },
         {"make_robot(handler, 1, @0,0,0, target)", "owner.add(robot)"}},
        {"Ghost",
         [&] { return run(tal::ghost_adapter<makers_type>, "Ghost"); },
         {"make_ghost(handler, 1, @0,0,0, target)", "owner.add(ghost)"}},
        {"Rider",
         [&] { return run(tal::cannon_rider_adapter<makers_type>, "Rider"); },
         {"make_cannon_rider(handler, 2, 1, @0,0,0, target)", "owner.add(cannon_rider)"}},
        {"Head",
         [&] { return run(tal::gorvane_head_adapter<makers_type>, "Head"); },
         {"make_gorvane_head(handler, 1, '@1,0,0/2,2,2 @2,0,0 @9,0,0', 3, target)", "owner.add(gorvane_head)"}},
        {"LoneHead",
         [&] { return run(tal::gorvane_head_adapter<makers_type>, "LoneHead"); },
         {"make_gorvane_head(handler, 1, '@4,0,0', 1, target)", "owner.add(gorvane_head#2)"}},
        {"LostHead",
         [&] { return run(tal::gorvane_head_adapter<makers_type>, "LostHead"); },
         {"make_gorvane_head(handler, 1, '@4,0,0', 1, target)", "owner.add(gorvane_head#3)"}},
        {"Oven",
         [&] { return run(tal::boss_pizza_oven_adapter<makers_type>, "Oven"); },
         {"make_boss_pizza_oven(handler, 1, avatar, (7,0,0), events, route Spline1, route Spline2, route Spline3, "
          "@5,0,0, @6,0,0, sound, particles, pickups)",
          "build_node_collision(boss_pizza_oven)", "boss_pizza_oven.attach_body(collision of boss_pizza_oven, @7,0,0)",
          "owner.add(boss_pizza_oven)"}},
        {"Device",
         [&] { return run(tal::boss_alien_device_adapter<makers_type>, "Device"); },
         {"make_boss_alien_device(handler, 1, avatar, @0,0,0, events, @11,0,0, @12,0,0, @13,0,0, @5,0,0, @6,0,0, "
          "particles, pickups)",
          "owner.add(boss_alien_device)"}},
        {"Banshee",
         [&] { return run(tal::boss_banshee_adapter<makers_type>, "Banshee"); },
         {"make_boss_banshee(handler, 1, avatar, @0,0,0, events, pickups, @5,0,0)", "owner.add(boss_banshee)"}},
        {"GiantRobot",
         [&] { return run(tal::boss_giant_robot_adapter<makers_type>, "GiantRobot"); },
         {"make_boss_giant_robot(handler, 1, avatar, @0,0,0, events, @21,0,0, @22,0,0, @23,0,0, @24,0,0, @25,0,0, "
          "@26,0,0, uv scroll, @5,0,0, @6,0,0, sound, pickups)",
          "build_node_collision(boss_giant_robot)", "owner.add(boss_giant_robot)",
          sound(15, 100, 100, "boss_robot_laser_loop", "boss_giant_robot"), "owner.add(attached_sound_source#6)"}},
        {"Gorvane",
         [&] { return run(tal::boss_gorvane_banshee_adapter<makers_type>, "Gorvane"); },
         {"make_boss_gorvane_banshee(1, avatar, @0,0,0, events, @31,0,0, @32,0,0, @33,0,0, @34,0,0, @41,0,0, "
          "@42,0,0, @5,0,0, pickups, handler)",
          "owner.add(boss_gorvane_banshee)"}},
    };
    for (const auto& c : cases) {
        // Clears what earlier cases left in the journal before the adapter runs, so each case is
        // compared with its own lines alone.
        const auto [journal, entered] = made(c.adapt);
        EXPECT_EQ(journal, c.journal) << c.node;
        // Every enemy and boss is switched by locality; their sounds are not.
        const std::string made_name = journal.front().substr(5, journal.front().find('(') - 5);
        // made_name is the text between the five letters of make_ and the bracket, so
        // "make_agent(handler" gives agent. The assertion stops the test unless there is exactly
        // one entry, which protects the index below and shows that the sound was not entered too.
        ASSERT_EQ(entered.size(), 1u) << c.node;
        // Only the start is compared, as later entities of a kind carry a number: "enter juicer#2"
        // still begins with "enter juicer".
        EXPECT_TRUE(entered[0].starts_with("enter " + made_name)) << c.node;
    }
}

// LoopHead leads to LoopA, LoopB and LoopA again, so a walk that only stopped at a missing parent
// would never return.
TEST_F(EnemyAdapters, AHeadWhosePathLoopsStillHasAPathOfItsOwnTransformLast)
{
    const std::vector<fakes::xfm> path = tal::gorvane_head_path(node("LoopHead"), *this);
    // The limit is one step for each entity of the scene, plus one for the head's own transform at
    // the end.
    EXPECT_LE(path.size(), std::size_t(node("LoopHead").GetScene()->GetEntityCount()) + 1);
    EXPECT_EQ(fakes::describe(path.back()), "@0,0,0");
    // The oven stands at x 7, where no marker is, so this result can only be its own transform.
    EXPECT_EQ(fakes::describe(tal::marker_transform(*this, node("Oven"), "Nowhere")), "@7,0,0")
        << "a missing marker is the boss node itself";
}

// All the entities are made first and live side by side, so the test also shows which of them
// leave an event alone.
TEST_F(EnemyAdapters, EventsReachTheEnemiesAndBossesThatSubscribed)
{
    run(tal::agent_adapter<makers_type>, "Agent", 0);
    run(tal::cheese_chomper_adapter<makers_type>, "Chomper");
    run(tal::vacuum_adapter<makers_type>, "Vacuum");
    run(tal::robot_adapter<makers_type>, "Robot");
    run(tal::ghost_adapter<makers_type>, "Ghost");
    run(tal::cannon_rider_adapter<makers_type>, "Rider");
    run(tal::gorvane_head_adapter<makers_type>, "Head");
    // The 2 makes the skull variant, whose sound is the third attached source after those of the
    // chomper and the vacuum. That leaves number 4 for the giant robot.
    run(tal::juicer_adapter<makers_type>, "Juicer", 2);
    run(tal::boss_pizza_oven_adapter<makers_type>, "Oven");
    run(tal::boss_alien_device_adapter<makers_type>, "Device");
    run(tal::boss_banshee_adapter<makers_type>, "Banshee");
    run(tal::boss_giant_robot_adapter<makers_type>, "GiantRobot");
    run(tal::boss_gorvane_banshee_adapter<makers_type>, "Gorvane");
    // Drops the lines written while the entities were made, so that only the effects of events are
    // compared.
    fakes::take_journal();

    fire("kill_all_enemies");
    // The four are taken in the order in which their adapters ran. The agent, the chomper, the
    // homing enemy, the juicer and the bosses do not react to this event.
    EXPECT_THAT(fakes::take_journal(), ElementsAre("owner.take(robot)", "owner.take(ghost)", "owner.take(cannon_rider)",
                                                   "owner.take(gorvane_head)"));
    // The banshees' start events have a receiver that does nothing.
    for (const char* event :
         {"Start Pizza", "Start Alien", "Shrink machine", "Start Banshee", "GLOBAL_Trap Banshee",
          "GLOBAL_Cannon_Closed", "Start Giant Robot", "GLOBAL_Beam_End", "GLOBAL_Beam_Start", "Start Gorvane Banshee"})
        fire(event);
    // Ten events give eight lines, because the two banshee start events write nothing. The source
    // paused at the beam's end and resumed at its start is the giant robot's laser loop.
    EXPECT_THAT(fakes::take_journal(),
                ElementsAre("boss_pizza_oven.start", "boss_alien_device.start", "boss_alien_device.on_shrink_machine",
                            "boss_banshee.trap", "boss_banshee.on_cannon_closed", "boss_giant_robot.start",
                            "attached_sound_source#4.pause", "attached_sound_source#4.resume"));
}

}  // namespace
