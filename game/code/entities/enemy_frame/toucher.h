#pragma once
// What touched an enemy, read from a contact: the other object's entity, when it is a game entity
// with a collider, and the reaction it shows. Level geometry has no entity and is never asked.

#include "Solid/Space3.h"
#include "world/reactions/collider.h"

namespace tal {

// Null when the other object is not a game entity's.
collider* toucher_of(const Ostrel::Solid::CollideInfo3& contact);

// The toucher's reaction strength for the kind; 0 when it has another kind or there is no toucher.
float toucher_strength(const Ostrel::Solid::CollideInfo3& contact, const re::name& kind);

}  // namespace tal
