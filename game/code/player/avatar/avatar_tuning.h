#pragma once
// The numbers that make the avatar feel as it does, in one place. Distances are in level units,
// speeds in units per frame for walking and per second for the body's velocity, times in frames.

#include "Win/Math/Matrix.h"

namespace tal::avatar_tuning {

// --- Size.
// Below this scale the avatar is shrunk: no weapons, clothing, ducts or anvil.
inline constexpr float shrunk_scale = 0.8f;
inline constexpr float body_radius = 0.5f;
// The reaction sphere the model's collision is built with is a little larger than drawn.
inline constexpr float reaction_sphere_value = 0.8f;
// The wide-hits chip's value for both hit spheres.
inline constexpr float wide_hit_sphere_value = 2.0f;

// --- Walking and jumping.
inline constexpr float walk_speed = 0.09f;
inline constexpr float fast_walk_speed = 0.135f;
// After a size change the fast-walk chip scales the walk speed instead.
inline constexpr float fast_walk_factor = 1.5f;
inline constexpr float carrying_walk_speed = 0.0675f;
inline constexpr float umbrella_walk_speed = 0.05f;
inline constexpr float jump_speed = 12.0f;
inline constexpr float high_jump_speed = 14.4f;
// After a size change: the jump of an avatar below full size, and the high-jump chip's factor.
inline constexpr float small_jump_speed = 8.0f;
inline constexpr float high_jump_factor = 1.2f;
// The fastest fall, by what the avatar is doing.
inline constexpr float float_fall_limit = -3.0f;
inline constexpr float shrunk_fall_limit = -15.0f;
inline constexpr float fall_limit = -25.0f;
// Sinking faster than this off the ground is a fall.
inline constexpr float falling_speed = -1.0f;
inline constexpr float duct_rise_speed = 0.2f;
// A scripted walk has reached its target within this squared distance.
inline constexpr float walk_target_reach_squared = 1.25f;

// --- Health, hits and death.
inline constexpr float max_health = 100.0f;
inline constexpr float respawn_health = max_health * 0.5f;
inline constexpr float fall_out_height = -50.0f;
inline constexpr int invulnerable_frames = 180;
inline constexpr float half_damage_factor = 0.5f;
inline constexpr float knock_strength = 5.0f;
// A push along a shorter direction (squared length) knocks straight away from the pusher.
inline constexpr float least_push_squared = 0.5f;
// How a hurt avatar is thrown: the knock's x and z parts scaled, and lifted unless it is rising.
inline constexpr float knock_factor_x = 1.44f;
inline constexpr float knock_factor_z = 1.2f;
inline constexpr float hurt_lift = 7.0f * 1.2f;
inline constexpr float rising_speed = 0.1f;
// Coins lost on a hit or a death, dropped as one coin pickup per coin's value.
inline constexpr int most_coins_lost = 100;
inline constexpr float lava_lift = 9.0f;
inline constexpr float water_sink = -2.0f;
inline constexpr float flattened_radius = 0.2f;

// --- Pickups.
inline constexpr int coin_value = 10;
inline constexpr int gold_coin_value = 100;
inline constexpr int platinum_coin_value = 1000;
inline constexpr int level_coin_value = 1000;
inline constexpr float health_pickup = 25.0f;
inline constexpr float pickup_reach = 1.0f;
inline constexpr float long_pickup_reach = 4.0f;

// --- Hands: what interact reaches, and the velocities of a throw and of a drop (also on death
// and on shrinking) in the avatar's own axes.
inline constexpr float interact_reach = 0.85f;
inline constexpr Ostrel::Matrix<1, 3, float> throw_velocity{0, 14, 8};
inline constexpr Ostrel::Matrix<1, 3, float> drop_velocity{0, 2, 2.5f};

// --- The anvil: placed this high above the avatar and this far ahead, with the way probed by
// spheres this large in steps as long.
struct anvil_drop {
    float distance;
    float size;
};
inline constexpr float anvil_height = 3.0f;
inline constexpr float anvil_probe_radius = 0.5f;
inline constexpr float anvil_probe_step = 0.5f;
inline constexpr anvil_drop weak_anvil_drop{2.0f, 1.0f};
inline constexpr anvil_drop strong_anvil_drop{4.0f, 2.0f};
inline constexpr anvil_drop charge_start_drop{1.25f, 0.5f};
// A charge grows by one a frame; the charged anvil moves out and grows from the least to the
// least plus the gain at a full charge.
inline constexpr int full_charge = 100;
inline constexpr anvil_drop least_charged_drop{2.5f, 0.5f};
inline constexpr anvil_drop full_charge_gain{5.5f, 1.5f};

// --- The focus point leads the body by its motion over this many frames, unless that lead is
// longer than the square root of the limit; of vertical motion it follows this share on the
// ground and none in the air. The dancing avatar is watched from a little aside.
inline constexpr float look_ahead_frames = 50.0f;
inline constexpr float look_ahead_limit_squared = 300.0f;
inline constexpr float grounded_vertical_share = 0.5f;
inline constexpr Ostrel::Matrix<1, 3, float> dance_focus_offset{-1.0f, 0, 0.3f};

// The blob shadow hangs this far below the spine.
inline constexpr float shadow_below_spine = 0.25f;

}  // namespace tal::avatar_tuning
