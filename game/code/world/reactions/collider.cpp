/*
 * Leads from a physics object to its entity's collider; non-null user data must have been stored
 * as a cast_base pointer.
 */
#include "world/reactions/collider.h"

#include "Solid/Object3.h"
#include "world/entity/cast_base.h"

namespace tal {

collider* collider_of(const Ostrel::Solid::Object3& object)
{
    const auto* record = static_cast<const cast_base*>(object.GetUserData());
    return record == nullptr ? nullptr : record->touched;
}

}  // namespace tal
