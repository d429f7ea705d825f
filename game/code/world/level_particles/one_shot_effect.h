#pragma once
// An effect fired once at a place, as an entity: in the level's visible space at once, stepped
// each frame in the process space, and leaving its owner in the frame the effect has finished.
// The caller hands it to an owner (tal::mortal::spawn); until then, it is only a pointer that
// nothing steps.

#include <boost/shared_ptr.hpp>

#include "Gfx/Process/Process.h"
#include "world/entity/mortal.h"
#include "world/level_particles/particle_system.h"

namespace tal {

class one_shot_effect : public mortal {
public:
    one_shot_effect(const boost::shared_ptr<particle_system>& system, const char* effect_name,
                    const Ostrel::Xfm<3, float>& transform,
                    const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                    const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space);
    one_shot_effect(const one_shot_effect&) = delete;
    one_shot_effect& operator=(const one_shot_effect&) = delete;

    const particle_emitter& effect() const { return *m_effect; }

private:
    static void run(void* self) { static_cast<one_shot_effect*>(self)->update(); }
    void update();

    boost::shared_ptr<particle_emitter> m_effect;
    Ostrel::Process m_process;
};

boost::shared_ptr<one_shot_effect>
make_particle_emitter_effect(const boost::shared_ptr<particle_system>& system, const char* effect_name,
                             const Ostrel::Xfm<3, float>& transform,
                             const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                             const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space);

}  // namespace tal
