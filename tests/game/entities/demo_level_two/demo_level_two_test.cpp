// The demo's second level as the world loads it from "12.vol", seen by a camera down the hallway:
// its cannon balls, cauldron and crystals lie where they are drawn and answer with their types;
// the empty cannon waits for a ball; the loaded one fires down the hallway when struck; and a
// thrown cauldron bursts where it lands. Seen over the annex: each of its enemies is made from its
// node and lives on, the chomper turns back at the slope, and "kill_all_enemies" ends those that
// answer to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/weak_ptr.hpp>
#include <map>
#include <memory>
#include <string>

#include "Solid/Space3.h"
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
#include "game/entities/demo_world/demo_world.h"
#include "player/pickups/pickup_space.h"
#include "world/factory_adapters/game_makers.h"
#include "world/level_events/event_system.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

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
        ASSERT_TRUE(level.written) << level.kit_output;
        level.avatar->at = {0, 0.5f, 0};
        level.load("12.vol", "Level_HoppelHouse_02.lvl.scene",
                   {[this](tal::entity_factory& factory) {
                        recording_factory recording{factory, &made_by_class};
                        tal::register_entity_factories(recording);
                    },
                    {}});
        frames(20);
    }

    const boost::shared_ptr<tal::world>& world() const { return level.world; }

    // Frames as the level runs them, the camera above the start looking down the hallway unless a
    // test moves it.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            level.frame(eye, looked_at);
    }

    template <class Entity>
    Entity* found(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const vec3& at, std::uint32_t categories,
                  float reach = 0.3f)
    {
        return level.found<Entity>(space, at, categories, reach);
    }
    tal::item_pickup* item_at(const vec3& at)
    {
        return found<tal::item_pickup>(world()->loader()->trigger_space(), at, 0x8);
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
        return found<tal::pirate_cannon>(world()->loader()->trigger_space(), at, 0x40 | 0x800, 2.0f);
    }

    std::multimap<std::string, boost::weak_ptr<const void>> made_by_class;
    demo_world::demo_level level{"demo_level_two_test", DEMO_DATA};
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
    ASSERT_EQ(world()->loader()->trigger_space()->QueryShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 2.0f),
                                                             {2.8f, 0.6f, 8}, 0x40, striker, 1),
              1);
    Ostrel::Solid::CollideInfo3 strike{};
    strike.other = striker[0].Get();
    strike.bits = 0x4;
    loaded->on_contact(strike);
    frames(2);
    EXPECT_FALSE(loaded->loaded());
    const tal::cannon_ball* ball =
        found<tal::cannon_ball>(world()->loader()->trigger_space(), {-2.8f, 0.6f, 26}, 0x200, 1.0f);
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
    std::size_t living = world()->loader()->living_count();
    int flown = 0;
    while (found<tal::item_pickup>(world()->loader()->trigger_space(), last, 0x8, 1.0f) == cauldron && flown < 90) {
        last = cauldron->body()->GetPosition();
        living = world()->loader()->living_count();
        frames(1);
        ++flown;
    }
    EXPECT_LT(flown, 90) << "it ended";
    EXPECT_GT(flown, 20) << "where it landed";
    EXPECT_LT(last.y, 1.0f);
    // It leaves its owner in the step it lands and is gone the frame after, its glow with it; the
    // burst is left in its place.
    EXPECT_EQ(world()->loader()->living_count(), living - 1);
}

TEST_F(DemoLevelTwo, EachEnemyOfTheAnnexIsMadeAndLivesOn)
{
    look_over_the_annex();
    frames(120);
    for (const auto& enemy : kAnnexEnemies) {
        const boost::shared_ptr<const void> entity = made_of(enemy.node_class);
        ASSERT_TRUE(entity) << enemy.node_class;
        EXPECT_TRUE(world()->loader()->keeps(enemy.mortal(entity))) << enemy.node_class;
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
    tal::fire_level_event(*world()->loader()->event_system(), tal::event("kill_all_enemies"));
    frames(2);
    for (const auto& enemy : kAnnexEnemies)
        EXPECT_EQ(world()->loader()->keeps(enemy.mortal(made_of(enemy.node_class))), !enemy.ends_with_all_enemies)
            << enemy.node_class;
}

}  // namespace
