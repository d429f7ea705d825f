#pragma once
// What touching an entity means, as the touched side answers it: a kind, which receivers test
// by name, and the few parameters that kind needs. Fields a kind does not name are zero.

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"
#include "services/re/name.h"

namespace tal {

struct reaction {
    reaction() = default;
    explicit reaction(const re::name& kind) : kind(kind) {}
    reaction(const re::name& kind, float strength, const Ostrel::Matrix<1, 3, float>& direction)
        : kind(kind),
          strength(strength),
          direction(direction)
    {
    }

    // The strength when this reaction is of that kind (by hash, so letter case does not count),
    // else 0.0.
    float strength_for(const re::name& of_kind) const { return kind.hash() == of_kind.hash() ? strength : 0.0f; }

    re::name kind;
    float strength = 1.0f;
    Ostrel::Matrix<1, 3, float> direction{0, 0, 0};
    Ostrel::Xfm<3, float> first{};
    Ostrel::Xfm<3, float> second{};
    void* user = nullptr;  // an interface of the answering entity; not owned
    re::name second_name;
};

reaction nothing_reaction();
reaction player_reaction(float strength);
reaction player_weapon_reaction(float strength);
reaction standard_reaction(float strength);
reaction push_reaction(float strength, const Ostrel::Matrix<1, 3, float>& direction);
reaction knockaway_reaction(float strength, const Ostrel::Matrix<1, 3, float>& direction);
reaction anvil_flatten_reaction();
reaction death_reaction();
reaction hug_reaction(float strength);
// The duct's entry and exit.
reaction duct_reaction(const Ostrel::Xfm<3, float>& entry, const Ostrel::Xfm<3, float>& exit);
reaction totem_pickup_reaction();
reaction totem_dropoff_reaction();
reaction cannon_load_reaction();
reaction cannon_load_reaction(void* user);
reaction projectile_reaction();
reaction shot_cannonball_reaction();
reaction cauldron_reaction();
// The strength is the kind code of the carried item.
reaction place_item_totem_reaction(void* user, float strength);
reaction grab_item_totem_reaction(void* user);
// Strength 0.0 with a user pointer is what carryable items take as a grab offer.
reaction grab_reaction(void* user);
reaction checkpoint_reaction(const re::name& checkpoint, const Ostrel::Xfm<3, float>& respawn);

}  // namespace tal
