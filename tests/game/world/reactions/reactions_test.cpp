/*
 * Checks what a reaction carries after each way of making it, and how a physics object leads back
 * to the collider it belongs to. A reaction has a kind, compared without regard to case, and a
 * strength; strength_for gives that strength when asked for the same kind and 0 for another. A
 * collider supplies the reaction, and it is reached through a cast_base record set as the object's
 * user data.
 */
#include <gtest/gtest.h>
#include <string>

#include "Solid/Object3.h"
#include "world/entity/cast_base.h"
#include "world/level_names/reaction_kinds.h"
#include "world/reactions/collider.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;
using xfm = Ostrel::Xfm<3, float>;

xfm placed_at(float x, float y, float z)
{
    xfm made;
    made.Identity();
    made.t = {x, y, z};
    return made;
}

TEST(Reaction, ConstructorsSetKindStrengthAndTheirOwnFields)
{
    // Only the address of picker is used, as a recognisable user pointer; its value is never read.
    int picker = 0;
    void* const user = &picker;
    const vec3 zero{0, 0, 0};
    const vec3 away{0.5f, 0, -1};
    const xfm entry = placed_at(1, 2, 3);
    const xfm exit = placed_at(4, 5, 6);
    struct constructor_case {
        tal::reaction made;
        const char* kind;
        float strength;
        vec3 direction;
        void* user;
    };
    // Where no strength is passed, 1 is expected, except for grab, which has 0. Only push,
    // knockaway and the general constructor with three arguments carry a direction.
    const constructor_case cases[] = {
        {tal::nothing_reaction(), "nothing", 1.0f, zero, nullptr},
        {tal::player_reaction(1.0f), "player", 1.0f, zero, nullptr},
        {tal::player_weapon_reaction(2.0f), "player_weapon", 2.0f, zero, nullptr},
        {tal::standard_reaction(20.0f), "standard", 20.0f, zero, nullptr},
        {tal::push_reaction(3.0f, away), "push", 3.0f, away, nullptr},
        {tal::knockaway_reaction(10.0f, away), "knockaway", 10.0f, away, nullptr},
        {tal::anvil_flatten_reaction(), "anvil_flatten", 1.0f, zero, nullptr},
        {tal::death_reaction(), "death", 1.0f, zero, nullptr},
        {tal::hug_reaction(4.0f), "hug", 4.0f, zero, nullptr},
        {tal::duct_reaction(entry, exit), "duct", 1.0f, zero, nullptr},
        {tal::totem_pickup_reaction(), "totem_pickup", 1.0f, zero, nullptr},
        {tal::totem_dropoff_reaction(), "totem_dropoff", 1.0f, zero, nullptr},
        {tal::cannon_load_reaction(), "cannon_load", 1.0f, zero, nullptr},
        {tal::cannon_load_reaction(user), "cannon_load", 1.0f, zero, user},
        {tal::projectile_reaction(), "projectile", 1.0f, zero, nullptr},
        {tal::shot_cannonball_reaction(), "shot_cannonball", 1.0f, zero, nullptr},
        {tal::cauldron_reaction(), "cauldron", 1.0f, zero, nullptr},
        {tal::place_item_totem_reaction(user, 5.0f), "place_item_totem", 5.0f, zero, user},
        {tal::grab_item_totem_reaction(user), "grab_item_totem", 1.0f, zero, user},
        {tal::grab_reaction(user), "grab", 0.0f, zero, user},
        {tal::checkpoint_reaction("level_transition", entry), "checkpoint", 1.0f, zero, nullptr},
        {tal::reaction("Lava"), "Lava", 1.0f, zero, nullptr},
        {tal::reaction("flatten", 2.5f, away), "flatten", 2.5f, away, nullptr},
    };
    for (const constructor_case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.made.kind.text(), c.kind);
        // The text comparison above counts case, this one doesn't; together they show that the
        // name keeps its spelling and still compares as a name.
        EXPECT_EQ(c.made.kind, re::name(c.kind));
        EXPECT_EQ(c.made.strength, c.strength);
        EXPECT_EQ(c.made.direction, c.direction);
        EXPECT_EQ(c.made.user, c.user);
        // Only a checkpoint fills the second name, which is checked on its own below.
        if (std::string(c.kind) != "checkpoint") {
            EXPECT_TRUE(c.made.second_name.empty());
        }
    }

    // The two transforms aren't part of the table, so they are checked here, by their
    // translations. The entry and exit differ in every coordinate, so swapping them would show.
    const tal::reaction duct = tal::duct_reaction(entry, exit);
    EXPECT_EQ(duct.first.t, entry.t);
    EXPECT_EQ(duct.second.t, exit.t);
    const tal::reaction checkpoint = tal::checkpoint_reaction("level_transition", entry);
    EXPECT_EQ(checkpoint.first.t, entry.t);
    EXPECT_EQ(checkpoint.second_name.text(), "level_transition");
    // The second name compares without regard to case as well, though its text stays as it was
    // given.
    EXPECT_EQ(checkpoint.second_name, re::name("LEVEL_TRANSITION"));
}

