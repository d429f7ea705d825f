#pragma once
// The kinds of pickups, as data names them; compared without regard to letter case.

#include "services/re/name.h"

namespace tal::pickup_kind {

extern const re::name coin;
extern const re::name gold_coin;
extern const re::name platinum_coin;
extern const re::name health;
extern const re::name level_coin;
extern const re::name hammer;
extern const re::name umbrella;
extern const re::name anvil4d;
extern const re::name random_clothing;

}  // namespace tal::pickup_kind
