// The demo level as the world loads it, walked by a probe avatar along the path its layout
// describes: north over the coins and through the checkpoint, the trigger zone and onto the
// tutorial point; back south off the yard's open edge into the pit; then from the checkpoint it
// respawns at east to the coin that ends the level; and the sounds, effects and model its entities
// name are in the data the level loads.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Gfx/Resource/Resource.h"
#include "Gfx/Scene/Scene.h"
#include "Gx/Context/ThreadContext.h"
#include "Win/DataFile/DataFile.h"
#include "d3d11/recording.h"
#include "entities/coins/pickup_kinds.h"
#include "entities/sound_source/sound_source.h"
#include "game/entities/probe/probe_avatar.h"
#include "player/pickups/pickup_space.h"
#include "support/data_folder.h"
#include "support/run_program.h"
#include "world/factory_adapters/game_makers.h"
#include "world/level_events/event_system.h"
#include "world/locality/locality_control.h"
#include "world/world/world.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// A 45-degree perspective for a 16:9 window, near 0.5 and far 1000 (clip z from 0 to -w).
Ostrel::Matrix<4, 4, float> perspective()
{
    constexpr float near_plane = 0.5f, far_plane = 1000.0f;
    const float c = 1.0f / std::tan(3.14159265f / 8.0f);
    Ostrel::Matrix<4, 4, float> m = {};
    m.m[0][0] = c * 9.0f / 16.0f;
    m.m[1][1] = c;
    m.m[2][2] = far_plane / (far_plane - near_plane);
    m.m[2][3] = -1.0f;
    m.m[3][2] = near_plane * far_plane / (far_plane - near_plane);
    return m;
}

// What the level's entities hold of the player; the probe stands in for its body.
struct level_avatar : tal::point, tal::target, tal::mortal {
    vec3 at{};

    vec3 position() const override { return at; }
    bool targetable() const override { return true; }
    Ostrel::Xfm<3, float> transform() const override
    {
        Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
        placement.t = at;
        return placement;
    }
    float health() const override { return 1.0f; }
};

class DemoLevel : public testing::Test {
protected:
    void SetUp() override
    {
        const testsupport::ProgramResult made =
            testsupport::RunProgram(std::string(DEMO_DATA) + " " + data.Path().string());
        ASSERT_EQ(made.status, 0) << made.output;
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        world = tal::make_world({}, locality, [this](const char* key) { messages.push_back(key); },
                                {[](tal::entity_factory& factory) { tal::register_entity_factories(factory); }, {}});
        const auto scene = Ostrel::Scene::GetByName("demo.lvl.scene");
        start = world->load_level_scene(tal::level_player_of(avatar), scene, {});
        probe = std::make_unique<probe_avatar>(world->loader()->trigger_space(), start);
        tal::subscribe_level_event(
            *world->loader()->event_system(), tal::event("Yard_Bell"),
            [this](const tal::event_subscription&) { ++bells; }, avatar);
    }

    void TearDown() override
    {
        probe.reset();
        world.reset();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // One frame as the level runs it, the camera 6 behind and 3 above the probe; what it takes.
    void frame()
    {
        avatar->at = probe->position();
        world->update();
        tal::loader& level = *world->loader();
        Ostrel::View view;
        Ostrel::Xfm<3, float> camera;
        view.SetCamera(camera.LookAt(probe->position() + vec3{0, 3, 6}, probe->position()));
        view.SetProjection(perspective());
        view.Update();
        locality->update(view, level.process_space(), level.visible_space(), level.body_space(), level.trigger_space());
        level.pickup_space()->update(view.GetCamera().t);
        level.pickup_space()->collect(probe->position(), 1.0f, 1.0f,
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

    testsupport::DataFolder data{"demo_level_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    boost::shared_ptr<tal::locality_control> locality = tal::make_locality_control();
    boost::shared_ptr<level_avatar> avatar = boost::make_shared<level_avatar>();
    boost::shared_ptr<tal::world> world;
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
    Ostrel::qpParticleSystem& particles = world->loader()->particle_system()->library();
    for (const std::string& effect : effects)
        EXPECT_NE(particles.CreateEffect(effect.c_str()), nullptr) << effect;
    EXPECT_GE(Ostrel::Resource::GetByName("Tutorial_QMark.model")->FindAnimation("Idle"), 0);
}

}  // namespace
