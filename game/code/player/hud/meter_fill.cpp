/*
 * Turns meter readings into four textured corners in pixels and keeps no state. Positions and
 * texture coordinates shrink together, so a falling value crops the picture instead of squeezing
 * it.
 */
#include "player/hud/meter_fill.h"

#include <algorithm>

namespace tal {

namespace {

// The texture rows the heart and boss fills show, from the top.
constexpr float heart_texture_rows = 37.0f;
constexpr float boss_texture_rows = 18.0f;
// How far the bottom of the heart fill's right edge lies left of its top.
constexpr float heart_slant = 10.0f;

Ostrel::TriMesh::Vertex corner(float x, float y, float u, float v)
{
    return {x, y, 0.0f, u, v, 1.0f, 1.0f, 1.0f, 1.0f};
}

}  // namespace

float heart_fraction(float health, float max_health)
{
    return health < 0.0f ? 0.0f : health / max_health;
}

meter_quad heart_fill_quad(float fraction, float texture_width, float texture_height)
{
    // v is 1 at the top row, so a texture 64 high gives 1 - 37/64, about 0.42.
    const float bottom_v = 1.0f - heart_texture_rows / texture_height;
    const float right_u = 178.0f * fraction / texture_width;
    // At fraction 0.5 the top edge ends at 88.5 and the bottom at 78.5. Below 10/177 the clamp
    // holds the bottom corner at the left edge.
    return {corner(0.0f, 0.0f, 0.0f, bottom_v), corner(0.0f, heart_fill_height, 0.0f, 1.0f),
            corner(heart_fill_width * fraction, heart_fill_height, right_u, 1.0f),
            corner(std::max(0.0f, heart_fill_width * fraction - heart_slant), 0.0f,
                   std::max(0.0f, right_u - heart_slant / texture_width), bottom_v)};
}

meter_quad boss_fill_quad(float value, float texture_width, float texture_height)
{
    const float bottom_v = 1.0f - boss_texture_rows / texture_height;
    // At value 0.4 the left edge stands at 0.6 * 665 = 399.
    const float left = (1.0f - value) * boss_fill_width;
    const float right_u = boss_fill_width / texture_width;
    return {corner(left, 0.0f, left / texture_width, bottom_v),
            corner(left, boss_fill_height, left / texture_width, 1.0f),
            corner(boss_fill_width, boss_fill_height, right_u, 1.0f), corner(boss_fill_width, 0.0f, right_u, bottom_v)};
}

}  // namespace tal
