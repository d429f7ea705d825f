/*
 * Keeps the overrides in one static table; each object remembers the slot it took and clears it
 * when destroyed.
 */
#include "world/dynamic_collision/collision_value_override.h"

#include <array>

namespace tal {

namespace {

struct override_slot {
    bool used = false;
    std::string name;
    float radius = 0;
};

std::array<override_slot, collision_value_override::slot_count>& slots()
{
    static std::array<override_slot, collision_value_override::slot_count> table;
    return table;
}

}  // namespace

collision_value_override::collision_value_override(const char* shape_name, float radius)
{
    for (int i = 0; i < slot_count; ++i) {
        override_slot& slot = slots()[std::size_t(i)];
        // The lowest free slot is taken, so with two overrides of one name the lower slot wins,
        // not the newer object.
        if (!slot.used) {
            slot = {true, shape_name, radius};
            m_slot = i;
            return;
        }
    }
}

collision_value_override::~collision_value_override()
{
    // Still -1 when no slot was free, so nothing of another override is cleared.
    if (m_slot >= 0)
        slots()[std::size_t(m_slot)] = {};
}

float collision_value_override::radius_of(const std::string& shape_name, float default_radius)
{
    for (const override_slot& slot : slots())
        if (slot.used && slot.name == shape_name)
            return slot.radius;
    return default_radius;
}

}  // namespace tal
