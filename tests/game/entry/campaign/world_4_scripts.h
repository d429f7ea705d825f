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

// 42.vol: east down the hatch ramp to the lower deck, south down the next to the checkpoint, west
// over the four floating planks (each jump let go short of the next plank) into the bilge, then
// south over the two stacked crates to the captain's cabin.
inline walk_keys ghost_ship_hold()
{
    return walk_keys()
        .walk("sd", 170)
        .walk("wd", 200)
        .walk("wa", 45)
        .jump("wa", 35, 100)
        .jump("wa", 40, 100)
        .jump("wa", 40, 90)
        .jump("wa", 40, 90)
        .jump("wa", 40, 90)
        .walk("wa", 13)
        .walk("wd", 55)
        .jump("wd", 40, 90)
        .jump("wd", 40, 90)
        .jump("wd", 40, 90)
        .walk("wd", 40);
}

// 44.vol: north between the tombstones, west along the path, north over the open grave and the
// slab beyond it to the checkpoint, east over the two raised graves, then north up the hill past
// the purple juicer's round and over the step to the chapel, the coin at the middle of its floor.
inline walk_keys graveyard()
{
    return walk_keys()
        .walk("wd", 70)
        .walk("wa", 75)
        .walk("wd", 20)
        .jump("wd", 40, 90)
        .jump("wd", 40, 90)
        .walk("wd", 28)
        .walk("sd", 30)
        .jump("sd", 40, 90)
        .jump("sd", 35, 90)
        .jump("sd", 40, 90)
        .walk("wd", 220)
        .jump("wd", 40, 90)
        .jump("wd", 40, 90)
        .walk("wd", 32)
        .walk("sd", 20);
}

// 45.vol: south down both stair ramps, past the checkpoint, to the burial hall's far side, east
// over the three niches' ledges to the far stair's foot, and north up it into the moonlight.
inline walk_keys crypt()
{
    return walk_keys()
        .walk("wd", 325)
        .walk("sd", 80)
        .jump("sd", 40, 90)
        .jump("sd", 40, 90)
        .jump("sd", 40, 90)
        .jump("sd", 40, 90)
        .walk("sd", 14)
        .walk("sa", 215);
}

}  // namespace talvenor_script
