#pragma once
// The sentry robot's one beam: a fast sphere that flies straight in the level's body space until
// it meets level geometry, with a hurt sphere in the trigger space that pushes the avatar aside and
// ends the beam there, and the body effect drawn along its flight. Firing again while it flies takes
// it back and launches it anew.

#include <boost/shared_ptr.hpp>

#include "Gfx/Process/Process.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "world/entity/cast_base.h"
#include "world/level_particles/particle_system.h"
#include "world/reactions/collider.h"

namespace tal {

class robot_beam : public cast_base, public collider {
public:
    static constexpr float radius = 0.5f;

    robot_beam(int id, const boost::shared_ptr<tal::particle_system>& particles);
    ~robot_beam();
    robot_beam(const robot_beam&) = delete;
    robot_beam& operator=(const robot_beam&) = delete;

    // Shown to what the hurt sphere meets: a push along the flight.
    tal::reaction reaction() const override;

    void fire(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
              const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
              const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
              const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space, const Ostrel::Matrix<1, 3, float>& start,
              const Ostrel::Matrix<1, 3, float>& velocity, float facing);

    bool flying() const { return m_process.Space() != nullptr; }
    // Whether the beam has ended since the last call; where it was then.
    bool take_hit();
    const Ostrel::Xfm<3, float>& effect_transform() const { return m_effect_transform; }
    Ostrel::Matrix<1, 3, float> position() const { return m_flight->GetPosition(); }

private:
    static void run(void* self) { static_cast<robot_beam*>(self)->update(); }
    void update();
    static void flight_contact(void* self, const Ostrel::Solid::CollideInfo3& info);
    static void hurt_contact(void* self, const Ostrel::Solid::CollideInfo3& info);
    static void flight_moved(void* self, const Ostrel::Matrix<1, 3, float>& position);

    Ostrel::Process m_process;
    Ostrel::Reference<Ostrel::Solid::Object3> m_flight;
    Ostrel::Reference<Ostrel::Solid::Object3> m_hurt;
    boost::shared_ptr<particle_emitter> m_effect;
    Ostrel::Xfm<3, float> m_effect_transform = Ostrel::Xfm<3, float>().Identity();
    bool m_hit = false;
};

}  // namespace tal
