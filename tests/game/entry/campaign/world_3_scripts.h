#pragma once
// World 3's levels, the VEXCO assembly hall and test labs, as key scripts from each level's first
// frame to its level coin: the dog, with up and right walking toward -z as the level's camera
// starts. A jump's keys are let go before it lands where its landing spot is short, the avatar
// drifting back a little as they are.

#include "giant_robot_script.h"
#include "walk_keys.h"

namespace talvenor_script {

// 31.vol: along the belts, east over the presses, then north up the loading ramp.
inline walk_keys assembly_hall()
{
    return walk_keys()
        .walk("wd", 35)
        .jump("wd", 35)
        .walk("wd", 45)
        .jump("wd", 45)
        .walk("wd", 51)
        .jump("wd", 35)
        .walk("sd", 11)
        .jump("sd", 42)
        .walk("sd", 14)
        .jump("sd", 44)
        .walk("sa", 3)
        .jump("sa", 44)
        .walk("sa", 230);
}

// 32.vol: up the stacks of crates in the loading yard, each a jump higher than the last (east,
// north-east, east, north, then north-west onto the gantry), west along the gantry's belt into its
// sentry robot, which knocks the dog back (health 99). While the dog flickers the robot stands
// idle: round its north side and back south behind it, then, once the dog can be aimed at again
// (a beaten enemy drops fruit only then), a blow from behind. Its fruit lands east of it, where
// the dog takes it back to full health; then back west to the gantry's end, down onto the two
// stacks there and down the ramp to the shipping floor.
inline walk_keys assembly_towers()
{
    return walk_keys()
        .walk("d", 18)
        .walk("sd", 20)
        .jump("sd", 30, 70)
        .walk("s", 5)
        .jump("s", 30, 70)
        .jump("sd", 40, 70)
        .walk("wd", 20)
        .jump("wd", 40, 70)
        .walk("wd", 5)
        .jump("w", 40, 70)
        .jump("wa", 40, 70)
        .walk("wa", 60)
        .walk("wd", 12)
        .walk("wa", 50)
        .wait(75)
        .walk("a", 6)
        .walk("wa", 35)
        .walk("wd", 11)
        .walk("sd", 2)
        .wait(20)
        .walk("sd", 6)
        .tap("p", 30)
        .wait(30)
        .walk("sd", 42)
        .walk("a", 17)
        .walk("wa", 46)
        .jump("a", 50, 70)
        .walk("sa", 10)
        .jump("sa", 40, 70)
        .walk("sa", 180);
}

// 33.vol: north over the two test plates into the middle chamber, whose anvil cloud wakes as the dog
// lands there: it keeps walking, north and then east, so that no anvil falls where it stands, and
// jumps east over the three rising plates to the raised chamber.
inline walk_keys test_labs()
{
    return walk_keys()
        .walk("wd", 48)
        .jump("wd", 35, 70)
        .jump("wd", 40, 70)
        .jump("wd", 40, 40)
        .walk("wd", 50)
        .walk("sd", 36)
        .jump("sd", 40, 70)
        .jump("sd", 40, 70)
        .jump("sd", 40, 70)
        .jump("sd", 40, 70)
        .walk("sd", 50);
}

// 34.vol: west along the catwalk, past its checkpoint, and up the ramp to the control room.
inline walk_keys test_gauntlet()
{
    return walk_keys().walk("wa", 330);
}

// 35.vol: the giant robot beaten over its three rests (giant_robot_script.h), its level coin taken.
inline walk_keys robot_hall()
{
    walk_keys keys;
    return keys.lines(beat_the_giant_robot(keys.frames()), giant_robot_beaten);
}

}  // namespace talvenor_script
