/*
 * Keeps a massless body in the trigger space and, when something touches it, can spawn an object
 * at the toucher's place. The constructor sets the body up without a collide callback;
 * set_on_contact adds one, and contacts then go through the static contact to on_contact. That
 * method uses the frame count of the process space to space out its runs.
 */
#include "entities/death_zone/death_zone.h"

#include <boost/make_shared.hpp>

#include "Solid/Space3.h"

namespace tal {

death_zone::death_zone(std::int32_t id, const Ostrel::Xfm<3, float>& transform, const char* kind,
                       const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                       const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                       const Ostrel::Reference<Ostrel::ProcessSpace>& clock)
    : collider(id),
      m_kind(kind),
      m_clock(clock),
      m_body(Ostrel::Solid::Object3::CreateIn(nullptr, shape, transform))
{
    touched = this;
    m_body->SetCollideMask(0);
    m_body->SetCategoryMask(category);
    m_body->SetMass(0.0f);
    // User data is a bare pointer, so the cast names the cast_base part; with several bases, other
    // parts of the zone have other addresses.
    m_body->SetUserData(static_cast<cast_base*>(this));
    // The body was made in no space and joins this one last, with its masks and user data already
    // set.
    m_body->SetSpace(trigger_space);
}

death_zone::~death_zone()
{
    // The body is reference counted and could outlast the zone, so both pointers back to the zone
    // are cleared.
    m_body->SetCollideCallback({});
    m_body->SetUserData(nullptr);
    m_body->SetSpace(nullptr);
}

tal::reaction death_zone::reaction() const
{
    return tal::reaction(m_kind);
}

void death_zone::set_on_contact(const contact_callback& callback)
{
    m_on_contact = callback;
    m_body->SetCollideCallback({this, &death_zone::contact});
}

void death_zone::contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    static_cast<death_zone*>(self)->on_contact(info);
}

void death_zone::on_contact(const Ostrel::Solid::CollideInfo3& info)
{
    if (!m_on_contact)
        return;
    // With a last run at frame 10, a contact at frame 14 gives 4 and is dropped; one at 15 gives 5
    // and runs.
    const std::uint32_t now = m_clock->FrameCount();
    // Measured from the last run rather than against now - 5, which wraps in a level's first frames
    // and would let every toucher there run it.
    if (m_effect_ran && now - m_last_effect_frame < frames_between_effects)
        return;
    m_effect_ran = true;
    // Recorded before the callback runs, so a callback that returns null uses up the interval too.
    m_last_effect_frame = now;
    Ostrel::Xfm<3, float> touching;
    touching.basis = info.other->basis;
    touching.t = info.other->position;
    if (const boost::shared_ptr<mortal> spawned = m_on_contact(touching))
        spawn(spawned);
}

boost::shared_ptr<death_zone> make_death_zone(std::int32_t id, const Ostrel::Xfm<3, float>& transform, const char* kind,
                                              const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                                              const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                                              const Ostrel::Reference<Ostrel::ProcessSpace>& clock)
{
    return boost::make_shared<death_zone>(id, transform, kind, trigger_space, shape, clock);
}

}  // namespace tal
