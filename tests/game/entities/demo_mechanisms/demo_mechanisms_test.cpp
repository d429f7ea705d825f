// The yard of the demo's second level as the world loads it from "12.vol": something with the
// avatar's touch walks into each mechanism and the test watches it work, through the level's own
// contacts and events.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "Gx/Context/ThreadContext.h"
#include "Solid/Space3.h"
#include "Win/DataFile/DataFile.h"
#include "d3d11/recording.h"
#include "entities/air_duct/duct_end.h"
#include "entities/animated/animated.h"
#include "entities/toggle/toggle.h"
#include "player/creature/creature.h"
#include "player/pickups/pickup_space.h"
#include "support/data_folder.h"
#include "support/run_program.h"
#include "world/factory_adapters/game_makers.h"
#include "world/level_events/event_system.h"
#include "world/locality/locality_control.h"
#include "world/world/world.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// A 45-degree perspective for a 16:9 window, near 0.5 and far 1000.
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

// The player as the level's entities hold it; it stays at the start.
struct level_avatar : tal::point, tal::target, tal::mortal {
    vec3 position() const override { return {0, 0.5f, 0}; }
    bool targetable() const override { return true; }
    Ostrel::Xfm<3, float> transform() const override { return Ostrel::Xfm<3, float>().Identity(); }
    float health() const override { return 1.0f; }
};

// A sphere with the avatar's touch and walking body, moved from mechanism to mechanism.
class walker : public tal::cast_base, public tal::collider {
public:
    walker()
        : tal::collider(0),
          touch(Ostrel::Solid::Object3::CreateIn(nullptr, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.4f),
                                                 Ostrel::Xfm<3, float>().Identity())),
          walking(nullptr, nullptr, nullptr, this, 0.4f)
    {
        touched = this;
        touch->SetUserData(static_cast<tal::cast_base*>(this));
        touch->SetCategoryMask(1 | 2);
        touch->SetCollideMask(0);
        touch->SetGravityEnabled(false);
    }
    ~walker()
    {
        touch->SetSpace(nullptr);
        touch->SetUserData(nullptr);
    }

    tal::reaction reaction() const override { return tal::player_reaction(1.0f); }
    tal::creature* creature() override { return &walking; }

    Ostrel::Reference<Ostrel::Solid::Object3> touch;
    tal::creature walking;
};

class DemoMechanisms : public testing::Test {
protected:
    void SetUp() override
    {
        const testsupport::ProgramResult made =
            testsupport::RunProgram(std::string(DEMO_DATA) + " " + data.Path().string());
        ASSERT_EQ(made.status, 0) << made.output;
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        level_volume = Ostrel::DataFile::LoadVolume("12.vol");
        while (Ostrel::DataFile::IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        world = tal::make_world({}, locality, [](const char*) {},
                                {[](tal::entity_factory& factory) { tal::register_entity_factories(factory); }, {}});
        world->load_level_scene(tal::level_player_of(avatar),
                                Ostrel::Scene::GetByName("Level_HoppelHouse_02.lvl.scene"), {});
        for (const char* name : {"Yard_Door_Open", "Yard_Gate_Open", "Yard_Bridge_Turn", "Yard_Bridge_Rests", "Freeze",
                                 "Shrink machine", "Yard_Tires_Bounce"})
            tal::subscribe_level_event(
                *world->loader()->event_system(), tal::event(name),
                [this, name](const tal::event_subscription&) { ++fired[name]; }, avatar);
        frames(2);
    }

    void TearDown() override
    {
        someone.reset();
        world.reset();
        level_volume = {};
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // Frames as the level runs them, the camera over the yard looking at the point.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            world->update();
            tal::loader& level = *world->loader();
            Ostrel::View view;
            Ostrel::Xfm<3, float> camera;
            view.SetCamera(camera.LookAt({looking_at.x - 8, 7, looking_at.z - 6}, looking_at));
            view.SetProjection(perspective());
            view.Update();
            locality->update(view, level.process_space(), level.visible_space(), level.body_space(),
                             level.trigger_space());
        }
    }

    // Looks there, lets the level take it in, and puts the walker's touch there.
    void walk_to(const vec3& at)
    {
        looking_at = at;
        someone->touch->SetSpace(nullptr);
        frames(2);
        someone->touch->SetPosition(at);
        someone->touch->SetSpace(world->loader()->trigger_space());
    }
    void walk_away()
    {
        someone->touch->SetSpace(nullptr);
        frames(3);
    }

