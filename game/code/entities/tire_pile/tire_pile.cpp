/*
 * Throws creatures upward when they touch the pile's trigger body. The body is created without a
 * space and reports contacts only between enter_locality and leave_locality; on_contact then finds
 * the creature behind the touching object, makes it jump and announces the bounce.
 */
#include "entities/tire_pile/tire_pile.h"

#include <boost/make_shared.hpp>

#include "player/creature/creature.h"
#include "world/reactions/collider.h"

namespace tal {

namespace {

constexpr float pile_view_radius = 5.0f;

}  // namespace

tire_pile::tire_pile(const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                     float bounce)
    : local(transform.t, pile_view_radius),
      m_body(Ostrel::Solid::Object3::CreateIn(nullptr, shape, transform)),
      m_bounce(bounce)
{
    m_body->SetMass(Ostrel::Solid::kMaxFloat);
    m_body->SetCategoryMask(0x40);
    m_body->SetCollideMask(2);
    // The cast fixes which base the stored pointer refers to. With several bases their addresses
    // can differ, so whoever reads the user data must take it as a cast_base.
    m_body->SetUserData(static_cast<cast_base*>(this));
    m_body->SetCollideCallback({this, [](void* self, const Ostrel::Solid::CollideInfo3& contact) {
                                    static_cast<tire_pile*>(self)->on_contact(contact);
                                }});
}

tire_pile::~tire_pile()
{
    // The body is reference counted and body() hands it out, so it may outlive the pile; the
    // callback and user data both point at the pile and must be cleared.
    m_body->SetCollideCallback({});
    m_body->SetUserData(nullptr);
    m_body->SetSpace(nullptr);
}

void tire_pile::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if ((contact.bits & 2) == 0)
        return;
    collider* other = collider_of(*contact.other);
    // Objects without a collider, and colliders that are no creature, neither jump nor trigger the
    // announcement.
    creature* walker = other != nullptr ? other->creature() : nullptr;
    if (walker == nullptr)
        return;
    walker->jump(m_bounce);
    if (m_on_bounced)
        m_on_bounced();
}

void tire_pile::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                               Ostrel::Reference<Ostrel::Solid::Space3>&,
                               Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_body->SetSpace(trigger_space);
}

void tire_pile::leave_locality()
{
    m_body->SetSpace(nullptr);
}

boost::shared_ptr<tire_pile> make_tire_pile(const Ostrel::Xfm<3, float>& transform,
                                            const Ostrel::Reference<Ostrel::Solid::Shape>& shape, float bounce)
{
    return boost::make_shared<tire_pile>(transform, shape, bounce);
}

}  // namespace tal
