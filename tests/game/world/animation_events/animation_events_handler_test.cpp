// The animation events handler: its table, the 15-frame limit shared by every entity, effects
// only with an entity's effects, fades through the level's UV scroll and "GLOBAL_" level events.

#include "world/animation_events/animation_events_handler.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Gfx/Visible/Visible.h"
#include "engine/Gfx/SceneSupport/scene_models.h"
#include "world/level_events/event_system.h"
#include "world/uv_scroll/uv_scroll.h"

namespace {

// Feeds event names straight to the handler, with no graph or clip behind them, and watches every
// way out: sounds land in a list, effects in this recorder, fades in a real UV scroll and level
// events in a real event system. The tests set the frame by hand, since the handler's limit
// depends on it. A report without this recorder stands for an entity that has no effects.
struct recorded_effects : tal::node_effects {
    void attach(const char* locator, const char* effect, const char* event) override
    {
        // Joined as locator, effect and event, for example "Hand:Full_Player_Shock:Player_Spark",
        // so one comparison checks all three and the order of the calls.
        attached.push_back(std::string(locator) + ":" + effect + ":" + event);
    }
    std::vector<std::string> attached;
};

class AnimationEventsHandler : public testing::Test {
protected:
    // The services are filled by position, with the unused ones left empty. The handler must stay
    // declared after fades and events, because members are built in the order of their declaration
    // and its services take both.
    AnimationEventsHandler()
        : fades(tal::make_uv_scroll()),
          events(tal::make_event_system()),
          handler(
              {[this] { return frame; }, [this](const char* wave) { sounds.push_back(wave); }, {}, fades, {}, events})
    {
    }

    // By default the event comes from an entity with neither effects nor a model; the node is
    // always "Hand".
    void report(const char* event_name, tal::node_effects* effects = nullptr,
                const boost::weak_ptr<Ostrel::VisibleModel>& model = {})
    {
        handler.handle(effects, model, "Hand", event_name);
    }

    testsupport::SceneModels models;
    std::int32_t frame = 100;
    std::vector<std::string> sounds;
    boost::shared_ptr<tal::uv_scroll> fades;
    boost::shared_ptr<tal::event_system> events;
    tal::animation_events_handler handler;
};

TEST_F(AnimationEventsHandler, TheTableHolds79EventsWithEffectsAndSounds)
{
    // An entry may lack its effect or its sound, which is then null, as the two Player entries
    // below show.
    ASSERT_EQ(handler.table().size(), 79u);
    const tal::animation_event_entry& cannon = handler.table().at("CannonFire");
    EXPECT_STREQ(cannon.effect, "Full_Pirate_Canon");
    EXPECT_STREQ(cannon.sound, "interactive_fire_cannon.wave");
    EXPECT_EQ(handler.table().at("Player_Spark").sound, nullptr);
    EXPECT_EQ(handler.table().at("Player_Electrocute").effect, nullptr);
    EXPECT_STREQ(handler.table().at("Player_Electrocute").sound, "player_electrocuted.wave");
}

TEST_F(AnimationEventsHandler, AnEventPlaysAtMostOnceIn15FramesAcrossTheLevel)
{
    recorded_effects first, second;
    report("Agent_Footstep_04", &first);
    report("Agent_Footstep_04", &second);
    EXPECT_EQ(sounds, (std::vector<std::string>{"enemy_fbi_agent_footstep_04.wave"}));
    // Counted from the last time the event played, here frame 100: at 114 only 14 frames have
    // passed and it is refused, at 115 it plays. The refusal at 114 does not restart the wait, and
    // the next play comes at 130, 15 frames after 115. The sound counts include the jump.
    const struct {
        std::int32_t frame;
        const char* event;
        std::size_t sounds;
    } steps[] = {
        {114, "Agent_Footstep_04", 1}, {115, "Agent_Footstep_04", 2},
        {115, "Player_Jump", 3},  // each name has its own limit
        {129, "Agent_Footstep_04", 3}, {130, "Agent_Footstep_04", 4},
    };
    for (const auto& step : steps) {
        frame = step.frame;
        report(step.event);
        EXPECT_EQ(sounds.size(), step.sounds) << step.event << " at " << step.frame;
    }
}

TEST_F(AnimationEventsHandler, NothingFromTheTablePlaysBeforeFrame15)
{
    // An event that has not played yet behaves as if it had played at frame 0, so frame 14 is too
    // early and 15 is enough.
    frame = 14;
    report("Player_Jump");
    EXPECT_TRUE(sounds.empty());
    frame = 15;
    report("Player_Jump");
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(AnimationEventsHandler, EffectsStartAtTheNodeOnlyThroughTheEntitysEffects)
{
    // Without effects the spark, which has no sound, does nothing at all, and the landing is only
    // heard.
    report("Player_Spark");
    report("Player_Land");
    EXPECT_EQ(sounds, (std::vector<std::string>{"SFX_player_land.wave"}));
    // Moves past the 15-frame limit that the landing at frame 100 has started.
    frame = 200;
    recorded_effects effects;
    report("Player_Spark", &effects);
    report("Player_Land", &effects);
    report("Player_Jump", &effects);
    EXPECT_EQ(effects.attached,
              (std::vector<std::string>{"Hand:Full_Player_Shock:Player_Spark", "Hand:Full_Player_Land:Player_Land"}));
}

TEST_F(AnimationEventsHandler, FadesAndLevelEventsAreNeverLimited)
{
    // The reports take only a weak pointer, so this one keeps the model alive through the test.
    const auto drawn = boost::make_shared<Ostrel::VisibleModel>();
    drawn->SetModel(models.Get(testsupport::SceneModels::kSolid));
    // A fade out starts opaque, a fade in transparent.
    std::vector<float> opacities;
    // Both rounds run at frame 100, so a limit would swallow the second one. The opacity is read
    // right after each report, before the scroll has been updated, and so shows the value the fade
    // starts from.
    for (int i = 0; i < 2; ++i) {
        for (const char* fade : {"FadeOut", "FadeIn"}) {
            report(fade, nullptr, drawn);
            opacities.push_back((*drawn->GetModel()->GetMaterial(0))->GetOpacity());
        }
        report("GLOBAL_Throw");
    }
    // Names are matched by case, so this starts no fade, and a name outside the table is ignored.
    report("fadeout", nullptr, drawn);
    report("Unknown_Event", nullptr, drawn);
    EXPECT_EQ(opacities, (std::vector<float>{1, 0, 1, 0}));
    EXPECT_EQ(fades->fade_count(), 4u) << "the four fades run in the UV scroll, and nothing else fades";
    // The two throws are counted together in this one update.
    events->update();
    EXPECT_EQ(events->value(re::name("GLOBAL_Throw")), 2);
    EXPECT_TRUE(sounds.empty());
}

}  // namespace
