// The alien device's fight against the game's avatar, frame by frame: what it fires in the level,
// what it asks of the avatar, the agents it releases, the bombs it throws, its clips, its music
// and its reward. The avatar is lifted into the machine and set down again by the test, as the
// level's ducts would carry it. The spawners stand out of the agents' reach and the launcher
// throws into the void, so that neither touches the avatar. GetHit lasts 20 frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "entities/agent/agent.h"
#include "entities/alien_bomb/bomb.h"
#include "entities/boss_alien_device/boss_alien_device.h"
#include "game/entities/boss_arena/boss_arena.h"

namespace {

using boss_test::at;
using boss_test::joined;
using boss_test::line;
using boss_test::vec3;
using tal::boss_alien_device;

const vec3 ground{16, 0, 0};
const vec3 up_in_the_machine{16, 8, 0};

class AlienDeviceFight : public testing::Test, protected boss_test::arena {
protected:
    AlienDeviceFight()
        : arena({"Alien_Machine.model", "Boss_Agent.model", "Bomb.model", "LevelCoin.model", "BossMusic.wave"})
    {
        tal::animation_event_services services;
        services.frame_counter = [this] { return frame(); };
        services.sounds = sound;
        services.particles = world.level.particles;
        services.events = world.level.events;
        handler = boost::make_shared<tal::animation_events_handler>(services);
    }

    ~AlienDeviceFight() override
    {
        boss.reset();
        world.level.owner.start_frame();
        handler.reset();
    }

    // The boss as its adapter makes it, the agents' spawners the given distance behind it.
    void make_boss(float spawner_distance = 100)
    {
        boss = tal::make_boss_alien_device(handler, 40, world.avatar, at({16, 0, -10}), world.level.events,
                                           at({16, 0, -spawner_distance}), at({20, 0, -spawner_distance}),
                                           at({16, 2, -60}), at({16, 0, -4}), at({16, 0, -3}), world.level.particles,
                                           world.pickups);
        tal::subscribe_level_event(
            *world.level.events, tal::event("Start Alien"), [this](const tal::event_subscription&) { boss->start(); },
            boss);
        tal::subscribe_level_event(
            *world.level.events, tal::event("Shrink machine"),
            [this](const tal::event_subscription&) { boss->on_shrink_machine(); }, boss);
        place(boss);
    }

    struct script {
        std::vector<int> blows;
        // The avatar is lifted after the first frame of each pair and set down after the second.
        std::vector<std::pair<int, int>> lifts;
        std::vector<int> shrink_machine;
        // After these frames the agent of slot 1 is struck down.
        std::vector<int> second_agent_killed;
    };

    // Runs to the frame with "Start Alien" fired after frame 20, logging what changed in each frame.
    void run_to(int last, const script& s)
    {
        boss_test::fight_script fight{{{20, "Start Alien"}}, {}, s.blows};
        for (int f : s.shrink_machine)
            fight.events.emplace(f, "Shrink machine");
        arena::run_to(last, fight, [&] {
            carry(s);
            record();
        });
    }

    // Where the ducts would have the avatar, and the agent struck down.
    void carry(const script& s)
    {
        for (const auto& [lift, drop] : s.lifts) {
            if (frame() == lift)
                m_up = true;
            if (frame() == drop) {
                m_up = false;
                world.avatar->set_position(ground);
            }
        }
        if (m_up)
            world.avatar->set_position(up_in_the_machine);
        if (std::find(s.second_agent_killed.begin(), s.second_agent_killed.end(), frame()) !=
            s.second_agent_killed.end())
            boss->released_agent(1)->die();
    }