TEST(Reaction, KindTestsCompareByHashIgnoringCase)
{
    namespace kind = tal::reaction_kind;
    int picker = 0;
    struct kind_case {
        tal::reaction made;
        re::name asked;
        float expected;
    };
    // The whole name has to match: player_weapon asked as player gives 0 although it begins the
    // same. Grab gives 0 even for its own kind, because its strength is 0, so a caller can't tell
    // this answer from a mismatch.
    const kind_case cases[] = {
        {tal::standard_reaction(2.0f), "STANDARD", 2.0f},        {tal::standard_reaction(2.0f), kind::standard, 2.0f},
        {tal::standard_reaction(2.0f), kind::push, 0.0f},        {tal::push_reaction(3.0f, {1, 0, 0}), "Push", 3.0f},
        {tal::player_weapon_reaction(2.0f), kind::player, 0.0f}, {tal::grab_reaction(&picker), kind::grab, 0.0f},
        {tal::grab_reaction(&picker), kind::standard, 0.0f},     {tal::reaction("Hit_Big"), "hit_big", 1.0f},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.made.kind.text() + " asked as " + c.asked.text());
        EXPECT_EQ(c.made.strength_for(c.asked), c.expected);
    }
}

class conveyor : public tal::collider {
public:
    conveyor() : tal::collider(7) {}
    tal::reaction reaction() const override { return tal::push_reaction(1.0f, {0, 0, 1}); }
};

TEST(Collider, ObjectsLeadBackToTheirEntitysCollider)
{
    auto plain = Ostrel::Solid::Object3::Create();
    // A new object has had no user data set, and the lookup answers null for it.
    EXPECT_EQ(tal::collider_of(*plain), nullptr) << "static world geometry";

    conveyor belt;
    EXPECT_EQ(belt.id, 7);
    EXPECT_EQ(belt.creature(), nullptr);
    bool cast_called = false;
    // Static, because the lambda below must capture nothing to be usable as a plain function
    // pointer, and such a lambda can still reach a static local.
    static bool* seen;
    seen = &cast_called;
    // The record pairs a cast function with the collider's address. It is a local that the body
    // refers to by pointer, so it must outlive the lookups.
    tal::cast_base record{[](void* object) {
                              *seen = true;
                              return object;
                          },
                          &belt};
    auto body = Ostrel::Solid::Object3::Create();
    body->SetUserData(&record);
    EXPECT_EQ(tal::collider_of(*body), &belt);
    // The collider is found from the record alone; the cast function is not run on the way.
    EXPECT_FALSE(cast_called);
    EXPECT_EQ(tal::collider_of(*body)->reaction().strength_for(tal::reaction_kind::push), 1.0f);

    // A default record names no collider, so user data being present is not enough for a result.
    tal::cast_base without_reaction;
    body->SetUserData(&without_reaction);
    EXPECT_EQ(tal::collider_of(*body), nullptr);
}

}  // namespace
