#pragma once
// One pickup of a level: a record filed in the two grids of the level's pickup space, which
// switches it on (its visual made by the entity that owns it) while the camera is near, off again
// when it is far, and hands it to its collect function when the avatar reaches it. Held by the
// entity that made it; destroying it takes it out of the space.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "Gfx/PointSpace/PointSpace.h"
#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "player/pickups/coin_info.h"

namespace tal {

class particle_system;
class pickup;
class pickup_space;
struct sound_engine;

// Makes the pickup's visual in the visible space at the position; kept while the pickup is on.
using pickup_activate_function = boost::function<boost::shared_ptr<void>(
    Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, const Ostrel::Matrix<1, 3, float>& position)>;
// Decides whether the pickup is taken by a collector of that scale; an empty kind refuses it.
using pickup_collect_function = boost::function<coin_info(
    const boost::shared_ptr<particle_system>& particles, const boost::shared_ptr<sound_engine>& sounds,
    Ostrel::Reference<Ostrel::ProcessSpace>& process_space, Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
    float scale)>;

// A grid entry that leads back to its pickup.
struct pickup_point : Ostrel::PointSpace::Point {
    explicit pickup_point(pickup* entry) : entry(entry) {}
    pickup* const entry;
};

class pickup {
public:
    pickup(const boost::shared_ptr<pickup_space>& space, const Ostrel::Matrix<1, 3, float>& position, float radius,
           const pickup_activate_function& activate, const re::name& kind, const pickup_collect_function& collect);
    ~pickup();
    pickup(const pickup&) = delete;
    pickup& operator=(const pickup&) = delete;

    void set_position(const Ostrel::Matrix<1, 3, float>& position);
    const Ostrel::Matrix<1, 3, float>& position() const { return m_collection.Position(); }
    const re::name& kind() const { return m_kind; }
    float radius() const { return m_radius; }
    bool active() const { return m_active; }
    bool collected() const { return m_collected; }
    const boost::shared_ptr<void>& visual() const { return m_visual; }
    // The pickup after this one in its space's active list.
    const pickup* next_active() const { return m_next; }

    // Runs the collect function with the space's services; a kind that is not empty consumes the
    // pickup for good.
    coin_info collect(float scale);

private:
    friend class pickup_space;

    boost::shared_ptr<pickup_space> m_space;
    pickup_point m_activation;
    pickup_point m_collection;
    pickup_activate_function m_activate;
    pickup_collect_function m_collect;
    bool m_active = false;
    bool m_collected = false;
    float m_radius;
    boost::shared_ptr<void> m_visual;
    pickup* m_next = nullptr;
    pickup* m_previous = nullptr;
    re::name m_kind;
};

boost::shared_ptr<pickup> make_pickup(const boost::shared_ptr<pickup_space>& space,
                                      const Ostrel::Matrix<1, 3, float>& position, float radius,
                                      const pickup_activate_function& activate, const re::name& kind,
                                      const pickup_collect_function& collect);

}  // namespace tal
