/*
 * Runs a particle effect from a process of its own while the locality has the emitter in the
 * level. Entering gives the effect its visible space and starts the process, leaving undoes both,
 * and update ends the emitter after the step that finishes the effect.
 */
#include "entities/emitter/emitter.h"

#include <boost/make_shared.hpp>

namespace tal {

emitter::emitter(const Ostrel::Xfm<3, float>& transform, const boost::shared_ptr<particle_emitter>& effect)
    : local(transform.t, view_radius),
      m_effect(effect),
      m_process(nullptr, {this, &emitter::run})
{
    m_effect->set_transform(transform);
}

void emitter::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                             Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                             Ostrel::Reference<Ostrel::Solid::Space3>&, Ostrel::Reference<Ostrel::Solid::Space3>&)
{
    m_effect->set_visible_space(visible_space);
    m_process.SetSpace(process_space);
}

void emitter::leave_locality()
{
    m_effect->set_visible_space(nullptr);
    m_process.SetSpace(nullptr);
}

void emitter::update()
{
    m_effect->step();
    if (m_effect->is_done()) {
        // Out of the frame loop, so that it leaves once however long its owner keeps it.
        m_process.SetSpace(nullptr);
        // Kept last, since the owner may let go of the emitter here.
        die();
    }
}

boost::shared_ptr<emitter> make_emitter(const Ostrel::Xfm<3, float>& transform,
                                        const boost::shared_ptr<particle_emitter>& effect)
{
    return boost::make_shared<emitter>(transform, effect);
}

}  // namespace tal