    void record()
    {
        log.record(frame(), *world.avatar, *world.level.events);
        for (int slot = 0; slot < 2; ++slot) {
            const bool live = boss->released_agent(slot) != nullptr;
            if (live != m_agents[slot])
                log.lines.push_back({frame(), "agent " + std::to_string(slot) + (live ? " released" : " gone")});
            m_agents[slot] = live;
        }
        if (boss->bomb() != m_bomb) {
            if (boss->bomb())
                log.lines.push_back({frame(), "bomb " + std::to_string(velocity_index(*boss->bomb()))});
            m_bomb = boss->bomb();
        }
        if (boss->graph().state() != m_graph_state)
            log.lines.push_back({frame(), "graph " + std::to_string(boss->graph().state())});
        m_graph_state = boss->graph().state();
        log.record_fight(frame(), boss->fight());
    }

    // Which of the table's velocities the bomb flies with: gravity leaves the horizontal part.
    static int velocity_index(const tal::bomb& thrown)
    {
        const vec3 v = thrown.body()->GetVelocity();
        for (int i = 0; i < int(boss_alien_device::bomb_velocities.size()); ++i) {
            const vec3& table = boss_alien_device::bomb_velocities[i];
            if (std::abs(table.x - v.x) < 1e-4f && std::abs(table.z - v.z) < 1e-4f)
                return i;
        }
        return -1;
    }

