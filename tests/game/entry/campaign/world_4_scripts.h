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

// 43.vol: round the mast east of the start, up to the cannon ball behind the deck's cannon, then
// with the ball south to the cannon's breech, where it is loaded: the cannon closes, taking the
// control, and standing at the breech springs the banshee's trap. Once the trap has captured her
// and given the control back, south along the deck's east side and west beneath the wheel's raised
// platform to the small deck behind it, where her level coin has fallen.
inline walk_keys banshee_deck()
{
    return walk_keys()
        .walk("sd", 30)
        .walk("sa", 55)
        .walk("sd", 26)
        .tap("i", 40)
        .walk("wd", 80)
        .tap("i", 30)
        .wait(250)
        .walk("sd", 15)
        .walk("wd", 125)
        .walk("wa", 110)
        .walk("wd", 45)
        .walk("sd", 30);
}

// 44.vol: north between the tombstones, west along the path, north over the open grave and the
// slab beyond it to the checkpoint, where the dog waits in the red juicer's path: it knocks the dog
// back south (health 90) and falls to the dog's paw as it does, dropping coins only, for a beaten
// enemy drops fruit only for a dog it can aim at, and a hurt dog flickers out of its aim for a
// while. Back north, east over the two raised graves, then north up the hill to the purple
// juicer's round, where the dog stops and strikes the juicer as it comes by on the round's west
// side; its fruit lands east of the dog, and a step east takes it back to full health. On north
// over the step to the chapel, the coin at the middle of its floor.
inline walk_keys graveyard()
{
    return walk_keys()
        .walk("wd", 70)
        .walk("wa", 75)
        .walk("wd", 20)
        .jump("wd", 40, 90)
        .jump("wd", 40, 90)
        .walk("wd", 28)
        .wait(60)
        .walk("wd", 45)
        .walk("sd", 30)
        .jump("sd", 40, 90)
        .jump("sd", 35, 90)
        .jump("sd", 40, 90)
        .walk("wd", 186)
        .tap("p", 30)
        .wait(60)
        .walk("sd", 10)
        .walk("wd", 34)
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

// 46.vol: each crystal carried to its totem in the order that lights them all, red to the north-west
// totem, green to the north-east, yellow to the south-east and blue to the south-west (interact
// takes a crystal and sets it in the totem the dog stands on). The captain is caged and, once the
// capture gives the control back, the dog goes south and along the barrow's south edge to the ledge
// beyond its south-east stone, where the level coin lands.
inline walk_keys barrow()
{
    return walk_keys()
        .walk("sa", 92)
        .walk("wa", 25)
        .tap("i", 40)
        .walk("wd", 185)
        .walk("wa", 50)
        .tap("i", 40)
        .walk("sd", 68)
        .walk("sa", 139)
        .walk("sd", 25)
        .tap("i", 40)
        .walk("wd", 185)
        .walk("sd", 50)
        .tap("i", 40)
        .walk("sa", 46)
        .walk("sd", 25)
        .tap("i", 40)
        .walk("sa", 85)
        .walk("wa", 35)
        .tap("i", 40)
        .walk("wd", 63)
        .walk("wa", 150)
        .tap("i", 40)
        .walk("sa", 85)
        .walk("sd", 35)
        .tap("i", 40)
        .wait(300)
        .walk("sa", 75)
        .walk("sd", 226)
        .walk("sa", 40);
}

}  // namespace talvenor_script