    template <class Entity>
    Entity* found(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const vec3& at, std::uint32_t categories,
                  float reach = 0.5f)
    {
        Ostrel::Reference<Ostrel::Solid::Object3> hits[8];
        const int count =
            space->QueryShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, reach), at, categories, hits, 8);
        for (int i = 0; i < count; ++i)
            if (Entity* entity = dynamic_cast<Entity*>(tal::collider_of(*hits[i])))
                return entity;
        return nullptr;
    }
    tal::toggle* toggle_at(const vec3& at) { return found<tal::toggle>(world->loader()->body_space(), at, 0x1); }
    // Collects what lies there; the coins it got.
    int collect_at(const vec3& at)
    {
        int coins = 0;
        world->loader()->pickup_space()->update(at);
        world->loader()->pickup_space()->collect(at, 1.0f, 1.0f, [&coins](const tal::coin_info&) { ++coins; });
        return coins;
    }

    testsupport::DataFolder data{"demo_mechanisms_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    Ostrel::Reference<Ostrel::DataFile::Volume> level_volume;
    boost::shared_ptr<tal::locality_control> locality = tal::make_locality_control();
    boost::shared_ptr<level_avatar> avatar = boost::make_shared<level_avatar>();
    boost::shared_ptr<tal::world> world;
    std::unique_ptr<walker> someone = std::make_unique<walker>();
    vec3 looking_at{12, 0, 2};
    std::map<std::string, int> fired;
};

TEST_F(DemoMechanisms, TheZoneOpensTheDoorAndTheLeversRaiseTheGateAndTurnTheBridge)
{
    // Walking in, it meets the zone's near face.
    walk_to({12, 0.5f, 0.1f});
    frames(40);
    EXPECT_EQ(fired["Yard_Door_Open"], 1);
    const tal::toggle* door = toggle_at({12, 3.5f, 4});
    ASSERT_NE(door, nullptr) << "the door's panel has risen with its sphere";
    EXPECT_TRUE(door->is_on());
    walk_away();

    walk_to({9, 0.7f, 8});
    frames(100);
    walk_away();
    EXPECT_EQ(fired["Yard_Gate_Open"], 1);
    const tal::toggle* gate = toggle_at({12, 3.4f, 10});
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->is_on());
    EXPECT_FALSE(gate->moving());

    walk_to({9, 0.7f, 14});
    frames(100);
    walk_away();
    EXPECT_EQ(fired["Yard_Bridge_Turn"], 1);
    EXPECT_EQ(fired["Yard_Bridge_Rests"], 1) << "it turned its quarter and rests";
}

TEST_F(DemoMechanisms, TheBeltCarriesTheBoothShrinksAndTheVentsLeadToEachOther)
{
    looking_at = {12, 0, 20};
    frames(2);
    auto crate = Ostrel::Solid::Object3::CreateIn(world->loader()->body_space(),
                                                  Ostrel::Solid::Shape::CreateSphere({0, 0.4f, 0}, 0.4f),
                                                  Ostrel::Xfm<3, float>().Identity());
    crate->SetPosition({11.5f, 0.2f, 20});
    frames(30);
    // The belt moves what it carries by its force each frame: 0.05 a frame, 3 units a second.
    EXPECT_NEAR(crate->GetPosition().x, 13.0f, 0.25f) << "carried along the belt at its speed";
    crate->SetSpace(nullptr);

    walk_to({12, 1, 24});
    frames(1);
    EXPECT_EQ(fired["Freeze"], 1);
    EXPECT_EQ(fired["Shrink machine"], 0);
    frames(100);
    EXPECT_EQ(fired["Shrink machine"], 1);
    walk_away();

    looking_at = {14, 0, 28};
    frames(2);
    const tal::duct_end* floor_vent = found<tal::duct_end>(world->loader()->trigger_space(), {9, 0.3f, 27}, 0x80);
    ASSERT_NE(floor_vent, nullptr);
    const tal::reaction trip = floor_vent->reaction();
    EXPECT_EQ(trip.second.t.x, 18.5f);
    EXPECT_EQ(trip.second.t.z, 30.0f);
    EXPECT_NE(found<tal::duct_end>(world->loader()->trigger_space(), {18.5f, 0.8f, 30}, 0x80), nullptr);
}

TEST_F(DemoMechanisms, TheCrateBreaksIntoCoinsTheGoldComesBackAndTheTiresBounce)
{
    looking_at = {12, 0, 33};
    frames(2);
    tal::animated* crate = found<tal::animated>(world->loader()->trigger_space(), {12, 0.5f, 33}, 0x40);
    ASSERT_NE(crate, nullptr);
    Ostrel::Solid::CollideInfo3 blow{};
    blow.other = someone->touch.Get();
    blow.bits = 8;
    crate->on_contact(blow);
    frames(40);
    EXPECT_EQ(found<tal::animated>(world->loader()->trigger_space(), {12, 0.5f, 33}, 0x40), nullptr);
    EXPECT_EQ(collect_at({12, 0.5f, 33.2f}), 3) << "its coins lie where it stood";

    looking_at = {16, 0, 2};
    frames(130);
    EXPECT_EQ(collect_at({16, 0.5f, 2}), 1) << "the gold coin appeared";
    frames(60);
    EXPECT_EQ(collect_at({16, 0.5f, 2}), 0);
    frames(75);
    EXPECT_EQ(collect_at({16, 0.5f, 2}), 1) << "and came back two seconds after it was taken";

    walk_to({16, 0.8f, 8});
    frames(2);
    EXPECT_GE(fired["Yard_Tires_Bounce"], 1);
    EXPECT_TRUE(someone->walking.take_jumped());
}

}  // namespace
