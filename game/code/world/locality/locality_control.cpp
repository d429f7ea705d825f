/*
 * Brings level entities into the spaces as the camera comes to see them and takes them out again,
 * spreading the visibility tests over successive frames. Each update moves the cursor on and tests
 * entries from there. An entry's active flag makes entering and leaving alternate.
 */
#include "world/locality/locality_control.h"

#include <algorithm>
#include <boost/make_shared.hpp>

namespace tal {

namespace {

bool in_view(const local& entity, const Ostrel::View& view, float camera_height)
{
    // The first test rules an entity out once the camera is height_limit or more above it: with a
    // limit of 20 and y at 5, an eye at 24 passes and one at 25 does not.
    return entity.height_limit > camera_height - entity.position.y &&
           view.TestSphere(entity.position, entity.view_radius) != Ostrel::View::kOutside;
}

}  // namespace

void locality_control::register_local(const boost::shared_ptr<local>& entity)
{
    m_entries.push_back(entry{false, entity});
}

void locality_control::update(const Ostrel::View& view, Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                              Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                              Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                              Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    if (m_entries.empty())
        return;
    const float camera_height = view.GetCamera().t.y;
    const auto count = static_cast<unsigned int>(m_entries.size());
    // With 5 entries the 16 visits wrap round and the repeats find active up to date. The modulo
    // also brings back a cursor left too high by the erasure below.
    m_cursor = (m_cursor + visits_per_update) % count;
    unsigned int at = m_cursor;
    for (unsigned int visit = 0; visit < visits_per_update; ++visit, at = (at + 1) % count) {
        entry& examined = m_entries[at];
        const boost::shared_ptr<local> entity = examined.entity.lock();
        if (!entity)
            continue;
        const bool seen = in_view(*entity, view, camera_height);
        if (seen && !examined.active) {
            entity->enter_locality(process_space, visible_space, body_space, trigger_space);
            examined.active = true;
        } else if (!seen && examined.active) {
            entity->leave_locality();
            examined.active = false;
        }
    }
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [](const entry& e) { return e.entity.expired(); }),
        m_entries.end());
}

boost::shared_ptr<locality_control> make_locality_control()
{
    return boost::make_shared<locality_control>();
}

}  // namespace tal
