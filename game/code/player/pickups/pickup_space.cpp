/*
 * Switches pickups on and off by their distance from a point and offers nearby ones for
 * collection. A pickup that is off waits in the activation grid; update() moves it to the active
 * list with its visual made, and back again when it is far. The collection grid keeps it through
 * both states until it is taken, so collect() does not depend on update() having switched it on.
 */
#include "player/pickups/pickup_space.h"

#include <boost/make_shared.hpp>

#include "Win/Thread/DataStack.h"
#include "world/level_names/pickup_kinds.h"

namespace tal {

namespace {

// The collector's reach counts only for these; every other kind is reached from 1.0.
bool uses_reach(const re::name& kind)
{
    return kind == pickup_kind::coin || kind == pickup_kind::gold_coin || kind == pickup_kind::platinum_coin ||
           kind == pickup_kind::health;
}

constexpr float fixed_reach = 1.0f;

float distance_squared(const Ostrel::Matrix<1, 3, float>& a, const Ostrel::Matrix<1, 3, float>& b)
{
    const Ostrel::Matrix<1, 3, float> d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Query results on the thread's scratch stack.
class query_results {
public:
    // Sized for max_query pointers, the same limit that both queries pass.
    query_results()
        : m_allocation(pickup_space::max_query * sizeof(Ostrel::PointSpace::Point*),
                       alignof(Ostrel::PointSpace::Point*))
    {
    }

    Ostrel::PointSpace::Point** points() const { return static_cast<Ostrel::PointSpace::Point**>(m_allocation.Get()); }
    // The downcast relies on both grids holding pickup_point entries alone.
    pickup& operator[](std::uint32_t i) const { return *static_cast<pickup_point*>(points()[i])->entry; }

private:
    Ostrel::DataStack::Allocation m_allocation;
};

}  // namespace

// Each cell size doubles as the radius of the queries on its grid.
pickup_space::pickup_space(const boost::shared_ptr<particle_system>& particles,
                           const boost::shared_ptr<sound_engine>& sounds,
                           const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                           const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, std::uint32_t capacity,
                           float collection_cell_size, float activation_cell_size)
    : m_particles(particles),
      m_sounds(sounds),
      m_process_space(process_space),
      m_visible_space(visible_space),
      m_collection_grid(Ostrel::PointSpace::Create(capacity, collection_cell_size)),
      m_collection_radius(collection_cell_size),
      m_activation_grid(Ostrel::PointSpace::Create(capacity, activation_cell_size)),
      m_activation_radius(activation_cell_size)
{
}

void pickup_space::update(const Ostrel::Matrix<1, 3, float>& p)
{
    {
        // Scoped so that the scratch memory goes back before the active list is walked.
        const query_results found;
        const std::uint32_t count = m_activation_grid->Query(p, m_activation_radius, found.points(), max_query);
        for (std::uint32_t i = 0; i < count; ++i) {
            pickup& entry = found[i];
            entry.m_visual = entry.m_activate(m_visible_space, entry.position());
            // Out of the grid while on, or the next update would find it again, make a second
            // visual and link it into the list twice.
            entry.m_activation.Remove();
            entry.m_active = true;
            append_active(entry);
        }
    }
    // Compared squared, which saves a root: with a radius of 30 a pickup goes off at a squared
    // distance of 900 or more.
    const float limit = m_activation_radius * m_activation_radius;
    for (pickup* entry = m_first_active; entry != nullptr;) {
        // Read ahead, because switch_off clears the entry's links.
        pickup* const next = entry->m_next;
        if (distance_squared(entry->position(), p) >= limit)
            switch_off(*entry);
        entry = next;
    }
}

// The results are raw pointers, so the handler must not destroy a pickup that is still to come in
// them.
void pickup_space::collect(const Ostrel::Matrix<1, 3, float>& p, float reach, float scale,
                           const boost::function<void(const coin_info&)>& handler)
{
    const query_results found;
    const std::uint32_t count = m_collection_grid->Query(p, m_collection_radius, found.points(), max_query);
    for (std::uint32_t i = 0; i < count; ++i) {
        pickup& entry = found[i];
        // A coin of radius 0.5 with reach 3 gives r = 3.5 and is offered below a squared distance
        // of 12.25; a kind outside the list gives 1.5 and 2.25, whatever the reach.
        const float r = entry.m_radius + (uses_reach(entry.m_kind) ? reach : fixed_reach);
        if (distance_squared(entry.position(), p) >= r * r)
            continue;
        // The loop walks an array of results, not the grid, so a taken pickup can leave the grids
        // here.
        const coin_info taken = entry.collect(scale);
        if (!taken.kind.empty())
            handler(taken);
    }
}

void pickup_space::append_active(pickup& entry)
{
    // On an empty list the entry becomes both first and last.
    entry.m_previous = m_last_active;
    entry.m_next = nullptr;
    (m_last_active ? m_last_active->m_next : m_first_active) = &entry;
    m_last_active = &entry;
}

// Where a neighbour is missing, the list's own first or last pointer is updated instead, so
// removing the sole entry leaves both null. The entry must be linked when this is called. The
// active flag is left to the caller.
void pickup_space::unlink_active(pickup& entry)
{
    (entry.m_previous ? entry.m_previous->m_next : m_first_active) = entry.m_next;
    (entry.m_next ? entry.m_next->m_previous : m_last_active) = entry.m_previous;
    entry.m_next = entry.m_previous = nullptr;
}

void pickup_space::switch_off(pickup& entry)
{
    entry.m_active = false;
    entry.m_visual.reset();
    // Filed at the current position, which set_position may have changed while the pickup was on;
    // from here update() can find it again.
    entry.m_activation.Insert(m_activation_grid, entry.position());
    unlink_active(entry);
}

boost::shared_ptr<pickup_space> make_pickup_space(const boost::shared_ptr<particle_system>& particles,
                                                  const boost::shared_ptr<sound_engine>& sounds,
                                                  const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                                  const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                                  int capacity, float collection_cell_size, float activation_cell_size)
{
    return boost::make_shared<pickup_space>(particles, sounds, process_space, visible_space, std::uint32_t(capacity),
                                            collection_cell_size, activation_cell_size);
}

}  // namespace tal
