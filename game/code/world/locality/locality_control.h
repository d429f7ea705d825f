#pragma once
// Switches level entities on and off by the camera: each frame it examines 16 registered
// entities in turn, entering those that came into view into the level's spaces and taking out
// those that left it. It holds entities weakly, never keeping one alive. Game thread only.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <deque>

#include "Gfx/View/View.h"
#include "world/entity/local.h"

namespace tal {

class locality_control {
public:
    static constexpr unsigned int visits_per_update = 16;

    // The entity starts out of the level.
    void register_local(const boost::shared_ptr<local>& entity);

    // Uses the view's eye position and its frustum as of its last Ostrel::View::Update.
    void update(const Ostrel::View& view, Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space);

    std::size_t entry_count() const { return m_entries.size(); }

private:
    struct entry {
        bool active = false;
        boost::weak_ptr<local> entity;
    };

    std::deque<entry> m_entries;
    unsigned int m_cursor = 0;
};

boost::shared_ptr<locality_control> make_locality_control();

}  // namespace tal
