#pragma once
// The collision an enemy carries, as kinds of its model's named shapes, and what the bits of a
// contact with those shapes mean. Both sides of a contact get the same bits: (this collide mask
// AND the other's category) OR (the other's collide mask AND this category).

#include <cstdint>

#include "world/dynamic_collision/collision_shapes.h"

namespace tal {

namespace enemy_shapes {
// Every sphere but the world sphere: what an enemy carries unless it says otherwise.
constexpr std::uint32_t regular = 0x1FC;
// The regular spheres and the world sphere, which blocks walking bodies.
constexpr std::uint32_t with_world_sphere = regular | collision_world_sphere;
}  // namespace enemy_shapes

namespace contact_bits {
// A walking body against the world sphere, or the hit shapes against level geometry or the
// avatar's reaction sphere.
constexpr std::uint32_t world = 0x1;
// A walking body or the avatar's touch sphere against the reaction spheres.
constexpr std::uint32_t touch = 0x2;
constexpr std::uint32_t action = 0x4;
// The avatar's attack shapes, or a carried or thrown object.
constexpr std::uint32_t hit = 0x8;
constexpr std::uint32_t shield = 0x10;
// Something that hits hard: a heavy shape against the hit mesh, or a carried object against the
// reaction spheres.
constexpr std::uint32_t heavy = 0x40;
// The avatar's reaction sphere against the hit shapes.
constexpr std::uint32_t hit_shapes = 0x200;
constexpr std::uint32_t death_zone = 0x2000;
}  // namespace contact_bits

}  // namespace tal
