#pragma once
// The interface of every entity that can be touched meaningfully: a receiver of a contact asks
// the other side's collider what touching it means instead of inspecting its class.

#include <cstdint>

#include "world/reactions/reaction.h"

namespace Ostrel::Solid {
struct Object3;
}

namespace tal {

class creature;

class collider {
public:
    // Level entities pass their unique id, the avatar 0.
    explicit collider(std::int32_t id) : id(id) {}

    // Built fresh from the entity's current state on every call.
    virtual tal::reaction reaction() const = 0;
    // The entity's walking body, or null when it does not walk.
    virtual tal::creature* creature() { return nullptr; }

    const std::int32_t id;

protected:
    ~collider() = default;
};

// The collider of the entity whose tal::cast_base is the object's user data; null for objects
// without user data (static world geometry) and for entities that show no reaction.
collider* collider_of(const Ostrel::Solid::Object3& object);

}  // namespace tal
