#pragma once
// A cannon ball in flight: it flies straight on at its speed, without gravity, until the world
// stops it, strikes what meets its wide hit sphere, and leaves its owner after about two seconds
// (whether it still moves or not) or once it has fallen out of the level. Whoever fires it hands
// it to an owner.

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "Solid/Object3.h"
#include "world/entity/cast_base.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class cannon_ball : public cast_base, public mortal, public collider {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    static constexpr const char* model_name = "Cannon_Ball.model";
    // Frames it lives before the one on which it leaves.
    static constexpr int flight_steps = 121;

    // The shooter's id.
    cannon_ball(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, const vec3& position,
                const vec3& velocity, std::int32_t id);
    cannon_ball(const cannon_ball&) = delete;
    cannon_ball& operator=(const cannon_ball&) = delete;
    ~cannon_ball();

    tal::reaction reaction() const override { return shot_cannonball_reaction(); }

    // What tests read.
    const Ostrel::Reference<Ostrel::Solid::Object3>& body() const { return m_flight; }
    const Ostrel::Reference<Ostrel::Solid::Object3>& hit_sphere() const { return m_hit; }
    const Ostrel::VisibleModel& visible() const { return m_model; }

private:
    static void moved(void* self, const vec3& p) { static_cast<cannon_ball*>(self)->on_moved(p); }
    void on_moved(const vec3& p);
    // Its life is counted here rather than as it moves: the world calls the move callback only on
    // steps in which the body moved, and a ball that came to rest would stay for good.
    static void run(void* self) { static_cast<cannon_ball*>(self)->age(); }
    void age();

    Ostrel::Process m_process;
    Ostrel::Reference<Ostrel::Solid::Object3> m_flight;
    Ostrel::Reference<Ostrel::Solid::Object3> m_hit;
    Ostrel::VisibleModel m_model;
    int m_frames = 0;
};

boost::shared_ptr<cannon_ball> make_cannon_ball(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                                const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                                const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                                                const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                                const Ostrel::Matrix<1, 3, float>& position,
                                                const Ostrel::Matrix<1, 3, float>& velocity, std::int32_t id);

}  // namespace tal
