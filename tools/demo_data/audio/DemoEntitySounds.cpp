#include "audio/DemoEntitySounds.h"

#include <algorithm>
#include <cmath>

#include "wave/WaveWriter.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr std::uint32_t kRate = 22050;

std::vector<std::uint8_t> Mono(const std::vector<std::int16_t>& frames)
{
    wavekit::WaveWriter writer(1, kRate);
    writer.AddAdpcm(frames);
    return writer.Build();
}

// A tone sliding from one pitch to another, fading out.
std::vector<std::uint8_t> Chirp(float from_hz, float to_hz, float seconds)
{
    const std::size_t count = std::size_t(kRate * seconds);
    std::vector<std::int16_t> frames(count);
    float phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = float(i) / float(count);
        phase += kTwoPi * (from_hz + (to_hz - from_hz) * t) / float(kRate);
        const float envelope = std::min(1.0f, float(i) / 100.0f) * (1.0f - t);
        frames[i] = std::int16_t(10000 * envelope * std::sin(phase));
    }
    return Mono(frames);
}

}  // namespace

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
        {"boss_robot_laser_loop.wave", Chirp(620, 640, 1.0f)},
        {"boss_pizza_oven_pizza_barrage.wave", Chirp(500, 250, 0.25f)},
        {"enemy_cheese_chomper_move.wave", Chirp(220, 260, 0.4f)},
        {"Enemy_Juicer_Move.wave", Chirp(300, 340, 0.3f)},
        {"Enemy_Fan_Move_LP.wave", Chirp(180, 200, 0.5f)},
        {"enemy_chatteringskull_move.wave", Chirp(800, 600, 0.15f)},
        {"Enemy_Vacuum_Move.wave", Chirp(120, 150, 0.6f)},
    };
}

std::vector<std::uint8_t> DemoAmbientSound()
{
    // Whole periods of every part, so that the loop has no seam.
    const std::size_t count = kRate * 4;
    std::vector<std::int16_t> frames(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = float(i) / float(kRate);
        const float swell = 0.6f + 0.4f * std::sin(kTwoPi * t / 4);
        frames[i] = std::int16_t(3000 * swell * (std::sin(kTwoPi * 110 * t) + 0.5f * std::sin(kTwoPi * 165 * t)));
    }
    return Mono(frames);
}
