#pragma once
// The record whose address is the user data of an entity's collision objects, so that a contact
// leads back to the entity that was touched.

namespace tal {

class collider;

using cast_function = void* (*)(void*);

inline void* cast_identity(void* object)
{
    return object;
}

struct cast_base {
    cast_function cast = cast_identity;
    collider* touched = nullptr;  // empty for an entity that shows no reaction
};

}  // namespace tal
