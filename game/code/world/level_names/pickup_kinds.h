#pragma once
// The kinds of pickups, as data names them; compared without regard to letter case.

#include "services/re/name.h"

namespace tal::pickup_kind {

extern const re::name coin;
extern const re::name gold_coin;
extern const re::name platinum_coin;
extern const re::name health;

}  // namespace tal::pickup_kind
