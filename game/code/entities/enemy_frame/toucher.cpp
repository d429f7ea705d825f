/*
 * Finds the entity behind a contact and reads its reaction strength, giving null or 0 when there
 * is none.
 */
#include "entities/enemy_frame/toucher.h"

namespace tal {

collider* toucher_of(const Ostrel::Solid::CollideInfo3& contact)
{
    return contact.other ? collider_of(*contact.other) : nullptr;
}

float toucher_strength(const Ostrel::Solid::CollideInfo3& contact, const re::name& kind)
{
    const collider* toucher = toucher_of(contact);
    return toucher ? toucher->reaction().strength_for(kind) : 0.0f;
}

}  // namespace tal
