/*
 * Runs a particle effect from a process that has a space only between enter_locality and
 * leave_locality. The effect is stepped nowhere but in update, so outside the locality it pauses
 * and later resumes where it stopped.
 */
#include "world/following_emitter/following_emitter.h"

#include <boost/make_shared.hpp>

namespace tal {

// Building a shared_ptr from the weak one throws instead of giving null, so position() always has
// a point to read. The process starts without a space.
following_emitter::following_emitter(const boost::shared_ptr<particle_emitter>& effect,
                                     const boost::weak_ptr<point>& followed)
    : local(boost::shared_ptr<point>(followed)->position(), view_radius),
      m_followed(followed),
      m_effect(effect),
      m_process(nullptr, {this, &following_emitter::run})
{
}

void following_emitter::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                       Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                       Ostrel::Reference<Ostrel::Solid::Space3>&,
                                       Ostrel::Reference<Ostrel::Solid::Space3>&)
{
    m_effect->set_visible_space(visible_space);
    m_process.SetSpace(process_space);
}

void following_emitter::leave_locality()
{
    m_effect->set_visible_space(nullptr);
    m_process.SetSpace(nullptr);
}

void following_emitter::update()
{
    const boost::shared_ptr<point> followed = m_followed.lock();
    if (!followed) {
        die();
        return;
    }
    // The emitter's own position follows too. The placement starts from identity, so the effect
    // takes over the point's position but no rotation.
    position = followed->position();
    Ostrel::Xfm<3, float> placement;
    placement.Identity().t = position;
    m_effect->set_transform(placement);
    m_effect->step();
    if (m_effect->is_done())
        die();
}

boost::shared_ptr<following_emitter> make_following_emitter(const boost::shared_ptr<particle_emitter>& effect,
                                                            const boost::weak_ptr<point>& followed)
{
    return boost::make_shared<following_emitter>(effect, followed);
}

}  // namespace tal
