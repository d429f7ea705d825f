// Rotating bridges in a level rig with a kit-made deck whose clip is one whole turn of a second:
// turns add up, step 0.02 of the clip a frame, announce their start and stop, and only a bridge at
// rest answers an action or a hit.

#include "entities/rotating_bridge/rotating_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/entities/prop_models/prop_models.h"
#include "world/reactions/reaction.h"

namespace {

// Fixture with one bridge on a one-second deck clip, so a quarter turn is 0.25 of clip time. The
// bridge's callbacks write into one list in the order they fire, which lets a test check both
// which reports came and their order.
class RotatingBridge : public testing::Test {
protected:
    RotatingBridge()
    {
        level.write_model("RuradoVezuz_Bridge_Top", clip_model({{"Turn", 1.0f}}));
        bridge =
            tal::make_rotating_bridge(level.handler, 4, Ostrel::Xfm<3, float>().Identity(), level.rig.entity_processes);
        bridge->set_on_start_moving([this] { reports.push_back("start"); });
        bridge->set_on_stop_moving([this] { reports.push_back("stop"); });
        bridge->set_on_acted_on([this] { reports.push_back("acted on"); });
        level.rig.owner.add(bridge);
        level.rig.locality->register_local(bridge);
    }

    // Frames until the bridge rests, at most the limit.
    int frames_to_rest(int limit)
    {
        // Rest is tested before each step, so a bridge that never left its target costs 0 frames.
        // A return value equal to the limit can mean it is still turning.
        int frames = 0;
        while (bridge->turning() && frames < limit) {
            level.rig.step();
            ++frames;
        }
        return frames;
    }

    // Emptying the list on reading keeps one case's reports out of the next.
    std::vector<std::string> take_reports() { return std::exchange(reports, {}); }

    prop_level level{"rotating_bridge_test"};
    boost::shared_ptr<tal::rotating_bridge> bridge;
    std::vector<std::string> reports;
};

// No frame has run yet when these checks are made, so the pose at time 100 must already be set
// when the bridge is created.
TEST_F(RotatingBridge, RestsFarFromTimeZeroWithItsPoseApplied)
{
    EXPECT_EQ(bridge->type_name(), "rotating_bridge");
    EXPECT_EQ(bridge->current_time(), 100.0f);
    EXPECT_EQ(bridge->instance()->GetTime(), 100.0f);
    EXPECT_EQ(bridge->reaction().kind, re::name("nothing"));
}

TEST_F(RotatingBridge, TurnsRequestedInOneFrameAddUp)
{
    struct turn_case {
        std::vector<void (tal::rotating_bridge::*)()> turns;
        int frames;  // to rest again, in single precision
        float end;
        std::vector<std::string> reports;
    };
    using bridge_type = tal::rotating_bridge;
    // The cases share one bridge and each starts where the last one ended: 100, 100, 100.25,
    // 99.75, then 100.75. A quarter turn needs 0.25 / 0.02 = 12.5, so 13 frames. Half a turn would
    // be 25, but floats near 100 lie 2^-17 apart and a step of 0.02 rounds down to 2621 of those;
    // 25 steps fall just short of 0.5 and a 26th is needed. A whole turn takes 51 for the same
    // reason.
    const turn_case cases[] = {
        {{&bridge_type::turn_plus_90, &bridge_type::turn_minus_90}, 0, 100.0f, {"start"}},
        {{&bridge_type::turn_plus_90}, 13, 100.25f, {"start", "stop"}},
        {{&bridge_type::turn_minus_180}, 26, 99.75f, {"start", "stop"}},
        {{&bridge_type::turn_plus_90, &bridge_type::turn_plus_90, &bridge_type::turn_plus_90,
          &bridge_type::turn_plus_90},
         51,
         100.75f,
         {"start", "start", "start", "start", "stop"}},
    };
    for (const turn_case& c : cases) {
        SCOPED_TRACE(c.frames);
        // No frame runs between these calls, so opposite turns cancel before the bridge moves: one
        // start is reported and no stop.
        for (const auto turn : c.turns)
            (*bridge.*turn)();
        EXPECT_EQ(frames_to_rest(200), c.frames);
        // Exact equality holds because the last step is cut to the target: 13 full steps would
        // cover 0.26, not 0.25.
        EXPECT_EQ(bridge->current_time(), bridge->target_time());
        EXPECT_FLOAT_EQ(bridge->current_time(), c.end);
        EXPECT_EQ(take_reports(), c.reports);
        level.rig.step();
        EXPECT_EQ(bridge->instance()->GetTime(), bridge->current_time()) << "posed at rest";
    }
}

TEST_F(RotatingBridge, OnlyABridgeAtRestIsActedOn)
{
    bridge->attach_body(tal::build_model_collision(tal::collision_touch_spheres, bridge.get(), {}));
    toucher player(tal::player_reaction(1.0f));
    const struct {
        std::uint32_t bits;
        bool turning;
        bool acted;
    } cases[] = {{4, false, true}, {8, false, true}, {2, false, false}, {8, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        if (c.turning)
            bridge->turn_plus_180();
        // Drops the start that turn_plus_180 has just reported; left in the list, it would pass
        // for an answer to the contact.
        take_reports();
        bridge->on_contact(player.contact(c.bits));
        EXPECT_EQ(!take_reports().empty(), c.acted);
        frames_to_rest(100);
    }
}

TEST_F(RotatingBridge, ATurnGoesOnOutOfView)
{
    level.rig.look_at({0, 5, -30}, {0, 0, -60});
    level.rig.step();
    bridge->turn_plus_90();
    // The same 13 frames as in view, while the model instance keeps its old time of 100.
    EXPECT_EQ(frames_to_rest(100), 13);
    EXPECT_EQ(bridge->instance()->GetTime(), 100.0f) << "posed only in view";
    level.rig.look_at({0, 5, 30}, {0, 0, 0});
    level.rig.step(2);
    EXPECT_EQ(bridge->instance()->GetTime(), bridge->current_time());
}

}  // namespace
