#pragma once
// The quads that fill the HUD's meters: the heart fill grows from the left with a slanted right
// edge; the boss fill empties from the left. Each is corners 0 to 3 drawn as the triangles
// (0, 1, 2) and (0, 2, 3), with (u, v) as handed to the mesh, over the top rows of its texture.

#include <array>

#include "Gx/TriMesh/TriMesh.h"

namespace tal {

using meter_quad = std::array<Ostrel::TriMesh::Vertex, 4>;

// The heart fill is 177 pixels at full health and 36 high.
constexpr float heart_fill_width = 177.0f;
constexpr float heart_fill_height = 36.0f;
// The boss fill is 665 pixels when full and 17 high.
constexpr float boss_fill_width = 665.0f;
constexpr float boss_fill_height = 17.0f;

// 0 for a negative health, else health / max health.
float heart_fraction(float health, float max_health);
// Corners 0 and 1 on the left edge, 2 (top) and 3 (bottom) on the slanted right edge.
meter_quad heart_fill_quad(float fraction, float texture_width, float texture_height);
// Corners 0 (bottom) and 1 (top) on the left edge, which moves right as the value falls from 1
// to 0; corners 2 and 3 on the right edge.
meter_quad boss_fill_quad(float value, float texture_width, float texture_height);

}  // namespace tal
