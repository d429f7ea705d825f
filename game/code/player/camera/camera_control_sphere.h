#pragma once
// A level zone that tells the camera when the player's avatar enters or leaves it: it calls its
// enter function when the avatar comes strictly inside the sphere and its exit function when it
// leaves again. It runs only while the locality control has it in the level. A sphere made for
// the first time only leaves the level after the first exit, and any sphere leaves once its
// target is gone. Game thread only.

#include <boost/function.hpp>
#include <boost/weak_ptr.hpp>

#include "Gfx/Process/Process.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/entity/target.h"

namespace tal {

class camera_control_sphere final : public local, public mortal {
public:
    camera_control_sphere(bool first_time_only, const boost::weak_ptr<const target>& target,
                          const Ostrel::Matrix<1, 3, float>& centre, float radius,
                          const boost::function<void()>& on_enter, const boost::function<void()>& on_exit);

    std::string type_name() const override;
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    bool inside() const { return m_inside; }

private:
    static void update_camera_sphere(void* sphere);
    void update();

    bool m_first_time_only;
    boost::weak_ptr<const target> m_target;
    float m_radius_squared;
    boost::function<void()> m_on_enter;
    boost::function<void()> m_on_exit;
    Ostrel::Process m_process;
    bool m_inside = false;
};

boost::shared_ptr<camera_control_sphere>
make_camera_control_sphere(bool first_time_only, const boost::weak_ptr<const target>& target,
                           const Ostrel::Matrix<1, 3, float>& centre, float radius,
                           const boost::function<void()>& on_enter, const boost::function<void()>& on_exit);

}  // namespace tal
