/*
 * Gives each pickup name declared in the header its single definition; changing a string here
 * changes which text from data matches it.
 */
#include "world/level_names/pickup_kinds.h"

namespace tal::pickup_kind {

const re::name coin("coin");
const re::name gold_coin("gold coin");
const re::name platinum_coin("platinum coin");
const re::name health("health");
const re::name level_coin("LevelCoin");
const re::name hammer("hammer");
const re::name umbrella("umbrella");
const re::name anvil4d("anvil4d");
const re::name random_clothing("random_clothing");

}  // namespace tal::pickup_kind
