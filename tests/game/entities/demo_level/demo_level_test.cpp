// The demo level as the world loads it, walked by a probe avatar along the path its layout
// describes: north over the coins and through the checkpoint, the trigger zone and onto the
// tutorial point; back south off the yard's open edge into the pit; then from the checkpoint it
// respawns at east to the coin that ends the level; and the sounds, effects and model its entities
// name are in the data the level loads.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Gfx/Resource/Resource.h"
#include "Gfx/Scene/Scene.h"
#include "Win/DataFile/DataFile.h"
#include "entities/coins/pickup_kinds.h"
#include "entities/sound_source/sound_source.h"
#include "game/entities/demo_world/demo_world.h"
#include "game/entities/probe/probe_avatar.h"
#include "player/pickups/pickup_space.h"
#include "world/level_events/event_system.h"
#include "world/level_particles/particle_system.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

class DemoLevel : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(level.written) << level.kit_output;
        start = level.load(nullptr, "demo.lvl.scene", demo_world::game_classes(),
                           [this](const char* key) { messages.push_back(key); });
        probe = std::make_unique<probe_avatar>(world()->loader()->trigger_space(), start);
        tal::subscribe_level_event(
            *world()->loader()->event_system(), tal::event("Yard_Bell"),
            [this](const tal::event_subscription&) { ++bells; }, level.avatar);
    }

    void TearDown() override { probe.reset(); }

    const boost::shared_ptr<tal::world>& world() const { return level.world; }

    // One frame as the level runs it, the camera 6 behind and 3 above the probe; what it takes.
    void frame()
    {
        level.avatar->at = probe->position();
        level.frame(probe->position() + vec3{0, 3, 6}, probe->position());
        tal::loader& loaded = *world()->loader();
        loaded.pickup_space()->update(probe->position() + vec3{0, 3, 6});
        loaded.pickup_space()->collect(probe->position(), 1.0f, 1.0f,
                                       [this](const tal::coin_info& info) { taken.push_back(info.kind); });
    }

    // Walks 0.1 a frame in a straight line to the point, or until it dies.
    void walk_to(const vec3& to)
    {
        for (;;) {
            const vec3 from = probe->position();
            const vec3 left = to - from;
            const float distance = Ostrel::Length(left);
            if (distance < 0.01f || probe->dead())
                return;
            probe->move_to(distance <= 0.1f ? to : from + left * (0.1f / distance));
            frame();
        }
    }

    demo_world::demo_level level{"demo_level_test", DEMO_DATA};
    vec3 start;
    std::unique_ptr<probe_avatar> probe;
    std::vector<std::string> messages;
    std::vector<re::name> taken;
    int bells = 0;
};

TEST_F(DemoLevel, AWalkFromTheStartMeetsEveryEntityInTurn)
{
    EXPECT_EQ(start, (vec3{0, 0.5f, 4}));
    frame();
    walk_to({0, 0.5f, -8.5f});
    EXPECT_GE(taken.size(), 6u) << "two coins and the row";
    for (const re::name& kind : taken)
        EXPECT_EQ(kind, re::name("coin"));
    EXPECT_EQ(probe->respawn_point, (vec3{0, 0.5f, -4.5f})) << "the checkpoint";
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(messages, std::vector<std::string>{"TUT_PIT"});

    const std::size_t coins = taken.size();
    walk_to({0, 0.5f, 10.5f});
    walk_to({0, -6, 13});
    EXPECT_TRUE(probe->dead()) << "in the pit beyond the open edge";
    EXPECT_EQ(probe->death_cause, 1);
    EXPECT_EQ(bells, 1);

    probe->respawn();
    EXPECT_EQ(probe->position(), (vec3{0, 0.5f, -4.5f}));
    walk_to({6, 0.5f, -4.5f});
    EXPECT_EQ(taken.size(), coins + 1);
    EXPECT_EQ(taken.back(), re::name("LevelCoin"));
    EXPECT_FALSE(probe->dead());
}

TEST_F(DemoLevel, HoldsWhatItsEntitiesPlayAndShow)
{
    const auto permanent = Ostrel::DataFile::LoadVolume("permanent.vol");
    const auto level = Ostrel::DataFile::LoadVolume("11.vol");
    while (Ostrel::DataFile::IsLoading())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::string> sounds = {"Interactive_aligator_splash.wave"};
    const auto scene = Ostrel::Scene::GetByName("demo.lvl.scene");
    for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i)
        if (std::string(scene->GetEntity(i).GetType()) == "Sound Source")
            sounds.push_back(tal::looping_wave_file_name(scene->GetEntity(i).GetString("Sound name")));
    ASSERT_EQ(sounds.size(), 2u) << "the level's ambient sound";
    std::vector<std::string> effects = {"Full_Object_Interact_Const", "Full_Water_Splash_Large"};
    for (const char* kind : {"coin", "gold coin", "platinum coin", "health", "LevelCoin", "hammer", "umbrella",
                             "anvil4d", "random_clothing"}) {
        const tal::pickup_kind_style style = tal::style_of(re::name(kind));
        sounds.push_back(style.sound);
        effects.push_back(style.effect);
    }
    for (const std::string& sound : sounds)
        EXPECT_NO_THROW(Ostrel::DataFile::Open(sound)) << sound;
    Ostrel::qpParticleSystem& particles = world()->loader()->particle_system()->library();
    for (const std::string& effect : effects)
        EXPECT_NE(particles.CreateEffect(effect.c_str()), nullptr) << effect;
    EXPECT_GE(Ostrel::Resource::GetByName("Tutorial_QMark.model")->FindAnimation("Idle"), 0);
}

}  // namespace
