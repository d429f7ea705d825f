/*
 * Keeps a trigger volume in the level while it is local and answers touchers with its name and
 * respawn place. It handles contacts itself only after add_on_reached has armed it. The first
 * contact with the avatar's bit disarms it and runs the callbacks gathered so far.
 */
#include "entities/checkpoint/checkpoint.h"

#include <boost/make_shared.hpp>
#include <utility>

#include "Solid/Space3.h"

namespace tal {

checkpoint::checkpoint(std::int32_t id, const Ostrel::Xfm<3, float>& trigger, const Ostrel::Xfm<3, float>& respawn,
                       const Ostrel::Reference<Ostrel::Solid::Shape>& shape, const re::name& name)
    : local(trigger.t),
      collider(id),
      m_body(Ostrel::Solid::Object3::CreateIn(nullptr, shape, trigger)),
      m_name(name),
      m_respawn(respawn)
{
    touched = this;
    m_body->SetCategoryMask(category);
    m_body->SetMass(0.0f);
    m_body->SetUserData(static_cast<cast_base*>(this));
}

checkpoint::~checkpoint()
{
    // The body is reference counted and may outlive the checkpoint, so it must stop pointing here.
    m_body->SetCollideCallback({});
    m_body->SetUserData(nullptr);
    m_body->SetSpace(nullptr);
}

void checkpoint::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>&, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                                Ostrel::Reference<Ostrel::Solid::Space3>&,
                                Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_body->SetSpace(trigger_space);
}

void checkpoint::leave_locality()
{
    m_body->SetSpace(nullptr);
}

tal::reaction checkpoint::reaction() const
{
    return checkpoint_reaction(m_name, m_respawn);
}

void checkpoint::add_on_reached(const boost::function<void()>& callback)
{
    m_on_reached.push_back(callback);
    // Adding a callback after the checkpoint has fired arms it again, for the new callback alone,
    // since firing emptied the list.
    m_body->SetCollideMask(1);
    m_body->SetCollideCallback({this, &checkpoint::contact});
}

void checkpoint::contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    static_cast<checkpoint*>(self)->on_contact(info);
}

void checkpoint::on_contact(const Ostrel::Solid::CollideInfo3& info)
{
    // A contact without this bit leaves the checkpoint armed.
    if ((info.bits & 1) == 0)
        return;
    // Disarming comes before the callbacks, so one that calls add_on_reached leaves the checkpoint
    // armed again. Done afterwards, it would undo that. The loop below uses only the local list,
    // never a member.
    m_body->SetCollideCallback({});
    m_body->SetCollideMask(0);
    // A callback may end the level and with it this checkpoint, so the list leaves it first.
    const std::vector<boost::function<void()>> reached = std::exchange(m_on_reached, {});
    for (const boost::function<void()>& callback : reached)
        callback();
}

boost::shared_ptr<checkpoint> make_checkpoint(std::int32_t id, const Ostrel::Xfm<3, float>& trigger,
                                              const Ostrel::Xfm<3, float>& respawn,
                                              const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                                              const re::name& name)
{
    return boost::make_shared<checkpoint>(id, trigger, respawn, shape, name);
}

}  // namespace tal