    boost::shared_ptr<tal::animation_events_handler> handler;
    boost::shared_ptr<boss_alien_device> boss;
    // Plain events count up; the tiles, the launcher and the wires are set and cleared.
    boss_test::boss_log log{joined({boss_test::camera_and_control,
                                    {"Start Shrink", "Duct1_On", "Duct2_On", "Duct3_On", "Duct4_On", "Duct1_Off",
                                     "Duct2_Off", "Duct3_Off", "Duct4_Off"}}),
                            joined({{"Tile3", "TileB1", "TileA2", "TileC2", "Missile_Launcher"}, boss_test::wires})};

private:
    bool m_up = false;
    bool m_agents[2] = {};
    boost::shared_ptr<tal::bomb> m_bomb;
    int m_graph_state = 0;
};

std::vector<line> ducts_off(int frame)
{
    return {{frame, "Duct1_Off"}, {frame, "Duct2_Off"}, {frame, "Duct3_Off"}, {frame, "Duct4_Off"}};
}

// An attack begun in frame a: the avatar pinned, the camera drawn back, the ducts off.
std::vector<line> attack_begins(int a)
{
    return joined({{{a, "anchor 16 0 -4 0.3"}, {a, "CAMERA_EnterZoomOut"}}, ducts_off(a)});
}

// The avatar lifted into the machine, seen in frame i; the meter is set only before the first hit.
std::vector<line> in_the_machine(int i, bool full_meter)
{
    std::vector<line> lines = {{i, "anchor cleared"}, {i, "meter shown"}};
    if (full_meter)
        lines.push_back({i, "meter 1"});
    lines.push_back({i, "CAMERA_ExitZoomOut"});
    return joined({lines, ducts_off(i)});
}

// The way down counted from frame d, the first step with the avatar below height 3.
std::vector<line> way_down(int d)
{
    return joined({{{d, "meter hidden"}, {d, "Lock_Control"}, {d, "Start Shrink"}}, ducts_off(d)});
}

// Frame 1 puts the boss in the level, frame 2 is its first step. "Start Alien" is fired after
// frame 20 and reaches the boss in frame 21's events; the intro's step n is frame 21 + n, and its
// 40th begins the first attack (A1 = 61). Attack step n is frame A + n: the launcher rises at 100
// (control comes back 90 frames later), bombs fly at 400, 500 and 600, agents come at 360 to 720
// every 90 into empty slots, and step 771 ends the attack: the shrink (S = A + 771), whose sixth
// step makes the boss hittable. The avatar is lifted after frame L and seen inside in frame L + 1;
// it is set down after frame D, and the way down counts from D + 1: the next attack begins 280
// steps later, at D + 280; "Free_Control!6" frees control 360 frames after it was fired. A blow
// after frame H reaches the graph in frame H + 1, and the attack's first request takes the graph
// back to Idle in A + 2. "Shrink machine" fired after frame F reaches the boss in F + 1's events,
// and the agents are gone in F + 2; an agent struck down after frame K is gone in K + 1.
// Phase 0 is won inside the machine; phase 1 is left after two hits, and its third comes in the
// next attack, whose count starts again from that blow (A3'); phase 2 is the defeat, and the
// reward flies 40 counted steps after the avatar is down again.
constexpr int a1 = 61, s1 = a1 + 771, l1 = 900, d1 = 1000, a2 = d1 + 280, s2 = a2 + 771, l2 = 2100, d2 = 2200,
              a3 = d2 + 280, a3_again = a3 + 20, s3 = a3_again + 771, l3 = 3320, d3 = 3450;

const std::vector<line>& golden()
{
    static const std::vector<line> lines = joined({
        {{2, "arrow hidden"}},
        ducts_off(2),
        {{11, "CAMERA_EnterZoomIn"},
         {22, "walk target"},
         {22, "CAMERA_ExitZoomIn"},
         {22, "Lock_Control"},
         {22, "music"}},
        attack_begins(a1),
        // First attack: agents at 360 and 450, both removed by the booth, both back at 630 and 720.
        {{a1, "+Tile3"},
         {a1 + 100, "+Missile_Launcher"},
         {a1 + 190, "Free_Control"},
         {a1 + 360, "agent 0 released"},
         {a1 + 400, "bomb 0"},
         {a1 + 450, "agent 1 released"},
         {a1 + 500, "bomb 4"},
         {a1 + 552, "agent 0 gone"},
         {a1 + 552, "agent 1 gone"},
         {a1 + 600, "bomb 1"},
         {a1 + 630, "agent 0 released"},
         {a1 + 720, "agent 1 released"},
         {s1, "Duct1_On"},
         {s1, "+TileB1"},
         {s1, "-Missile_Launcher"},
         {s1 + 6, "Start Shrink"},
         {s1 + 22, "agent 0 gone"},
         {s1 + 22, "agent 1 gone"}},
        in_the_machine(l1 + 1, true),
        {{920, "meter 0.888889"},
         {921, "graph 1"},
         {950, "meter 0.777778"},
         {951, "graph 2"},
         {980, "meter 0.666667"},
         {980, "Duct4_On"},
         {980, "+Wire1"},
         {981, "graph 0"}},
        way_down(d1 + 1),
        attack_begins(a2),
        // Second attack: agent 1, struck down, comes back at 540.
        {{d1 + 361, "Free_Control"},
         {a2 + 100, "+Missile_Launcher"},
         {a2 + 190, "Free_Control"},
         {a2 + 360, "agent 0 released"},
         {a2 + 400, "bomb 2"},
         {a2 + 450, "agent 1 released"},
         {a2 + 500, "bomb 0"},
         {a2 + 501, "agent 1 gone"},
         {a2 + 540, "agent 1 released"},
         {a2 + 600, "bomb 3"},
         {s2, "Duct2_On"},
         {s2, "+TileA2"},
         {s2, "-Missile_Launcher"},
         {s2 + 6, "Start Shrink"},
         {s2 + 22, "agent 0 gone"},
         {s2 + 22, "agent 1 gone"}},
        in_the_machine(l2 + 1, false),
        {{2120, "meter 0.555556"}, {2121, "graph 1"}, {2150, "meter 0.444444"}, {2151, "graph 2"}},
        way_down(d2 + 1),
        attack_begins(a3),
        // Third attack: still hittable; the third blow of phase 1 lands and the count starts over.
        {{a3 + 2, "graph 0"},
         {a3_again, "meter 0.333333"},
         {a3_again, "Duct4_On"},
         {a3_again, "+Wire2"},
         {d2 + 361, "Free_Control"},
         {a3_again + 100, "+Missile_Launcher"},
         {a3_again + 190, "Free_Control"},
         {a3_again + 360, "agent 0 released"},
         {a3_again + 400, "bomb 4"},
         {a3_again + 450, "agent 1 released"},
         {a3_again + 500, "bomb 0"},
         {a3_again + 600, "bomb 5"},
         {s3, "Duct3_On"},
         {s3, "+TileC2"},
         {s3, "-Missile_Launcher"},
         {s3 + 6, "Start Shrink"},
         {s3 + 22, "agent 0 gone"},
         {s3 + 22, "agent 1 gone"}},
        in_the_machine(l3 + 1, false),
        {{3340, "meter 0.222222"},
         {3341, "graph 1"},
         {3370, "meter 0.111111"},
         {3371, "graph 2"},
         {3400, "meter 0"},
         {3400, "Duct4_On"},
         {3400, "+Wire3"},
         {3400, "music stopped"},
         {3401, "graph 3"}},
        way_down(d3 + 1),
        {{d3 + 40, "reward"}, {d3 + 361, "Free_Control"}},
    });
    return lines;
}

TEST_F(AlienDeviceFight, ThreePhasesFromTheStartEventToTheReward)
{
    make_boss();
    script s;
    // Blows while it is invulnerable count for nothing: in the first attack and before the sixth
    // step of the first shrink.
    s.blows = {500, s1 + 3, 920, 950, 980, 2120, 2150, a3_again, 3340, 3370, 3400};
    s.lifts = {{l1, d1}, {l2, d2}, {l3, d3}};
    s.shrink_machine = {a1 + 550, s1 + 20, s2 + 20, s3 + 20};
    s.second_agent_killed = {a2 + 500};
    run_to(d3 + 370, s);
    EXPECT_EQ(log.lines, golden());
    EXPECT_EQ(boss->fight().state, boss_alien_device::defeated);
    EXPECT_EQ(boss->attack_count(), 3);
    ASSERT_TRUE(boss->fight().reward());
    EXPECT_EQ(boss->fight().reward()->kind(), re::name("LevelCoin"));
}

}  // namespace

