#pragma once
// The keys that play the levels of the second world (the cheese mines and Area 91) from their
// first frame to their level coin. Positions are the avatar's body in world coordinates; a walk
// covers about 0.09 a frame, a jump clears about 4 across and 2 up.

#include "walk_keys.h"

namespace talvenor_script {

// Down the tunnel, over the two ledges onto the ramp, down it, then east over the gap and down
// the steps.
inline walk_keys cheese_mine()
{
    return walk_keys()
        .walk("wd", 78)
        .jump("wd", 30, 45)
        .walk("wd", 29)
        .jump("wd", 30, 45)
        .walk("wd", 31)
        .jump("wd", 25, 45)
        .walk("wd", 130)
        .walk("sd", 75)
        .jump("sd", 205, 205);
}

// First the chompers' pen: a jump short of it into the pit, back at the start with half health;
// over the pen's low wall, then along the pen and back, striking, until a chomper is beaten and
// its fruit heals the dog. Back over the wall to the start, then up the spiral of cheese wheels
// round the pillar: south-east onto the first, east and north over the next two, west onto the
// fourth and its checkpoint and on round the pillar's far side, south onto the ledge by the
// pinata, then east up the bridge to the gallery and its coin.
inline walk_keys cheese_caverns()
{
    walk_keys keys;
    keys.walk("wa", 45).jump("wa", 35, 60).wait(60);
    keys.walk("wa", 38).jump("wa", 35, 60);
    const struct {
        const char* keys;
        int legs;
    } sweeps[] = {{"wa", 6}, {"sd", 6}, {"sa", 4}};
    for (const auto& sweep : sweeps)
        for (int leg = 0; leg < sweep.legs; ++leg)
            keys.walk(sweep.keys, 8).tap("p", 20).tap("p", 20);
    keys.jump("sd", 40, 60).walk("sd", 8).walk("d", 38);
    return keys.walk("d", 40)
        .jump("d", 25, 55)
        .jump("d", 45, 60)
        .walk("wd", 15)
        .jump("wd", 40, 60)
        .walk("wd", 14)
        .jump("w", 42, 60)
        .jump("wa", 48, 60)
        .walk("wa", 16)
        .jump("a", 40, 60)
        .walk("sa", 12)
        .jump("sa", 38, 60)
        .walk("sa", 12)
        .jump("s", 35, 60)
        .walk("sd", 170)
        .walk("s", 15);
}

// North along the runway, over the low wall onto the first hangar roof, up onto the second, then
// east over the three roofs (the middle one's checkpoint) and down the ramp to the landing pad,
// keeping to its south side and turning onto the coin out of the agent's reach.
inline walk_keys area_91_airfield()
{
    return walk_keys()
        .walk("wa", 25)
        .walk("wd", 125)
        .jump("w", 42, 60)
        .walk("wd", 10)
        .jump("wd", 40, 60)
        .walk("wd", 20)
        .jump("d", 45, 60)
        .walk("sd", 14)
        .jump("sd", 35, 60)
        .walk("sd", 22)
        .jump("sd", 35, 60)
        .walk("wd", 30)
        .walk("sd", 168)
        .walk("s", 20)
        .walk("sd", 15);
}

// The stepping stones in an S across the crater: east over two, north onto the third, west back
// over two to the checkpoint, north-west and north over two more, east over the last two onto the
// rim and across it to the coin by the radar dish.
inline walk_keys area_91_crater()
{
    return walk_keys()
        .wait(15)
        .walk("sd", 15)
        .jump("sd", 30, 55)
        .walk("sd", 25)
        .jump("sd", 40, 55)
        .walk("sd", 20)
        .walk("wd", 15)
        .jump("d", 20, 20)
        .walk("wd", 25)
        .wait(15)
        .walk("wd", 15)
        .jump("w", 25, 25)
        .walk("wd", 20)
        .wait(15)
        .walk("wa", 21)
        .jump("wa", 40, 55)
        .walk("wa", 10)
        .jump("w", 30, 30)
        .walk("wa", 15)
        .wait(15)
        .walk("wd", 20)
        .jump("wd", 40, 55)
        .jump("d", 35, 35)
        .walk("sd", 10)
        .wait(15)
        .walk("sd", 15)
        .jump("sd", 40, 55)
        .walk("sd", 15)
        .jump("sd", 35, 45)
        .walk("sd", 20)
        .walk("d", 30);
}

// Area 91's test range: onto the pad across from the alien device, which starts the fight and
// walks the dog back to its waypoint. Once free, across to the shrink booth by the right wall and
// in, which shrinks the dog for the rest of the fight. Each phase the device opens one duct: the
// shrunk dog waits by its floor vent, steps in once it opens, rides up to the ledge of the
// device's chamber, turns toward the glowing core and strikes it three times, then walks into the
// fourth duct, which sets it down by the middle of the range; there it waits out the device's
// next attack. The first duct's vent is on the left, the second's on the right, the third's by
// the pad; the level coin the device throws at its defeat lands by the waypoint.
inline walk_keys test_range()
{
    walk_keys keys;
    const auto strike_the_core = [&keys] {
        for (int blow = 0; blow < 8; ++blow)
            keys.tap("p", 30);
    };
    keys.wait(15).walk("sa", 85).jump("sa", 20, 60).wait(230);
    keys.walk("d", 130).walk("sd", 35).wait(40).walk("wa", 20).wait(300);
    keys.walk("a", 121).walk("wa", 104).wait(60).walk("d", 12);
    strike_the_core();
    keys.wait(175).walk("s", 141).wait(560).walk("sd", 12).wait(60).walk("w", 12);
    strike_the_core();
    keys.walk("w", 10).wait(165).walk("s", 47).walk("sa", 70).wait(575).walk("sa", 20).wait(60).walk("wd", 10);
    strike_the_core();
    return keys.walk("wd", 10).wait(150).walk("s", 47).walk("sa", 45).wait(100);
}

}  // namespace talvenor_script
