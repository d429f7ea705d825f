/*
 * Watches a target's position and calls one function when it comes into a sphere and another when
 * it goes out. The locality methods attach and detach the process that runs the check. Between
 * checks m_inside remembers the last answer, so a call happens on a change and not on every step.
 */
#include "player/camera/camera_control_sphere.h"

#include <boost/make_shared.hpp>

namespace tal {

camera_control_sphere::camera_control_sphere(bool first_time_only, const boost::weak_ptr<const target>& target,
                                             const Ostrel::Matrix<1, 3, float>& centre, float radius,
                                             const boost::function<void()>& on_enter,
                                             const boost::function<void()>& on_exit)
    : local(centre, radius, default_height_limit),
      m_first_time_only(first_time_only),
      m_target(target),
      m_radius_squared(radius * radius),
      m_on_enter(on_enter),
      m_on_exit(on_exit)
{
    // The callback holds a bare pointer to this object; the process has no space yet, so nothing
    // runs until enter_locality.
    m_process.SetCallback({this, update_camera_sphere});
}

std::string camera_control_sphere::type_name() const
{
    return "camera_control_sphere";
}

void camera_control_sphere::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                           Ostrel::Reference<Ostrel::VisibleSpace3>&,
                                           Ostrel::Reference<Ostrel::Solid::Space3>&,
                                           Ostrel::Reference<Ostrel::Solid::Space3>&)
{
    m_process.SetSpace(process_space);
}

void camera_control_sphere::leave_locality()
{
    m_process.SetSpace(Ostrel::Reference<Ostrel::ProcessSpace>());
}

void camera_control_sphere::update_camera_sphere(void* sphere)
{
    static_cast<camera_control_sphere*>(sphere)->update();
}

void camera_control_sphere::update()
{
    // The lock keeps the target alive for the rest of this check; the weak pointer alone would
    // not.
    const boost::shared_ptr<const target> followed = m_target.lock();
    if (!followed) {
        die();
        return;
    }
    // Squared lengths avoid a square root. With radius 3, a target exactly 3 away gives 9 > 9,
    // which is false, so the surface counts as outside.
    const bool now_inside = m_radius_squared > Ostrel::LengthSquared(followed->position() - position);
    if (now_inside == m_inside)
        return;
    // Stored before the calls, so a function that asks inside() gets the new answer. Both
    // functions must be set, because calling an empty boost::function throws.
    m_inside = now_inside;
    if (now_inside) {
        m_on_enter();
    } else {
        m_on_exit();
        if (m_first_time_only)
            die();
    }
}

boost::shared_ptr<camera_control_sphere>
make_camera_control_sphere(bool first_time_only, const boost::weak_ptr<const target>& target,
                           const Ostrel::Matrix<1, 3, float>& centre, float radius,
                           const boost::function<void()>& on_enter, const boost::function<void()>& on_exit)
{
    return boost::make_shared<camera_control_sphere>(first_time_only, target, centre, radius, on_enter, on_exit);
}

}  // namespace tal
