/*
 * Runs the flight of a taken pickup as a per-frame process. Constructing the object registers it;
 * each update then spins the model and moves it toward wherever the target is now. Arrival ends
 * the registration before the handler is called.
 */
#include "player/pickups/collected_pickup.h"

#include <boost/make_shared.hpp>
#include <cmath>

namespace tal {

namespace {

Ostrel::Xfm<3, float> placed(const Ostrel::Matrix<1, 3, float>& position, float angle)
{
    Ostrel::Xfm<3, float> transform;
    transform.YawRotation(angle);
    transform.t = position;
    return transform;
}

}  // namespace

// The process holds a raw pointer to this object, so the object must stay at one address while it
// is registered.
collected_pickup::collected_pickup(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                                   const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                   const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                   const Ostrel::Matrix<1, 3, float>& position, float angle,
                                   const boost::weak_ptr<point>& target, const arrival_function& on_arrival)
    : m_visible(visible_space, model, placed(position, angle), placed(position, angle)),
      m_process(process_space, {this, &collected_pickup::process}),
      m_kind(kind),
      m_target(target),
      m_angle(angle),
      m_on_arrival(on_arrival)
{
}

void collected_pickup::update()
{
    // Wraps after about one full turn, so the angle does not grow and lose precision in a long
    // flight.
    m_angle = std::fmod(m_angle + spin_step, spin_wrap);
    Ostrel::Matrix<3, 3, float> spin;
    m_visible.SetBasis(spin.YawRotation(m_angle));

    // Locked afresh each frame and held for the rest of the step, so the target cannot vanish
    // between the check and its use.
    const boost::shared_ptr<point> target = m_target.lock();
    if (!target)
        return;
    const Ostrel::Matrix<1, 3, float> t = target->position();
    Ostrel::Matrix<1, 3, float> p = m_visible.GetTransform().t;
    const Ostrel::Matrix<1, 3, float> d{t.x - p.x, t.y + 1.0f - p.y, t.z - p.z};
    // The square root of 0.3 is about 0.55, three times a step of 0.183, so a step cannot jump
    // over the aim, and Normalize is not given a zero vector.
    if (Ostrel::LengthSquared(d) > arrival_distance_squared) {
        p += Ostrel::Normalize(d) * speed;
        m_visible.SetPosition(p);
        return;
    }
    // Out of the frame loop first, so that it arrives once however long its owner keeps it.
    m_process.SetSpace({});
    // Set before the call, so the handler already sees arrived() as true.
    m_arrived = true;
    m_on_arrival(m_kind);
    // Kept last, so that no member is used after die().
    if (keeper)
        die();
}

boost::shared_ptr<collected_pickup> make_collected_pickup(const re::name& kind,
                                                          const Ostrel::Reference<Ostrel::Model>& model,
                                                          const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                                          const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                                          const Ostrel::Matrix<1, 3, float>& position, float angle,
                                                          const boost::weak_ptr<point>& target,
                                                          const arrival_function& on_arrival)
{
    return boost::make_shared<collected_pickup>(kind, model, visible_space, process_space, position, angle, target,
                                                on_arrival);
}

}  // namespace tal
