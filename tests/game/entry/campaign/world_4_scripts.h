#pragma once
// World 4's levels, the ghost ship and the graveyard, as key scripts from each level's first frame
// to its level coin: the dog, with up and right walking toward -z as the level's camera starts.

#include "walk_keys.h"

namespace talvenor_script {

// 41.vol: up the gangplank and along the deck, round the rigging's steps and down the yard arm.
inline walk_keys ghost_ship()
{
    return walk_keys()
        .walk("wd", 258)
        .jump("wd", 25)
        .walk("wd", 18)
        .jump("wd", 35)
        .walk("sd", 10)
        .jump("sd", 38)
        .walk("sa", 3)
        .jump("sa", 38)
        .walk("sa", 5)
        .jump("sa", 40)
        .walk("sd", 150);
}

}  // namespace talvenor_script
