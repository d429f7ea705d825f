/*
 * Gives the collider reaction names their single definitions, so that code refers to a reaction by
 * constant and a misspelt one fails to compile instead of never matching. An identifier can be
 * renamed freely, while its string has to stay what the data uses.
 */
#include "world/level_names/reaction_kinds.h"

namespace tal::reaction_kind {

const re::name nothing("nothing");
const re::name player("player");
const re::name player_weapon("player_weapon");
const re::name standard("standard");
const re::name push("push");
const re::name knockaway("knockaway");
const re::name flatten("flatten");
const re::name anvil_flatten("anvil_flatten");
const re::name death("death");
const re::name burn("burn");
const re::name hug("hug");
const re::name duct("duct");
const re::name grab("grab");
const re::name projectile("projectile");
const re::name shot_cannonball("shot_cannonball");
const re::name cauldron("cauldron");
const re::name totem_pickup("totem_pickup");
const re::name totem_dropoff("totem_dropoff");
const re::name cannon_load("cannon_load");
const re::name place_item_totem("place_item_totem");
const re::name grab_item_totem("grab_item_totem");
const re::name checkpoint("checkpoint");

}  // namespace tal::reaction_kind
