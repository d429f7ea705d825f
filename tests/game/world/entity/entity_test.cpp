/*
 * Checks who keeps an entity alive and how it ends. Adding an entity to an owner sets its keeper,
 * spawning passes that keeper on, and dying or being removed goes back through it. A dead entity
 * is no longer kept but stays in memory until the owner starts its next frame, so it can finish
 * the update in which it died. Without a keeper the same calls find nothing to do. The last test
 * covers the limits that the constructors fill in.
 */
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include "game/world/support/level_owner.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// A level entity that may ask for its death in the middle of its update and goes on using itself.
class crate : public tal::local, public tal::mortal {
public:
    crate() : tal::local(vec3{1, 2, 3}) {}
    std::string type_name() const override { return "crate"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                        Ostrel::Reference<Ostrel::Solid::Space3>&, Ostrel::Reference<Ostrel::Solid::Space3>&) override
    {
    }
    void leave_locality() override {}

    // Increments a member after dying, which would touch freed memory if die released the last
    // pointer at once.
    void update()
    {
        taken = die();
        ++updates_after_death;  // runs on a valid object
    }

    // After a successful die the crate holds a pointer to itself here, and it cannot be freed
    // until that is reset.
    boost::shared_ptr<const tal::mortal> taken;
    int updates_after_death = 0;
};

TEST(Entity, DyingInsideItsOwnUpdateLastsUntilTheNextFrame)
{
    level_owner owner;
    auto entity = boost::make_shared<crate>();
    owner.add(entity);
    EXPECT_EQ(entity->keeper, &owner);
    boost::weak_ptr<crate> watch = entity;
    crate* raw = entity.get();
    // From here the owner holds the one strong pointer; watch and raw do not keep the crate alive.
    entity.reset();

    raw->update();
    EXPECT_EQ(raw->taken.get(), static_cast<tal::mortal*>(raw));
    // Breaks the crate's hold on itself, so that what keeps it alive below is the owner alone.
    raw->taken.reset();
    EXPECT_EQ(raw->updates_after_death, 1);
    EXPECT_FALSE(owner.keeps(raw));
    EXPECT_FALSE(watch.expired());
    EXPECT_FALSE(raw->die()) << "a second take in the same frame finds nothing";

    owner.start_frame();
    EXPECT_TRUE(watch.expired());
}

TEST(Entity, SpawnedEntitiesShareTheOwnerAndDieThroughIt)
{
    level_owner owner;
    auto parent = boost::make_shared<crate>();
    owner.add(parent);
    auto child = boost::make_shared<crate>();
    parent->spawn(child);
    EXPECT_EQ(child->keeper, &owner);
    EXPECT_TRUE(owner.keeps(child.get()));

    // The first call takes the child from its owner and records loot at the given place; the
    // second finds it gone, so one position remains.
    EXPECT_TRUE(child->die_dropping_coins(vec3{4, 5, 6}));
    EXPECT_FALSE(child->die_dropping_coins(vec3{7, 8, 9})) << "no loot for an entity not kept";
    ASSERT_EQ(owner.loot_positions.size(), 1u);
    EXPECT_EQ(owner.loot_positions[0], (vec3{4, 5, 6}));

    // The local pointer still holds the parent, so it can be asked about afterwards.
    tal::mortal::remove(parent);
    EXPECT_FALSE(owner.keeps(parent.get()));
    EXPECT_EQ(owner.living_count(), 0u);
}

TEST(Entity, AnEntityWithoutOwnerEndsAsNotKept)
{
    auto loose = boost::make_shared<crate>();
    EXPECT_FALSE(loose->die());
    EXPECT_FALSE(loose->die_dropping_coins(vec3{1, 2, 3}));
    tal::mortal::remove(loose);
    // A count of 1 shows that none of the calls left a copy of the pointer behind.
    EXPECT_EQ(loose.use_count(), 1);

    auto spawned = boost::make_shared<crate>();
    loose->spawn(spawned);
    EXPECT_EQ(spawned->keeper, nullptr) << "nothing keeps what an entity without owner spawns";
    EXPECT_EQ(spawned.use_count(), 1);
}

TEST(Entity, LocalityDefaultsFollowTheConstructorUsed)
{
    struct fixed : tal::local {
        using tal::local::local;
        std::string type_name() const override { return "fixed"; }
        void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                            Ostrel::Reference<Ostrel::Solid::Space3>&,
                            Ostrel::Reference<Ostrel::Solid::Space3>&) override
        {
        }
        void leave_locality() override {}
    };
    const vec3 at{1, 2, 3};
    struct limits_case {
        fixed made;
        float view_radius;
        float height_limit;
    };
    // Left-out arguments fall back to a view radius of 15 and a height limit of 19, each on its
    // own: giving 50 for the radius leaves the limit at 19.
    const limits_case cases[] = {
        {fixed(at), 15.0f, 19.0f},
        {fixed(at, 50.0f), 50.0f, 19.0f},
        {fixed(at, 1.0f, 4.0f), 1.0f, 4.0f},
    };
    for (const limits_case& c : cases) {
        EXPECT_EQ(c.made.position, at);
        EXPECT_EQ(c.made.view_radius, c.view_radius);
        EXPECT_EQ(c.made.height_limit, c.height_limit);
    }
}

}  // namespace