// However long the avatar takes to climb in, the way down is counted from its climb: a phase
// left unfinished after a long wait still leads to the next attack 280 steps after it is down.
TEST_F(AlienDeviceFight, ALongClimbStillEndsInTheNextAttack)
{
    make_boss();
    const int lift = s1 + 400, drop = lift + 50;
    script s;
    s.blows = {lift + 10};
    s.lifts = {{lift, drop}};
    run_to(drop + 279, s);
    EXPECT_EQ(boss->fight().state, boss_alien_device::inside);
    EXPECT_FALSE(world.avatar->boss_meter_shown());
    run_to(drop + 280, s);
    EXPECT_EQ(boss->fight().state, boss_alien_device::attack);
    EXPECT_EQ(boss->fight().hit_points, 2);
    EXPECT_FALSE(boss->fight().invulnerable);
}

// An agent appears at its spawner as the boss agent and charges an avatar well beyond a plain
// agent's alert range.
TEST_F(AlienDeviceFight, AgentsChargeFromAfar)
{
    make_boss(30);
    run_to(a1 + 360, {});
    const boost::shared_ptr<tal::agent> released = boss->released_agent(0);
    ASSERT_TRUE(released);
    EXPECT_EQ(released->id, boss_alien_device::agent_id);
    EXPECT_EQ(released->model(), Ostrel::Model::GetByName("Boss_Agent.model", 0));
    EXPECT_GT(Ostrel::Length(world.avatar->body_position() - released->body().position()), 20.0f);
    run_to(a1 + 362, {});
    EXPECT_EQ(released->state(), tal::agent::walk);
}

// The avatar's blows reach the core through its reaction sphere: the avatar's hit spheres
// (category 8) meet it, its reaction sphere alone does not count.
TEST_F(AlienDeviceFight, TheAvatarsHitSpheresStrikeTheCore)
{
    make_boss();
    run_to(s1 + 6, {});
    ASSERT_FALSE(boss->fight().invulnerable);
    const vec3 core{16, 6.05f, -9.5f};
    touch(core, boss_test::avatar_sphere::reaction);
    EXPECT_EQ(boss->fight().hit_points, 3);
    touch(core, boss_test::avatar_sphere::hit);
    EXPECT_EQ(boss->fight().hit_points, 2);
}
