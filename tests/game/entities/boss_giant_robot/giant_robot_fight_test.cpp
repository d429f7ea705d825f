// The giant robot's fight against the game's avatar, frame by frame: what it fires in the level,
// what it asks of the avatar, the robots it releases and removes, its music and its reward. Its
// clips last the frames the kit gives them (Panic 60, Attack 90, Resting_Up 30, Resting_Down 30,
// Panic_Back 30, Panic_Forward 30, GetHit 20, Death 60).

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Win/Hash/Random.h"
#include "avatar_world.h"
#include "engine/Audio/Support/fake_output.h"
#include "entities/boss_giant_robot/boss_giant_robot.h"
#include "services/sound/sound_engine.h"
#include "world/dynamic_collision/collision_shapes.h"
#include "world/dynamic_collision/dynamic_collision.h"

namespace {

using avatar_test::access;
using avatar_test::vec3;
using tal::boss_giant_robot;

struct line {
    int frame;
    std::string text;
    bool operator==(const line&) const = default;
};

void PrintTo(const line& l, std::ostream* out)
{
    *out << l.frame << " " << l.text;
}

Ostrel::Xfm<3, float> at(const vec3& position)
{
    Ostrel::Xfm<3, float> placed = Ostrel::Xfm<3, float>().Identity();
    placed.t = position;
    return placed;
}

// Plain events count up; the hatches and wires are set and cleared.
const char* const plain_events[] = {
    "CAMERA_EnterZoomIn", "CAMERA_ExitZoomIn", "CAMERA_EnterZoomOut", "CAMERA_ExitZoomOut", "Lock_Control",
    "Free_Control",       "Normal_Speed",      "Increase_Speed",      "Stop_Speed",         "Enable_Cloud",
    "Disable_Cloud",      "Enable Boss Cloud", "GLOBAL_Beam_End",
};
const char* const flag_events[] = {"HatchA1", "HatchB1", "HatchC1", "HatchA2", "HatchB2",
                                   "HatchC2", "Wire1",   "Wire2",   "Wire3"};
const char* const hatch_names[] = {"A1", "B1", "C1", "A2", "B2", "C2"};

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class GiantRobotFight : public testing::Test {
protected:
    GiantRobotFight()
    {
        const std::filesystem::path demo = OSTREL_DEMO_DATA_FOLDER;
        for (const char* file : {"Giant_Robot_Worker.model", "Robot_Sentry.model", "LevelCoin.model", "BossMusic.wave"})
            std::filesystem::copy_file(demo / file, world.data.Path() / file);
        sound = tal::make_sound_engine();
        world.stand_at({16, 0, 0});
        const std::array<Ostrel::Xfm<3, float>, tal::hatch_count> spawns = {
            at({10, 0, -12}), at({16, 0, -14}), at({22, 0, -12}), at({10, 0, -6}), at({16, 0, -18}), at({22, 0, -6})};
        boss = boost::make_shared<boss_giant_robot>(world.handler, 40, world.avatar, at({16, 0, -10}),
                                                    world.level.events, spawns, world.level.uv_scroll, at({16, 0, -4}),
                                                    at({16, 0, -3}), sound, world.pickups);
        // As a node with melee collision gives it.
        boss->attach_body(tal::build_model_collision(tal::collision_melee_purposes, boss.get(), {}), at({16, 0, -10}));
        tal::subscribe_level_event(
            *world.level.events, tal::event("Start Giant Robot"),
            [this](const tal::event_subscription&) { boss->start(); }, boss);
        world.level.owner.add(boss);
        world.level.locality->register_local(boss);
        first_frame = int(world.level.frame());
    }

    ~GiantRobotFight() override
    {
        boss.reset();
        sound.reset();
    }

    int frame() const { return int(world.level.frame()) - first_frame; }

    // A blow of the avatar as the boss's reaction spheres report it.
    void blow()
    {
        Ostrel::Solid::CollideInfo3 info{};
        info.bits = 0x48;
        boss->on_contact(info);
    }

    // Runs to the frame, with blows after the frames listed, logging what changed in each frame.
    void run_to(int last, const std::vector<int>& blows, int start_after, int reseed_before = -1)
    {
        while (frame() < last) {
            if (frame() == start_after)
                tal::fire_level_event(*world.level.events, tal::event("Start Giant Robot"));
            if (frame() + 1 == reseed_before)
                Ostrel::SetRandomState(1);
            world.frame();
            if (std::find(blows.begin(), blows.end(), frame()) != blows.end())
                blow();
            record();
        }
    }

    void record()
    {
        const tal::avatar& player = *world.avatar;
        auto add = [this](const std::string& text) { log.push_back({frame(), text}); };
        if (player.objective_arrow_hidden() != m_arrow_hidden)
            add("arrow hidden");
        m_arrow_hidden = player.objective_arrow_hidden();
        if (access::walk_targets(player) > m_walk_targets)
            add("walk target");
        m_walk_targets = access::walk_targets(player);
        if (access::anchored(player) != m_anchored) {
            const vec3 a = access::anchor(player);
            add(access::anchored(player) ? "anchor " + number(a.x) + " " + number(a.y) + " " + number(a.z) + " " +
                                               number(access::anchor_weight(player))
                                         : "anchor cleared");
        }
        m_anchored = access::anchored(player);
        if (player.boss_meter_shown() != m_meter_shown)
            add(player.boss_meter_shown() ? "meter shown" : "meter hidden");
        m_meter_shown = player.boss_meter_shown();
        if (player.boss_meter() != m_meter)
            add("meter " + number(player.boss_meter()));
        m_meter = player.boss_meter();
        for (const char* name : plain_events) {
            const int value = world.level.events->value(re::name(name));
            for (int i = m_values[name]; i < value; ++i)
                add(name);
            m_values[name] = value;
        }
        for (const char* name : flag_events) {
            const int value = world.level.events->value(re::name(name));
            if (value != m_values[name])
                add((value ? "+" : "-") + std::string(name));
            m_values[name] = value;
        }
        for (int hatch = 0; hatch < tal::hatch_count; ++hatch) {
            const bool live = boss->hatch_robot(hatch) != nullptr;
            if (live != m_robots[hatch])
                add(std::string(live ? "robot at " : "robot gone from ") + hatch_names[hatch]);
            m_robots[hatch] = live;
        }
        if (boss->fight().music_playing() != m_music)
            add(boss->fight().music_playing() ? "music" : "music stopped");
        m_music = boss->fight().music_playing();
        if (boss->fight().reward() && !m_reward)
            add("reward");
        m_reward = boss->fight().reward() != nullptr;
    }

    audiotest::FakeOutput output;
    avatar_test::avatar_world world;
    boost::shared_ptr<tal::sound_engine> sound;
    boost::shared_ptr<boss_giant_robot> boss;
    int first_frame = 0;
    std::vector<line> log;

private:
    bool m_arrow_hidden = false;
    std::size_t m_walk_targets = 0;
    bool m_anchored = false;
    bool m_meter_shown = false;
    float m_meter = -1.0f;
    std::map<std::string, int> m_values;
    bool m_robots[tal::hatch_count] = {};
    bool m_music = false;
    bool m_reward = false;
};

std::vector<line> hatches(int frame, const char* sign, const std::vector<const char*>& names)
{
    std::vector<line> lines;
    for (const char* name : names)
        lines.push_back({frame, std::string(sign) + "Hatch" + name});
    return lines;
}

std::vector<line> joined(std::initializer_list<std::vector<line>> parts)
{
    std::vector<line> all;
    for (const std::vector<line>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<const char*> all_hatches = {"A1", "B1", "C1", "A2", "B2", "C2"};

// Frame 1 puts the boss in the level, frame 2 is its first step. "Start Giant Robot" is fired
// after frame 20 and reaches the boss in frame 21's events. A clip played once is over N frames
// after the frame that started it: the intro's Panic (from frame 23) ends in 83: calm. Each
// Attack starts the frame after calm began and ends 90 frames later: vulnerable (V = calm + 91).
// Resting_Up ends at V + 31, when the weak point opens. A third hit at H brings Resting_Down at
// H + 1, over at H + 31: panic (P); its robots go at P + 65; the panic ends at P + 841 and
// Panic_Forward is over at P + 872: calm again. The blows of phase 0 come at V + 40, V + 70 and
// V + 140, after the hatch chosen at V + 120 (the draw after state 1 is 41: hatch C2), which
// releases its robot at V + 150; those of phases 1 and 2 at V + 40, V + 70 and V + 100. Death plays
// 60 frames from the killing blow's next frame; the reward comes 29 frames after that. Blows in
// calm (100) and in panic (500) count for nothing.
constexpr int v0 = 174, p0 = v0 + 140 + 31, v1 = p0 + 872 + 91, p1 = v1 + 100 + 31, v2 = p1 + 872 + 91,
              death_over = v2 + 100 + 61;

const std::vector<line>& golden()
{
    static const std::vector<line> lines = joined({
        {{2, "arrow hidden"},
         {2, "Stop_Speed"},
         {2, "Disable_Cloud"},
         {2, "Enable Boss Cloud"},
         {2, "GLOBAL_Beam_End"}},
        hatches(2, "+", all_hatches),
        {{11, "CAMERA_EnterZoomIn"},
         {22, "CAMERA_ExitZoomIn"},
         {23, "walk target"},
         {23, "anchor 16 0 -4 0.25"},
         {23, "CAMERA_EnterZoomOut"},
         {23, "Lock_Control"},
         {83, "Free_Control"},
         {83, "Normal_Speed"},
         {83, "music"},
         {v0, "meter shown"},
         {v0, "meter 1"},
         {v0 + 40, "meter 0.888889"},
         {v0 + 70, "meter 0.777778"},
         {v0 + 120, "-HatchC2"},
         {v0 + 140, "meter 0.666667"},
         {v0 + 140, "+Wire1"},
         {v0 + 150, "robot at C2"},
         {p0, "meter hidden"},
         {p0, "Increase_Speed"},
         {p0, "Enable_Cloud"}},
        hatches(p0, "-", {"A1", "B1", "C1", "A2", "B2"}),
        {{p0 + 65, "robot gone from C2"}, {p0 + 841, "Normal_Speed"}, {p0 + 841, "Disable_Cloud"}},
        hatches(p0 + 872, "+", all_hatches),
        {{v1, "meter shown"},
         {v1 + 40, "meter 0.555556"},
         {v1 + 70, "meter 0.444444"},
         {v1 + 100, "meter 0.333333"},
         {v1 + 100, "+Wire2"},
         {p1, "meter hidden"},
         {p1, "Increase_Speed"},
         {p1, "Enable_Cloud"}},
        hatches(p1, "-", all_hatches),
        {{p1 + 841, "Normal_Speed"}, {p1 + 841, "Disable_Cloud"}},
        hatches(p1 + 872, "+", all_hatches),
        {{v2, "meter shown"},
         {v2 + 40, "meter 0.222222"},
         {v2 + 70, "meter 0.111111"},
         {v2 + 100, "meter 0"},
         {v2 + 100, "+Wire3"},
         {v2 + 100, "music stopped"},
         {death_over, "anchor cleared"},
         {death_over, "meter hidden"},
         {death_over, "CAMERA_ExitZoomOut"},
         {death_over, "Stop_Speed"},
         {death_over + 29, "reward"}},
    });
    return lines;
}

TEST_F(GiantRobotFight, ThreePhasesFromTheStartEventToTheReward)
{
    ASSERT_EQ(death_over, 2563) << "the timings above, added up";
    run_to(death_over + 40,
           {100, v0 + 40, v0 + 70, v0 + 140, 500, v1 + 40, v1 + 70, v1 + 100, v2 + 40, v2 + 70, v2 + 100}, 20,
           v0 + 120);
    EXPECT_EQ(log, golden());
    EXPECT_EQ(boss->fight().state, tal::boss_fight::defeated);
    ASSERT_TRUE(boss->fight().reward());
    EXPECT_EQ(boss->fight().reward()->kind(), re::name("LevelCoin"));
}

// The weak point opens when Resting_Up is over: blows before that, even three, end no phase.
TEST_F(GiantRobotFight, BlowsWhileTheWeakPointRisesCountForNothing)
{
    run_to(v0 + 30, {v0 + 5, v0 + 10, v0 + 15, v0 + 30}, 20);
    EXPECT_EQ(boss->graph()->state(), boss_giant_robot::resting_up);
    EXPECT_EQ(boss->fight().hit_points, 3);
    EXPECT_FLOAT_EQ(world.avatar->boss_meter(), 1.0f);
    run_to(v0 + 31, {v0 + 31}, 20);
    EXPECT_EQ(boss->graph()->state(), boss_giant_robot::resting_idle);
    EXPECT_EQ(boss->fight().hit_points, 2);
}

// The avatar's blows reach the boss through the reaction spheres of its weak point: the avatar's
// hit spheres (category 8) meet them, its reaction sphere alone does not count.
TEST_F(GiantRobotFight, TheAvatarsHitSpheresStrikeTheWeakPoint)
{
    run_to(v0 + 31, {}, 20);
    const vec3 weak_point{16, 1.0f, -8.5f};
    struct shape {
        const char* name;
        std::uint32_t category, collide;
        int hit_points;
    };
    for (const shape& each : {shape{"reaction", 0x1, 0x3780, 3}, shape{"hit", 0x8, 0x440, 2}}) {
        SCOPED_TRACE(each.name);
        Ostrel::Reference<Ostrel::Solid::Object3> sphere = Ostrel::Solid::Object3::CreateIn(
            world.level.triggers, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.3f), at(weak_point));
        sphere->SetCategoryMask(each.category);
        sphere->SetCollideMask(each.collide);
        sphere->SetMass(0.0f);
        world.frame();
        sphere->SetSpace(nullptr);
        EXPECT_EQ(boss->fight().hit_points, each.hit_points);
    }
}

}  // namespace
