/*
 * Pairs a drawn model with a solid body at one fixed transform. Both are built outside any space,
 * and the locality calls put them into the level's visible and body spaces and take them out again
 * together.
 */
#include "entities/rigid/rigid.h"

#include <boost/make_shared.hpp>

#include "Solid/Space3.h"

namespace tal {

rigid::rigid(const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::Model>& model,
             const Ostrel::Reference<Ostrel::Solid::Shape>& shape)
    : local(transform.t),
      m_visible(nullptr, model, transform, transform),
      m_body(Ostrel::Solid::Object3::CreateIn(nullptr, shape, transform))
{
    // The greatest mass there is keeps other bodies from pushing this one away.
    m_body->SetMass(Ostrel::Solid::kMaxFloat);
}

rigid::~rigid()
{
    // The body is held by a counted reference, so dropping m_body alone need not remove it from
    // its space; it is taken out explicitly.
    m_body->SetSpace(nullptr);
}

void rigid::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>&,
                           Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                           Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                           Ostrel::Reference<Ostrel::Solid::Space3>&)
{
    m_visible.SetSpace(visible_space);
    m_body->SetSpace(body_space);
}

void rigid::leave_locality()
{
    m_visible.SetSpace(nullptr);
    m_body->SetSpace(nullptr);
}

boost::shared_ptr<rigid> make_rigid(const Ostrel::Xfm<3, float>& transform,
                                    const Ostrel::Reference<Ostrel::Model>& model,
                                    const Ostrel::Reference<Ostrel::Solid::Shape>& shape)
{
    return boost::make_shared<rigid>(transform, model, shape);
}

}  // namespace tal
