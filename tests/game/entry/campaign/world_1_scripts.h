#pragma once
// The keys that play the levels of the first world (the Hoppel house and the mall) from their
// first frame to their level coin. Positions are the avatar's body in world coordinates; a walk
// covers about 0.09 a frame, a jump clears about 4 across and 2 up.

#include "walk_keys.h"

namespace talvenor_script {

// North through the yard and its checkpoint, then east to the coin.
inline walk_keys hoppel_house()
{
    return walk_keys().walk("wd", 86).walk("sd", 80);
}

// From the start up the hallway into the agent's hug (the dog comes back with half its health),
// back to the doorway of the annex and into the red juicer's path; three blows knock it down.
// The loot lands behind the dog: a sweep round it takes two fruits and some coins. Then along
// the annex's near side, through the doorway into the yard and up its left side to the crate,
// struck from the side nearest the start; its coins fall behind the dog. Last, down the yard and
// through its doorway, up the hallway with a jump onto the landing, to the level coin.
inline walk_keys hoppel_house_two()
{
    walk_keys keys;
    keys.walk("sa", 90).wait(75).walk("wd", 90).walk("wa", 70).walk("sa", 35).wait(30).walk("wa", 40);
    for (int blow = 0; blow < 3; ++blow)
        keys.tap("p", 20);
    keys.wait(30).walk("s", 30).walk("sd", 25).walk("d", 20).walk("w", 25).walk("wa", 25);
    keys.walk("wd", 48).walk("sd", 160).walk("sa", 340).walk("sd", 60).walk("sa", 18).walk("s", 3);
    for (int blow = 0; blow < 3; ++blow)
        keys.tap("p", 30);
    keys.walk("s", 15).walk("w", 60).walk("wd", 330).walk("wa", 82).walk("sa", 150).jump("sa", 30, 50).walk("sa", 200);
    return keys;
}

// West to the line of the first stand, north and up the zig-zag of stands (the second lies east,
// the third back west) onto the ramp, up it to the upper floor and its checkpoint. The mall cop
// there catches the dog in a hug, which costs it its health: it comes back at the checkpoint with
// half. Then west past him, north onto the first stand of the atrium, east onto the second and
// over its corner to the far balcony and the coin.
inline walk_keys mall_ground_floor()
{
    return walk_keys()
        .walk("wa", 25)
        .walk("wd", 55)
        .jump("wd", 25, 70)
        .walk("wd", 15)
        .jump("d", 45, 70)
        .walk("wd", 10)
        .jump("w", 40, 70)
        .walk("wd", 15)
        .jump("wd", 45, 45)
        .walk("wd", 150)
        .wait(240)
        .walk("wa", 30)
        .walk("wd", 40)
        .jump("wd", 40, 70)
        .walk("wd", 25)
        .jump("sd", 45, 70)
        .walk("wd", 12)
        .walk("d", 15)
        .jump("d", 45, 70)
        .walk("d", 60);
}

// North off the food court's floor, east up the first escalator past the mall cop onto the
// landing and its checkpoint, north along the landing, west up the second escalator onto the
// upper floor, then north over the two planters, east over the third and onto the roof garden.
inline walk_keys mall_escalators()
{
    return walk_keys()
        .walk("wd", 33)
        .walk("sd", 170)
        .walk("wd", 65)
        .walk("wa", 135)
        .walk("wd", 40)
        .walk("sd", 4)
        .jump("wd", 32, 60)
        .walk("wd", 8)
        .jump("wd", 35, 60)
        .jump("d", 45, 60)
        .walk("d", 8)
        .jump("d", 45, 60)
        .walk("d", 50);
}

// The pizza kitchen: toward the oven until the dog touches the zone that starts the fight, then
// held while the oven's intro walks it to its waypoint. Once free, north past the oven's side of
// the kitchen before its first throw, west behind it and south down its left side to its glowing
// tray, turned east to face it: out of the way of every pizza the oven throws, which fly from +x
// round to +z. A blow every 36 steps lands in each of its three phases (the floor's tiles drop
// between them); the level coin it gives at its defeat falls in the middle of the kitchen.
inline walk_keys pizza_kitchen()
{
    walk_keys keys;
    keys.wait(15).walk("w", 70).wait(255);
    keys.walk("wd", 83).walk("wa", 81).walk("sa", 44).walk("sd", 3);
    for (int blow = 0; blow < 175; ++blow)
        keys.tap("p", 36);
    return keys.walk("s", 97).walk("sd", 40);
}

}  // namespace talvenor_script
