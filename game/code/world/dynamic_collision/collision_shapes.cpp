/*
 * Supplies the table that drives shape creation and the names that tie shapes to bones.
 */
#include "world/dynamic_collision/collision_shapes.h"

namespace tal {

const std::array<collision_purpose, 10>& collision_purposes()
{
    // Each mask pair reads collide, then category. With every flag set, either mask set yields 20
    // spheres, the collision's max_spheres, because each leaves out one single-sphere purpose
    // through its empty pair.
    static const std::array<collision_purpose, 10> table = {{
        {collision_world_meshes, "World", true, 2, true, {0x0, 0x1}, {0x0, 0x1}},
        {collision_hit_mesh, "Hit", true, 1, false, {0x41, 0x200}, {0x40, 0x8}},
        {collision_reaction_spheres, "Reaction", false, 4, false, {0x201E, 0x40}, {0x3780, 0x1}},
        {collision_alt_reaction_sphere, "AltReaction", false, 1, false, {0x20, 0x800}, {}},
        {collision_touch_spheres, "Touch", false, 4, false, {0x0, 0x80}, {0x0, 0x2}},
        {collision_action_spheres, "Action", false, 2, false, {0x0, 0x100}, {0x0, 0x4}},
        {collision_hit_spheres, "Hit", false, 4, false, {0x11, 0x200}, {0x440, 0x8}},
        {collision_shield_spheres, "Shield", false, 4, false, {0x0, 0x400}, {0x0, 0x10}},
        {collision_alt_action_sphere, "AltAction", false, 1, false, {}, {0x0, 0x20}},
        {collision_world_sphere, "World", false, 1, true, {0x0, 0x1}, {0x0, 0x1}},
    }};
    return table;
}

std::string collision_shape_name(const collision_purpose& purpose, std::uint32_t number)
{
    // "World" and "Hit" each appear in a mesh row and a sphere row, so only the prefix keeps their
    // names apart.
    return std::string(purpose.mesh ? "ColMesh" : "ColSphere") + std::to_string(number) + "_" + purpose.purpose;
}

}  // namespace tal
