/*
 * Files a pickup in two grids under one position and takes it out again once it is collected. The
 * space sets the active state and the visual; collect() clears both for good when the collect
 * function accepts. Each pickup shares ownership of its space, so the space is still there when
 * the destructor unlinks from it.
 */
#include "player/pickups/pickup.h"

#include <boost/make_shared.hpp>

#include "player/pickups/pickup_space.h"

namespace tal {

pickup::pickup(const boost::shared_ptr<pickup_space>& space, const Ostrel::Matrix<1, 3, float>& position, float radius,
               const pickup_activate_function& activate, const re::name& kind, const pickup_collect_function& collect)
    : m_space(space),
      m_activation(this),
      m_collection(this),
      m_activate(activate),
      m_collect(collect),
      m_radius(radius),
      m_kind(kind)
{
    m_activation.Insert(space->m_activation_grid, position);
    m_collection.Insert(space->m_collection_grid, position);
}

pickup::~pickup()
{
    // The active list holds raw pointers, so a destroyed pickup left in it would dangle.
    if (m_active)
        m_space->unlink_active(*this);
}

void pickup::set_position(const Ostrel::Matrix<1, 3, float>& position)
{
    m_activation.SetPosition(position);
    m_collection.SetPosition(position);
}

coin_info pickup::collect(float scale)
{
    pickup_space& space = *m_space;
    coin_info taken = m_collect(space.m_particles, space.m_sounds, space.m_process_space, space.m_visible_space, scale);
    // Refused: the grid entries, the visual and the active state stay as they are, so a later call
    // can try again.
    if (taken.kind.empty())
        return taken;
    m_activation.Remove();
    m_collection.Remove();
    // Off the active list too: switching it off later would file it for activation again.
    if (m_active) {
        space.unlink_active(*this);
        // Cleared so that the destructor does not unlink a second time; with its links already
        // null, that would reset both ends of the list and lose the other active pickups.
        m_active = false;
    }
    m_visual.reset();
    m_collected = true;
    return taken;
}

boost::shared_ptr<pickup> make_pickup(const boost::shared_ptr<pickup_space>& space,
                                      const Ostrel::Matrix<1, 3, float>& position, float radius,
                                      const pickup_activate_function& activate, const re::name& kind,
                                      const pickup_collect_function& collect)
{
    return boost::make_shared<pickup>(space, position, radius, activate, kind, collect);
}

}  // namespace tal
