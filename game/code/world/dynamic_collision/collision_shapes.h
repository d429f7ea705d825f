#pragma once
// What the collision shapes of an entity are for: each purpose is a flag that asks for shapes
// named after skeleton nodes ("ColSphere<d>_<purpose>", "ColMesh<d>_<purpose>"), with the masks
// of two sets (every entity's and the avatar's), the space it goes in and its mass.

#include <array>
#include <cstdint>
#include <string>

namespace tal {

enum collision_flag : std::uint32_t {
    collision_world_meshes = 0x001,
    collision_hit_mesh = 0x002,
    collision_reaction_spheres = 0x004,
    collision_touch_spheres = 0x008,
    collision_action_spheres = 0x010,
    collision_hit_spheres = 0x020,
    collision_shield_spheres = 0x040,
    collision_alt_action_sphere = 0x080,
    collision_alt_reaction_sphere = 0x100,
    collision_world_sphere = 0x200,
};

// What a level node's "Melee collision" asks for: every purpose but blocking the world.
constexpr std::uint32_t collision_melee_purposes = 0x1FE;

enum class collision_mask_set { standard, avatar };

struct collision_masks {
    std::uint32_t collide = 0;
    std::uint32_t category = 0;
};

struct collision_purpose {
    std::uint32_t flag;
    const char* purpose;
    bool mesh;
    std::uint32_t count;
    // In the level's body space, immovable; otherwise a trigger that reports and never resolves.
    bool blocking;
    // Both masks 0: the set creates no such shape.
    collision_masks standard;
    collision_masks avatar;

    const collision_masks& masks(collision_mask_set set) const
    {
        return set == collision_mask_set::avatar ? avatar : standard;
    }
};

// In the order shapes are created.
const std::array<collision_purpose, 10>& collision_purposes();

// "ColSphere2_Hit", "ColMesh1_World": number from 1.
std::string collision_shape_name(const collision_purpose& purpose, std::uint32_t number);

}  // namespace tal
