#pragma once
// A particle effect that follows a moving point: each frame while the locality control has it in
// the level, the effect moves to the point and steps one frame. It leaves its owner when the
// effect has finished or the point is gone. The creator registers it with the locality control
// and hands it to its owner.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <string>

#include "Gfx/Process/Process.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"
#include "world/level_particles/particle_system.h"

namespace tal {

class following_emitter : public local, public mortal {
public:
    static constexpr float view_radius = 1.0f;

    // Throws boost::bad_weak_ptr when the point is gone already.
    following_emitter(const boost::shared_ptr<particle_emitter>& effect, const boost::weak_ptr<point>& followed);
    following_emitter(const following_emitter&) = delete;
    following_emitter& operator=(const following_emitter&) = delete;

    std::string type_name() const override { return "following_emitter"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    // One frame while in a process space.
    void update();

private:
    static void run(void* self) { static_cast<following_emitter*>(self)->update(); }

    boost::weak_ptr<point> m_followed;
    boost::shared_ptr<particle_emitter> m_effect;
    Ostrel::Process m_process;
};

boost::shared_ptr<following_emitter> make_following_emitter(const boost::shared_ptr<particle_emitter>& effect,
                                                            const boost::weak_ptr<point>& followed);

}  // namespace tal
