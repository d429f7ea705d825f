/*
 * Wraps a collision body of mass 0 whose first matching contact runs the callback and ends the
 * entity. The body is created outside any space: entering the locality puts it in the trigger
 * space and leaving takes it out again. Contacts come through a static function, which casts the
 * registered pointer back to the zone.
 */
#include "entities/trigger_zone/trigger_zone.h"

#include <boost/make_shared.hpp>

#include "Solid/Space3.h"

namespace tal {

trigger_zone::trigger_zone(const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                           const boost::function<void()>& callback)
    : local(transform.t),
      m_body(Ostrel::Solid::Object3::CreateIn(nullptr, shape, transform)),
      m_callback(callback)
{
    m_body->SetCollideMask(1);
    m_body->SetCategoryMask(0);
    m_body->SetMass(0.0f);
    m_body->SetCollideCallback({this, &trigger_zone::contact});
}

trigger_zone::~trigger_zone()
{
    // The callback holds a raw pointer to this zone, so it goes first; a body still referenced
    // elsewhere cannot then call into a destroyed zone.
    m_body->SetCollideCallback({});
    m_body->SetSpace(nullptr);
}

void trigger_zone::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                                  Ostrel::Reference<Ostrel::Solid::Space3>&,
                                  Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_body->SetSpace(trigger_space);
}

void trigger_zone::leave_locality()
{
    m_body->SetSpace(nullptr);
}

void trigger_zone::contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    static_cast<trigger_zone*>(self)->on_contact(info);
}

void trigger_zone::on_contact(const Ostrel::Solid::CollideInfo3& info)
{
    // Bit 0 is the one the constructor's collide mask of 1 asks for. A contact with bits 2 gives 2
    // & 1 = 0 and leaves the zone armed.
    if ((info.bits & 1) == 0)
        return;
    // Disarmed first: the zone stays in the space until the owner releases it, and further
    // contacts of this step must not fire again.
    m_body->SetCollideCallback({});
    m_callback();
    die();
}

boost::shared_ptr<trigger_zone> make_trigger_zone(const Ostrel::Xfm<3, float>& transform,
                                                  const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                                                  const boost::function<void()>& callback)
{
    return boost::make_shared<trigger_zone>(transform, shape, callback);
}

}  // namespace tal
