/*
 * Builds the answers entities give when touched, one kind to a function. Each result starts from
 * the field defaults, and the function fills in just what its kind carries: a strength, a
 * direction, a user pointer, transforms or a name. Receivers go by the kind first, since it
 * decides which fields mean something.
 */
#include "world/reactions/reaction.h"

#include "world/level_names/reaction_kinds.h"

namespace tal {

namespace kind = reaction_kind;

namespace {

// The pointer travels as void*, so a receiver must cast it back to the same pointer type that was
// passed in for that kind.
reaction with_user(const re::name& of_kind, float strength, void* user)
{
    reaction made(of_kind);
    made.strength = strength;
    made.user = user;
    return made;
}

}  // namespace

reaction nothing_reaction()
{
    // Strength keeps its default of 1.0 here, as in the other functions that pass only a kind.
    return reaction(kind::nothing);
}

reaction player_reaction(float strength)
{
    return reaction(kind::player, strength, {0, 0, 0});
}

reaction player_weapon_reaction(float strength)
{
    return reaction(kind::player_weapon, strength, {0, 0, 0});
}

reaction standard_reaction(float strength)
{
    return reaction(kind::standard, strength, {0, 0, 0});
}

reaction push_reaction(float strength, const Ostrel::Matrix<1, 3, float>& direction)
{
    return reaction(kind::push, strength, direction);
}

reaction knockaway_reaction(float strength, const Ostrel::Matrix<1, 3, float>& direction)
{
    return reaction(kind::knockaway, strength, direction);
}

reaction anvil_flatten_reaction()
{
    return reaction(kind::anvil_flatten);
}

reaction death_reaction()
{
    return reaction(kind::death);
}

reaction hug_reaction(float strength)
{
    return reaction(kind::hug, strength, {0, 0, 0});
}

reaction duct_reaction(const Ostrel::Xfm<3, float>& entry, const Ostrel::Xfm<3, float>& exit)
{
    reaction made(kind::duct);
    made.first = entry;
    made.second = exit;
    return made;
}

reaction totem_pickup_reaction()
{
    return reaction(kind::totem_pickup);
}

reaction totem_dropoff_reaction()
{
    return reaction(kind::totem_dropoff);
}

reaction cannon_load_reaction()
{
    return reaction(kind::cannon_load);
}

reaction cannon_load_reaction(void* user)
{
    // Same kind as the overload without a user, where the pointer stays null, so receivers have to
    // test it before use.
    return with_user(kind::cannon_load, 1.0f, user);
}

reaction projectile_reaction()
{
    return reaction(kind::projectile);
}

reaction shot_cannonball_reaction()
{
    return reaction(kind::shot_cannonball);
}

reaction cauldron_reaction()
{
    return reaction(kind::cauldron);
}

reaction place_item_totem_reaction(void* user, float strength)
{
    return with_user(kind::place_item_totem, strength, user);
}

reaction grab_item_totem_reaction(void* user)
{
    return with_user(kind::grab_item_totem, 1.0f, user);
}

reaction grab_reaction(void* user)
{
    // With strength 0.0, strength_for returns 0.0 for a match and a mismatch alike, so this kind
    // has to be recognised by comparing the kind itself.
    return with_user(kind::grab, 0.0f, user);
}

reaction checkpoint_reaction(const re::name& checkpoint, const Ostrel::Xfm<3, float>& respawn)
{
    reaction made(kind::checkpoint);
    made.first = respawn;
    made.second_name = checkpoint;
    return made;
}

}  // namespace tal
