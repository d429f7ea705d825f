#pragma once
// The world sphere of an enemy blocks walking bodies in the level's body space, where a collision
// reports no contacts to its entity: only its trigger shapes do. An enemy that tells walking
// bodies by its world sphere has the sphere's contacts reported too, with the contact bits of a
// walking body against a world-category shape (1). Contacts with the enemy's own objects are left
// out: its own walking body stands inside the sphere's reach.

#include <boost/shared_ptr.hpp>

#include "world/dynamic_collision/dynamic_collision.h"

namespace tal {

class world_sphere_contacts {
public:
    // The handler gets every contact of the collision's world sphere with another entity's or the
    // level's objects; the collision must outlive this object.
    world_sphere_contacts(const boost::shared_ptr<dynamic_collision>& collision, const contact_handler& handler);
    ~world_sphere_contacts();
    world_sphere_contacts(const world_sphere_contacts&) = delete;
    world_sphere_contacts& operator=(const world_sphere_contacts&) = delete;

private:
    static void contact(void* self, const Ostrel::Solid::CollideInfo3& info);

    Ostrel::Reference<Ostrel::Solid::Object3> m_sphere;
    void* m_own_user_data;
    contact_handler m_handler;
};

}  // namespace tal
