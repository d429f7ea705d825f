#include "world/level_names/pickup_kinds.h"

namespace tal::pickup_kind {

const re::name coin("coin");
const re::name gold_coin("gold coin");
const re::name platinum_coin("platinum coin");
const re::name health("health");

}  // namespace tal::pickup_kind
