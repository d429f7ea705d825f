#pragma once
// The level's pickups, filed in two point grids: the activation grid, from which the pickups near
// the camera are switched on each drawn frame, and the collection grid, from which the avatar
// takes what it reaches. Both queries test distances strictly and stop at their grid's cell size.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "player/pickups/pickup.h"

namespace tal {

class pickup_space {
public:
    // Each grid's cell size is also its query radius.
    pickup_space(const boost::shared_ptr<particle_system>& particles, const boost::shared_ptr<sound_engine>& sounds,
                 const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                 const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, std::uint32_t capacity,
                 float collection_cell_size, float activation_cell_size);
    pickup_space(const pickup_space&) = delete;
    pickup_space& operator=(const pickup_space&) = delete;

    // Switches on the pickups within the activation radius of p and off those at or beyond it.
    void update(const Ostrel::Matrix<1, 3, float>& p);
    // Takes the pickups that a collector at p of that reach and scale reaches, handing each taken
    // one to the handler.
    void collect(const Ostrel::Matrix<1, 3, float>& p, float reach, float scale,
                 const boost::function<void(const coin_info&)>& handler);

    // At most this many pickups are switched on or taken by one query.
    static constexpr std::uint32_t max_query = 100;

    const pickup* first_active() const { return m_first_active; }
    float collection_radius() const { return m_collection_radius; }
    float activation_radius() const { return m_activation_radius; }
    const boost::shared_ptr<sound_engine>& sounds() const { return m_sounds; }

private:
    friend class pickup;

    void append_active(pickup& entry);
    void unlink_active(pickup& entry);
    void switch_off(pickup& entry);

    boost::shared_ptr<particle_system> m_particles;
    boost::shared_ptr<sound_engine> m_sounds;
    Ostrel::Reference<Ostrel::ProcessSpace> m_process_space;
    Ostrel::Reference<Ostrel::VisibleSpace3> m_visible_space;
    Ostrel::Reference<Ostrel::PointSpace> m_collection_grid;
    float m_collection_radius;
    Ostrel::Reference<Ostrel::PointSpace> m_activation_grid;
    float m_activation_radius;
    pickup* m_first_active = nullptr;
    pickup* m_last_active = nullptr;
};

// The level loader passes 1000, 5.0 and 40.0.
boost::shared_ptr<pickup_space> make_pickup_space(const boost::shared_ptr<particle_system>& particles,
                                                  const boost::shared_ptr<sound_engine>& sounds,
                                                  const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                                  const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                                  int capacity, float collection_cell_size, float activation_cell_size);

}  // namespace tal
