#pragma once
// The flying copy of a pickup the avatar has just taken: it spins, flies to one unit above its
// target at a constant 11 units per second and, on arrival, hands the kind to the arrival function
// and leaves the level. A target that is gone leaves it spinning where it is.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "services/re/name.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"

namespace tal {

using arrival_function = boost::function<void(const re::name& kind)>;

class collected_pickup : public mortal {
public:
    static constexpr float spin_step = 0.07f;
    static constexpr float spin_wrap = 6.28338f;
    // Units per step.
    static constexpr float speed = 0.18333334f;
    // Arrived within this squared distance of its aim.
    static constexpr float arrival_distance_squared = 0.3f;

    collected_pickup(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                     const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                     const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                     const Ostrel::Matrix<1, 3, float>& position, float angle, const boost::weak_ptr<point>& target,
                     const arrival_function& on_arrival);
    collected_pickup(const collected_pickup&) = delete;
    collected_pickup& operator=(const collected_pickup&) = delete;

    // The per-frame step.
    void update();

    const Ostrel::VisibleModel& visible() const { return m_visible; }
    float angle() const { return m_angle; }
    const re::name& kind() const { return m_kind; }
    bool arrived() const { return m_arrived; }

private:
    static void process(void* self) { static_cast<collected_pickup*>(self)->update(); }

    Ostrel::VisibleModel m_visible;
    Ostrel::Process m_process;
    re::name m_kind;
    boost::weak_ptr<point> m_target;
    float m_angle;
    arrival_function m_on_arrival;
    bool m_arrived = false;
};

boost::shared_ptr<collected_pickup> make_collected_pickup(const re::name& kind,
                                                          const Ostrel::Reference<Ostrel::Model>& model,
                                                          const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                                          const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                                          const Ostrel::Matrix<1, 3, float>& position, float angle,
                                                          const boost::weak_ptr<point>& target,
                                                          const arrival_function& on_arrival);

}  // namespace tal
