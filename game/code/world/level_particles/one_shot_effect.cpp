/*
 * Plays one particle emitter to its end and then takes itself out of the world. The constructor
 * makes, places and shows the emitter, and the process callback steps it until it is done.
 */
#include "world/level_particles/one_shot_effect.h"

#include <boost/make_shared.hpp>

namespace tal {

one_shot_effect::one_shot_effect(const boost::shared_ptr<particle_system>& system, const char* effect_name,
                                 const Ostrel::Xfm<3, float>& transform,
                                 const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                 const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space)
    : m_effect(make_particle_emitter(system, effect_name)),
      m_process(process_space, {this, &one_shot_effect::run})
{
    // Placed before it joins the visible space, so it is not in there at the identity transform it
    // was made with.
    m_effect->set_transform(transform);
    m_effect->set_visible_space(visible_space);
}

void one_shot_effect::update()
{
    m_effect->step();
    if (!m_effect->is_done())
        return;
    // The process is detached first, so the stepping ends even without a keeper; die() stays last,
    // as the owner may let go of the object there.
    m_process.SetSpace(nullptr);
    if (keeper)
        die();
}

boost::shared_ptr<one_shot_effect>
make_particle_emitter_effect(const boost::shared_ptr<particle_system>& system, const char* effect_name,
                             const Ostrel::Xfm<3, float>& transform,
                             const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                             const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space)
{
    return boost::make_shared<one_shot_effect>(system, effect_name, transform, process_space, visible_space);
}

}  // namespace tal
