// The giant robot's fight against the game's avatar, frame by frame: what it fires in the level,
// what it asks of the avatar, the robots it releases and removes, its music and its reward. Its
// clips last the frames the kit gives them (Panic 60, Attack 90, Resting_Up 30, Resting_Down 30,
// Panic_Back 30, Panic_Forward 30, GetHit 20, Death 60).

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "entities/boss_giant_robot/boss_giant_robot.h"
#include "game/entities/boss_arena/boss_arena.h"
#include "world/dynamic_collision/collision_shapes.h"
#include "world/dynamic_collision/dynamic_collision.h"

namespace {

using boss_test::at;
using boss_test::joined;
using boss_test::line;
using boss_test::vec3;
using tal::boss_giant_robot;

const std::vector<std::string> hatch_names = {"A1", "B1", "C1", "A2", "B2", "C2"};

std::vector<std::string> hatch_flags()
{
    std::vector<std::string> flags;
    for (const std::string& name : hatch_names)
        flags.push_back("Hatch" + name);
    return flags;
}

class GiantRobotFight : public testing::Test, protected boss_test::arena {
protected:
    GiantRobotFight() : arena({"Giant_Robot_Worker.model", "Robot_Sentry.model", "LevelCoin.model", "BossMusic.wave"})
    {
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
        place(boss);
    }

    // Runs to the frame with "Start Giant Robot" fired after frame 20, blows after the frames
    // listed and the random state set to 1 before the frame given.
    void run_to(int last, const std::vector<int>& blows, int reseed_before = -1)
    {
        boss_test::fight_script script{{{20, "Start Giant Robot"}}, {}, blows};
        if (reseed_before >= 0)
            script.seeds[reseed_before] = 1;
        arena::run_to(last, script, [this] { record(); });
    }

    void record()
    {
        log.record(frame(), *world.avatar, *world.level.events);
        for (int hatch = 0; hatch < tal::hatch_count; ++hatch) {
            const bool live = boss->hatch_robot(hatch) != nullptr;
            if (live != m_robots[hatch])
                log.lines.push_back({frame(), (live ? "robot at " : "robot gone from ") + hatch_names[hatch]});
            m_robots[hatch] = live;
        }
        log.record_fight(frame(), boss->fight());
    }

    boost::shared_ptr<boss_giant_robot> boss;
    // Plain events count up; the hatches and wires are set and cleared.
    boss_test::boss_log log{joined({boss_test::camera_and_control,
                                    {"Normal_Speed", "Increase_Speed", "Stop_Speed", "Enable_Cloud", "Disable_Cloud",
                                     "Enable Boss Cloud", "GLOBAL_Beam_End"}}),
                            joined({hatch_flags(), boss_test::wires})};

private:
    bool m_robots[tal::hatch_count] = {};
};

std::vector<line> hatches(int frame, const char* sign, const std::vector<std::string>& names)
{
    std::vector<line> lines;
    for (const std::string& name : names)
        lines.push_back({frame, sign + ("Hatch" + name)});
    return lines;
}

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
        hatches(2, "+", hatch_names),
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
        hatches(p0 + 872, "+", hatch_names),
        {{v1, "meter shown"},
         {v1 + 40, "meter 0.555556"},
         {v1 + 70, "meter 0.444444"},
         {v1 + 100, "meter 0.333333"},
         {v1 + 100, "+Wire2"},
         {p1, "meter hidden"},
         {p1, "Increase_Speed"},
         {p1, "Enable_Cloud"}},
        hatches(p1, "-", hatch_names),
        {{p1 + 841, "Normal_Speed"}, {p1 + 841, "Disable_Cloud"}},
        hatches(p1 + 872, "+", hatch_names),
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
           {100, v0 + 40, v0 + 70, v0 + 140, 500, v1 + 40, v1 + 70, v1 + 100, v2 + 40, v2 + 70, v2 + 100}, v0 + 120);
    EXPECT_EQ(log.lines, golden());
    EXPECT_EQ(boss->fight().state, tal::boss_fight::defeated);
    ASSERT_TRUE(boss->fight().reward());
    EXPECT_EQ(boss->fight().reward()->kind(), re::name("LevelCoin"));
}

// The weak point opens when Resting_Up is over: blows before that, even three, end no phase.
TEST_F(GiantRobotFight, BlowsWhileTheWeakPointRisesCountForNothing)
{
    run_to(v0 + 30, {v0 + 5, v0 + 10, v0 + 15, v0 + 30});
    EXPECT_EQ(boss->graph()->state(), boss_giant_robot::resting_up);
    EXPECT_EQ(boss->fight().hit_points, 3);
    EXPECT_FLOAT_EQ(world.avatar->boss_meter(), 1.0f);
    run_to(v0 + 31, {v0 + 31});
    EXPECT_EQ(boss->graph()->state(), boss_giant_robot::resting_idle);
    EXPECT_EQ(boss->fight().hit_points, 2);
}

// The avatar's blows reach the boss through the reaction spheres of its weak point: the avatar's
// hit spheres (category 8) meet them, its reaction sphere alone does not count.
TEST_F(GiantRobotFight, TheAvatarsHitSpheresStrikeTheWeakPoint)
{
    run_to(v0 + 31, {});
    const vec3 weak_point{16, 1.0f, -8.5f};
    touch(weak_point, boss_test::avatar_sphere::reaction);
    EXPECT_EQ(boss->fight().hit_points, 3);
    touch(weak_point, boss_test::avatar_sphere::hit);
    EXPECT_EQ(boss->fight().hit_points, 2);
}

}  // namespace
