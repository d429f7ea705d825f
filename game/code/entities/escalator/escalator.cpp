#include "entities/escalator/escalator.h"

#include <boost/make_shared.hpp>
#include <cmath>

#include "player/creature/creature.h"
#include "world/reactions/collider.h"

namespace tal {

escalator::escalator(const Ostrel::Xfm<3, float>& transform, const Ostrel::Matrix<1, 3, float>& force,
                     const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                     const Ostrel::Reference<Ostrel::Solid::Shape>& shape)
    : body(Ostrel::Solid::Object3::CreateIn(body_space, shape, transform)),
      base_push(force),
      current_push(force)
{
    body->SetMass(Ostrel::Solid::kMaxFloat);
    body->SetCategoryMask(1);
    body->SetCollideMask(3);
    body->SetUserData(&cast);
    body->SetCollideCallback({this, [](void* self, const Ostrel::Solid::CollideInfo3& contact) {
                                  static_cast<escalator*>(self)->on_contact(contact);
                              }});
}

escalator::~escalator()
{
    body->SetCollideCallback({});
    body->SetUserData(nullptr);
    body->SetSpace(nullptr);
}

// The push in the plane of contact, (n x p) x n, is p less its part along the normal. A walking
// body takes it as its velocity; anything else is carried, at half the push on a slope.
void escalator::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    const Ostrel::Matrix<1, 3, float>& n = contact.normal;
    Ostrel::Matrix<1, 3, float> s = current_push - Ostrel::Dot(n, current_push) * n;
    if (collider* other = collider_of(*contact.other))
        if (creature* walker = other->creature()) {
            walker->set_velocity(s);
            return;
        }
    if (std::fabs(s.y) > 0.01f)
        s *= 0.5f;
    contact.other->SetPosition(contact.other->GetPosition() + s);
}

boost::shared_ptr<escalator> make_escalator(const Ostrel::Xfm<3, float>& transform,
                                            const Ostrel::Matrix<1, 3, float>& force,
                                            const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                            const Ostrel::Reference<Ostrel::Solid::Shape>& shape)
{
    return boost::make_shared<escalator>(transform, force, body_space, shape);
}

}  // namespace tal
