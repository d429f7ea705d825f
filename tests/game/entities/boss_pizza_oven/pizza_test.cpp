// The oven's pizzas: the sixteen directions it throws in, one barrage sound however many it
// throws in a step, the ring of 80 that drops the oldest without a trace, and the hit effect of a
// pizza that strikes something.

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>
#include <cmath>

#include "pizza_oven_world.h"
#include "world/level_particles/one_shot_effect.h"

namespace {

using boss_test::vec3;

TEST(PizzaDirections, SixteenHorizontalDirectionsOfLengthFiveAndAHalf)
{
    // 5.5 (cos a, 0, -sin a) for a = 0.20594868 - 0.12391827 i: from just past +x to just past +z.
    const vec3 expected[] = {
        {5.3838f, 0, -1.1247f}, {5.4815f, 0, -0.4507f}, {5.4952f, 0, 0.2303f}, {5.4246f, 0, 0.9078f},
        {5.2708f, 0, 1.5713f},  {5.0361f, 0, 2.2107f},  {4.7243f, 0, 2.8162f}, {4.3400f, 0, 3.3786f},
        {3.8891f, 0, 3.8891f},  {3.3786f, 0, 4.3400f},  {2.8162f, 0, 4.7243f}, {2.2107f, 0, 5.0361f},
        {1.5713f, 0, 5.2708f},  {0.9078f, 0, 5.4246f},  {0.2303f, 0, 5.4952f}, {-0.4507f, 0, 5.4815f},
    };
    const auto directions = tal::pizza_directions();
    for (int i = 0; i < tal::pizza_direction_count; ++i) {
        SCOPED_TRACE(i);
        const vec3& d = directions[i];
        EXPECT_NEAR(d.x, expected[i].x, 2e-4f);
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_NEAR(d.z, expected[i].z, 2e-4f);
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 5.5f, 1e-4f);
    }
}

// Hands what the oven spawns on to the level's owner, keeping where each hit effect starts: out of
// a fight the oven spawns nothing else.
class counting_owner : public tal::owner {
public:
    explicit counting_owner(tal::owner& level) : m_level(level) {}

    boost::shared_ptr<const tal::mortal> take(const tal::mortal* entity) override { return m_level.take(entity); }
    boost::shared_ptr<const tal::mortal> take_dropping_coins(const tal::mortal* entity,
                                                             const Ostrel::Matrix<1, 3, float>& position) override
    {
        return m_level.take_dropping_coins(entity, position);
    }
    void add(const boost::shared_ptr<tal::mortal>& entity) override
    {
        effects.push_back(boost::static_pointer_cast<tal::one_shot_effect>(entity)->effect().transform().t);
        m_level.add(entity);
    }
    void remove(const boost::shared_ptr<tal::mortal>& entity) override { m_level.remove(entity); }

    std::vector<vec3> effects;

private:
    tal::owner& m_level;
};

class OvenPizzas : public testing::Test, protected pizza_oven_test::oven_world {
protected:
    OvenPizzas() : spawned(world.level.owner)
    {
        // The oven is in the level from the end of the first frame.
        world.frame();
        oven->keeper = &spawned;
    }

    counting_owner spawned;
};

TEST_F(OvenPizzas, AWallOfFifteenPizzasPlaysOneBarrageSound)
{
    for (int direction = 0; direction < tal::pizza_direction_count; ++direction)
        if (direction != 8)
            oven->throw_pizza(direction);
    EXPECT_EQ(oven->ring_index(), 15);
    EXPECT_TRUE(sounds.empty());
    world.frame();
    EXPECT_EQ(sounds, std::vector<std::string>{"boss_pizza_oven_pizza_barrage.wave"});
    world.frame();
    EXPECT_EQ(sounds.size(), 1u);
    for (int slot = 0; slot < 15; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(oven->ring_slot(slot));
        EXPECT_NE(oven->ring_slot(slot)->flying_body()->GetPosition().x, oven->pizza_point().x);
    }
}

// The pizza thrown 80 throws before loses its slot: it is gone without a hit effect.
TEST_F(OvenPizzas, AReusedRingSlotDropsItsPizzaWithoutAnEffect)
{
    for (int i = 0; i < tal::boss_pizza_oven::ring_size; ++i)
        oven->throw_pizza(i % tal::pizza_direction_count);
    const boost::weak_ptr<tal::pizza> oldest = oven->ring_slot(0);
    ASSERT_FALSE(oldest.expired());
    EXPECT_EQ(oven->ring_index(), 0);
    oven->throw_pizza(3);
    EXPECT_TRUE(oldest.expired());
    EXPECT_EQ(oven->ring_index(), 1);
    world.frames(2);
    EXPECT_TRUE(spawned.effects.empty());
    ASSERT_TRUE(oven->ring_slot(0));
}

// A pizza flying along +x from the pizza point meets a body of category 1 (as the avatar's
// reaction sphere is) 2 units on: in the next oven step its slot empties and its hit effect
// starts where it flew.
TEST_F(OvenPizzas, APizzaThatStrikesPlaysItsHitEffectAndLeavesTheRing)
{
    const vec3 start = oven->pizza_point();
    const vec3 direction = tal::pizza_directions()[2];
    const vec3 target = start + direction * (2.0f / 5.5f);
    Ostrel::Reference<Ostrel::Solid::Object3> struck = Ostrel::Solid::Object3::CreateIn(
        world.level.triggers, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.3f), boss_test::at(target));
    struck->SetCategoryMask(0x1);
    struck->SetCollideMask(0);
    struck->SetMass(0.0f);
    oven->throw_pizza(2);
    const boost::weak_ptr<tal::pizza> thrown = oven->ring_slot(0);
    int frames = 0;
    while (!thrown.expired() && frames < 60) {
        world.frame();
        ++frames;
    }
    struck->SetSpace(nullptr);
    // 2 - 0.3 - 0.375 units at 5.5 a second: the contact in the 15th step, the drop in the 16th.
    EXPECT_EQ(frames, 16);
    ASSERT_EQ(spawned.effects.size(), 1u);
    const vec3 splash = spawned.effects[0];
    EXPECT_NEAR(splash.x, start.x + direction.x * 15 / 60, 1e-3f);
    EXPECT_NEAR(splash.y, start.y, 1e-3f);
    EXPECT_NEAR(splash.z, start.z + direction.z * 15 / 60, 1e-3f);
    EXPECT_FALSE(oven->ring_slot(0));
}

}  // namespace
