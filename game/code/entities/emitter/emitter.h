#pragma once
// A particle effect at a place of the level, running while the place is in view. A one-shot
// effect's emitter leaves its owner once the effect has played out; out of view it waits, frozen.
// The creator hands it to its owner and registers it with the locality control.

#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Process/Process.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/level_particles/particle_system.h"

namespace tal {

class emitter : public local, public mortal {
public:
    static constexpr float view_radius = 5.0f;

    emitter(const Ostrel::Xfm<3, float>& transform, const boost::shared_ptr<particle_emitter>& effect);
    emitter(const emitter&) = delete;
    emitter& operator=(const emitter&) = delete;

    std::string type_name() const override { return "emitter"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    // One frame while in view.
    void update();

private:
    static void run(void* self) { static_cast<emitter*>(self)->update(); }

    boost::shared_ptr<particle_emitter> m_effect;
    Ostrel::Process m_process;
};

boost::shared_ptr<emitter> make_emitter(const Ostrel::Xfm<3, float>& transform,
                                        const boost::shared_ptr<particle_emitter>& effect);

}  // namespace tal
