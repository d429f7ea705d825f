// The demo's second level as the world loads it from "12.vol", seen by a camera down the hallway:
// its cannon balls, cauldron and crystals lie where they are drawn and answer with their types;
// the empty cannon waits for a ball; the loaded one fires down the hallway when struck; and a
// thrown cauldron bursts where it lands. Seen over the annex: each of its enemies is made from its
// node and lives on, the chomper turns back at the slope, and "kill_all_enemies" ends those that
// answer to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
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
#include "entities/cannon_rider/cannon_rider.h"
#include "entities/carryable/item_pickup.h"
#include "entities/cheese_chomper/cheese_chomper.h"
#include "entities/ghost/ghost.h"
#include "entities/gorvane_head/gorvane_head.h"
#include "entities/homing/homing.h"
#include "entities/juicer/juicer.h"
#include "entities/pirate_cannon/cannon_ball.h"
#include "entities/pirate_cannon/pirate_cannon.h"
#include "entities/toaster/toaster.h"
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

// The game's entity classes, noting what each makes by its class name without keeping it alive.
struct recording_factory {
    void register_type(const char* class_name, const tal::entity_create_function& create)
    {
        factory.register_type(class_name, [made = made, name = std::string(class_name),
                                           create](const Ostrel::EntityData& node, tal::entity_factory_data& services) {
            tal::entity_pointer entity = create(node, services);
            made->emplace(name, entity);
            return entity;
        });
    }

    tal::entity_factory& factory;
    std::multimap<std::string, boost::weak_ptr<const void>>* made;
};

// What the annex's enemies are made as, seen as what their owner keeps.
template <class Enemy>
const tal::mortal* as_mortal(const boost::shared_ptr<const void>& entity)
{
    return static_cast<const Enemy*>(entity.get());
}

const struct {
    const char* node_class;
    const tal::mortal* (*mortal)(const boost::shared_ptr<const void>&);
    bool ends_with_all_enemies;
} kAnnexEnemies[] = {
    {"Cheese Chomper", as_mortal<tal::cheese_chomper>, false},
    {"Red Juicer", as_mortal<tal::juicer>, false},
    {"Purple Juicer", as_mortal<tal::juicer>, false},
    {"Skull", as_mortal<tal::juicer>, false},
    {"Ghost", as_mortal<tal::ghost>, true},
    {"Gorvane Head", as_mortal<tal::gorvane_head>, true},
    {"Vacuum", as_mortal<tal::homing>, false},
    {"Toaster", as_mortal<tal::toaster>, false},
    {"Cannon Rider", as_mortal<tal::cannon_rider>, true},
};

class DemoLevelTwo : public testing::Test {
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
                                {[this](tal::entity_factory& factory) {
                                     recording_factory recording{factory, &made_by_class};
                                     tal::register_entity_factories(recording);
                                 },
                                 {}});
        world->load_level_scene(tal::level_player_of(avatar),
                                Ostrel::Scene::GetByName("Level_HoppelHouse_02.lvl.scene"), {});
        frames(20);
    }

    void TearDown() override
    {
        world.reset();
        level_volume = {};
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // Frames as the level runs them, the camera above the start looking down the hallway unless a
    // test moves it.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            world->update();
            tal::loader& level = *world->loader();
            Ostrel::View view;
            Ostrel::Xfm<3, float> camera;
            view.SetCamera(camera.LookAt(eye, looked_at));
            view.SetProjection(perspective());
            view.Update();
            locality->update(view, level.process_space(), level.visible_space(), level.body_space(),
                             level.trigger_space());
        }
    }

    // The collider of the first object of the categories within the reach of the point.
    template <class Entity>
    Entity* found(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const vec3& at, std::uint32_t categories,
                  float reach = 0.3f)
    {
        Ostrel::Reference<Ostrel::Solid::Object3> hits[4];
        const int count =
            space->QueryShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, reach), at, categories, hits, 4);
        for (int i = 0; i < count; ++i)
            if (Entity* entity = dynamic_cast<Entity*>(tal::collider_of(*hits[i])))
                return entity;
        return nullptr;
    }
    tal::item_pickup* item_at(const vec3& at)
    {
        return found<tal::item_pickup>(world->loader()->trigger_space(), at, 0x8);
    }
    // The one entity the level made of that class, while it lives.
    boost::shared_ptr<const void> made_of(const char* node_class)
    {
        EXPECT_EQ(made_by_class.count(node_class), 1u) << node_class;
        const auto found = made_by_class.find(node_class);
        return found == made_by_class.end() ? nullptr : found->second.lock();
    }
    void look_over_the_annex()
    {
        eye = {-13, 6, -12};
        looked_at = {-13, 0, 14};
    }

    tal::pirate_cannon* cannon_at(const vec3& at)
    {
        return found<tal::pirate_cannon>(world->loader()->trigger_space(), at, 0x40 | 0x800, 2.0f);
    }

    testsupport::DataFolder data{"demo_level_two_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    Ostrel::Reference<Ostrel::DataFile::Volume> level_volume;
    boost::shared_ptr<tal::locality_control> locality = tal::make_locality_control();
    boost::shared_ptr<level_avatar> avatar = boost::make_shared<level_avatar>();
    boost::shared_ptr<tal::world> world;
    std::multimap<std::string, boost::weak_ptr<const void>> made_by_class;
    vec3 eye{0, 6, -6}, looked_at{0, 0, 14};
};

