#pragma once
// The pizza oven's projectile: a spinning pizza that flies straight on without gravity. It has no
// process: its flying body's moves drive it. Three bodies report its contacts: the flying body,
// a lower one a unit below it (both in the trigger space) and, from its 60th move on, a ground
// body in the body space; once any of them meets something of category 1 it is spent, and the
// oven that threw it plays its hit effect and drops it.

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "Gfx/Visible/Visible.h"
#include "Solid/Object3.h"
#include "world/entity/cast_base.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class pizza : public collider, public cast_base, public mortal {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    static constexpr const char* model_name = "Pizza.model";
    // Moves before the ground body joins.
    static constexpr int ground_delay = 60;

    // The oven's id.
    pizza(const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
          const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
          const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space, const vec3& position, const vec3& velocity,
          std::int32_t id);
    pizza(const pizza&) = delete;
    pizza& operator=(const pizza&) = delete;
    ~pizza();

    tal::reaction reaction() const override;

    bool alive() const { return m_alive; }
    Ostrel::Xfm<3, float> transform() const;
    // What tests read.
    const Ostrel::Reference<Ostrel::Solid::Object3>& flying_body() const { return m_flying; }
    const Ostrel::Reference<Ostrel::Solid::Object3>& lower_body() const { return m_lower; }
    const Ostrel::Reference<Ostrel::Solid::Object3>& ground_body() const { return m_ground; }
    const Ostrel::VisibleModel& visible() const { return m_model; }

private:
    static void moved(void* self, const vec3& p) { static_cast<pizza*>(self)->on_moved(p); }
    static void touched(void* self, const Ostrel::Solid::CollideInfo3& contact);
    void on_moved(const vec3& p);
    void take_contacts(Ostrel::Solid::Object3& body);

    Ostrel::Reference<Ostrel::Solid::Object3> m_flying;
    Ostrel::Reference<Ostrel::Solid::Object3> m_lower;
    Ostrel::Reference<Ostrel::Solid::Object3> m_ground;
    Ostrel::VisibleModel m_model;
    float m_spin = 0;
    Ostrel::Reference<Ostrel::Solid::Space3> m_body_space;
    int m_steps = 0;
    bool m_alive = true;
};

boost::shared_ptr<pizza> make_pizza(const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                    const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                    const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                                    const Ostrel::Matrix<1, 3, float>& position,
                                    const Ostrel::Matrix<1, 3, float>& velocity, std::int32_t id);

}  // namespace tal
