/*
 * Hooks a callback onto the blocking sphere of a collision and passes its contacts to a handler,
 * dropping those whose user data is the collision's own. The hook lasts from construction to
 * destruction.
 */
#include "entities/enemy_frame/world_sphere_contacts.h"

namespace tal {

world_sphere_contacts::world_sphere_contacts(const boost::shared_ptr<dynamic_collision>& collision,
                                             const contact_handler& handler)
    : m_own_user_data(collision ? collision->get_user_data() : nullptr),
      m_handler(handler)
{
    // Without a collision there is no sphere to hook, and the object stays idle.
    if (!collision)
        return;
    // If several spheres block, the last one is hooked.
    for (const dynamic_collision::sphere_record& sphere : collision->spheres())
        if (sphere.blocking)
            m_sphere = sphere.object;
    if (m_sphere)
        m_sphere->SetCollideCallback({this, &world_sphere_contacts::contact});
}

world_sphere_contacts::~world_sphere_contacts()
{
    if (m_sphere)
        m_sphere->SetCollideCallback({});
}

void world_sphere_contacts::contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    const auto* contacts = static_cast<world_sphere_contacts*>(self);
    if (info.other->GetUserData() == contacts->m_own_user_data)
        return;
    // The handler may end the entity, and this object with it.
    const contact_handler handler = contacts->m_handler;
    handler(info);
}

}  // namespace tal