TEST_F(DemoLevelTwo, ItsItemsLieDrawnWhereTheyAreAndAnswerWithTheirTypes)
{
    const struct {
        vec3 at;
        const char* type;
    } rows[] = {{{2, 0.5f, 3}, "pickup_cannonball"},
                {{-2, 0.5f, 5}, "pickup_cannonball"},
                {{-2, 0.5f, 9}, "pickup_cauldron"},
                {{2.5f, 0.9f, 17}, "pickup_crystal_red"},
                {{-2, 0.5f, 26}, "pickup_crystal_blue"}};
    for (const auto& row : rows) {
        const tal::item_pickup* item = item_at(row.at);
        ASSERT_NE(item, nullptr) << row.type;
        EXPECT_EQ(item->reaction().kind, re::name(row.type));
        EXPECT_NE(item->graph().model.Space(), nullptr) << row.type << " is drawn";
        EXPECT_NEAR(item->body()->GetPosition().y, row.at.y, 0.05f) << row.type << " rests where it lies";
    }
}

TEST_F(DemoLevelTwo, TheLoadedCannonFiresDownTheHallwayTheEmptyOneWaits)
{
    tal::pirate_cannon* empty = cannon_at({2.8f, 0.6f, 8});
    tal::pirate_cannon* loaded = cannon_at({-2.8f, 0.6f, 24});
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(empty->reaction().kind, re::name("cannon_load"));
    EXPECT_EQ(loaded->reaction().kind, re::name("nothing"));

    // The empty cannon's reaction sphere stands in for whatever strikes it.
    Ostrel::Reference<Ostrel::Solid::Object3> striker[1];
    ASSERT_EQ(world->loader()->trigger_space()->QueryShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 2.0f),
                                                           {2.8f, 0.6f, 8}, 0x40, striker, 1),
              1);
    Ostrel::Solid::CollideInfo3 strike{};
    strike.other = striker[0].Get();
    strike.bits = 0x4;
    loaded->on_contact(strike);
    frames(2);
    EXPECT_FALSE(loaded->loaded());
    const tal::cannon_ball* ball =
        found<tal::cannon_ball>(world->loader()->trigger_space(), {-2.8f, 0.6f, 26}, 0x200, 1.0f);
    ASSERT_NE(ball, nullptr) << "fired from its muzzle";
    EXPECT_GT(ball->body()->GetVelocity().z, 14.0f) << "down the hallway";
    EXPECT_NE(ball->visible().Space(), nullptr);
}

TEST_F(DemoLevelTwo, AThrownCauldronBurstsWhereItLands)
{
    tal::item_pickup* cauldron = item_at({-2, 0.5f, 9});
    ASSERT_NE(cauldron, nullptr);
    cauldron->arm_burst();
    Ostrel::Xfm<3, float> hand = Ostrel::Xfm<3, float>().Identity();
    hand.t = {-2, 1.5f, 7};
    cauldron->throw_from(hand, {0, 6, 4});
    vec3 last = hand.t;
    std::size_t living = world->loader()->living_count();
    int flown = 0;
    while (found<tal::item_pickup>(world->loader()->trigger_space(), last, 0x8, 1.0f) == cauldron && flown < 90) {
        last = cauldron->body()->GetPosition();
        living = world->loader()->living_count();
        frames(1);
        ++flown;
    }
    EXPECT_LT(flown, 90) << "it ended";
    EXPECT_GT(flown, 20) << "where it landed";
    EXPECT_LT(last.y, 1.0f);
    // It leaves its owner in the step it lands and is gone the frame after, its glow with it; the
    // burst is left in its place.
    EXPECT_EQ(world->loader()->living_count(), living - 1);
}

TEST_F(DemoLevelTwo, EachEnemyOfTheAnnexIsMadeAndLivesOn)
{
    look_over_the_annex();
    frames(120);
    for (const auto& enemy : kAnnexEnemies) {
        const boost::shared_ptr<const void> entity = made_of(enemy.node_class);
        ASSERT_TRUE(entity) << enemy.node_class;
        EXPECT_TRUE(world->loader()->keeps(enemy.mortal(entity))) << enemy.node_class;
    }
    const boost::shared_ptr<const void> juicer_entity = made_of("Red Juicer");
    const auto* juicer = static_cast<const tal::juicer*>(juicer_entity.get());
    ASSERT_TRUE(juicer);
    EXPECT_LT(juicer->position().x, -6.5f) << "it walks its route";
}

TEST_F(DemoLevelTwo, TheChomperTurnsBackAtTheAnnexSlope)
{
    look_over_the_annex();
    const boost::shared_ptr<const void> chomper_entity = made_of("Cheese Chomper");
    const auto* chomper = static_cast<const tal::cheese_chomper*>(chomper_entity.get());
    ASSERT_TRUE(chomper);
    // On the floor in the level's spaces, still on its way toward the slope.
    frames(5);
    const float ground = chomper->body().position().y;
    float lowest_x = 0;
    for (int frame = 0; frame < 60 && chomper->velocity().x < 0; ++frame) {
        frames(1);
        lowest_x = std::min(lowest_x, chomper->body().position().x);
    }
    EXPECT_NEAR(chomper->velocity().x, tal::cheese_chomper::speed, 1e-3f) << "it turned back";
    EXPECT_GT(lowest_x, -16.0f) << "at the foot of the slope";
    EXPECT_NEAR(chomper->body().position().y, ground, 0.05f) << "it never climbed";
}

TEST_F(DemoLevelTwo, KillAllEnemiesEndsTheGhostTheHeadAndTheRiderOnly)
{
    look_over_the_annex();
    frames(30);
    tal::fire_level_event(*world->loader()->event_system(), tal::event("kill_all_enemies"));
    frames(2);
    for (const auto& enemy : kAnnexEnemies)
        EXPECT_EQ(world->loader()->keeps(enemy.mortal(made_of(enemy.node_class))), !enemy.ends_with_all_enemies)
            << enemy.node_class;
}

}  // namespace
