#pragma once
// The kinds of collider reactions, as data names them. They compare by the hash of the
// upper-cased text, so "Push" in data is push here.

#include "services/re/name.h"

namespace tal::reaction_kind {

extern const re::name nothing;
extern const re::name player;
extern const re::name player_weapon;
extern const re::name standard;
extern const re::name push;
extern const re::name knockaway;
extern const re::name flatten;
extern const re::name anvil_flatten;
extern const re::name death;
extern const re::name burn;
extern const re::name hug;
extern const re::name duct;
extern const re::name grab;
extern const re::name projectile;
extern const re::name shot_cannonball;
extern const re::name cauldron;
extern const re::name totem_pickup;
extern const re::name totem_dropoff;
extern const re::name cannon_load;
extern const re::name place_item_totem;
extern const re::name grab_item_totem;
extern const re::name checkpoint;

}  // namespace tal::reaction_kind
