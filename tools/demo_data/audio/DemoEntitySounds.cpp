/*
 * Pairs wave file names with sounds synthesised on the spot by the shape functions, and builds the
 * ambient loop apart from them. The table is made anew on each call.
 */
#include "audio/DemoEntitySounds.h"

#include "audio/DemoSoundShapes.h"

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this file.
const char* const kDemoAmbientWave = "Amb_HoppelHouse_Hum_LP.wave";

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoEntitySounds()
{
    return {
        {"SFX_Coin_Pickup.wave", Chirp(1200, 1800, 0.12f)},
        {"Pickup_gold_coin.wave", Chirp(1000, 2000, 0.18f)},
        {"Pickup_platinum_coin.wave", Chirp(1400, 2600, 0.25f)},
        {"Pickup_Health.wave", Chirp(400, 800, 0.3f)},
        {"Pickup_Final_Chest.wave", Chirp(500, 1500, 0.8f)},
        {"Pickup_Weapon.wave", Chirp(300, 600, 0.2f)},
        {"pickup_clothing.wave", Chirp(700, 1100, 0.2f)},
        {"Interactive_aligator_splash.wave", Chirp(900, 150, 0.4f)},
        {"Weapon_Anvil_Charge_LP.wave", Chirp(180, 360, 0.5f)},
        {"Anvil_Fall.wave", Chirp(1500, 300, 0.6f)},
        {"boss_pizza_oven_pizza_barrage.wave", Chirp(500, 250, 0.25f)},
        // The moving enemies' and machines' sounds loop for as long as they run.
        {"boss_robot_laser_loop.wave", Hum(620, 0, 1.0f)},
        {"enemy_cheese_chomper_move.wave", Rattle(220, 6, 0.5f)},
        {"Enemy_Juicer_Move.wave", Hum(300, 4, 0.5f)},
        {"Enemy_Fan_Move_LP.wave", Hum(90, 12, 1.0f)},
        {"enemy_chatteringskull_move.wave", Rattle(800, 16, 0.5f)},
        {"Enemy_Vacuum_Move.wave", Hiss(0.35f, 1.0f)},
    };
}

std::vector<std::uint8_t> DemoAmbientSound()
{
    // 110 Hz over 4 seconds is 440 whole periods, and 0.25 Hz is exactly one swell, so neither is
    // rounded.
    return Hum(110, 0.25f, 4.0f, 0.4f);
}
