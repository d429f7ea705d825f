#pragma once
// The level's register of what appears later: the "Fragment" nodes inside breakable pieces, which
// appear once the piece is gone, and the children of spawners, which are created again while they
// are missing. Fragments are kept by the name of the node they belong to. Game thread only.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <deque>
#include <map>

#include "Gfx/Scene/EntityData.h"
#include "Win/Math/Xfm.h"
#include "services/re/name.h"

namespace tal {

class entity_factory;

class breakables {
public:
    struct fragment {
        re::name key;
        Ostrel::EntityData node;
        Ostrel::Xfm<3, float> transform;
        boost::weak_ptr<const void> spawned;
        int countdown;  // frames
    };
    using fragment_map = std::multimap<std::uint32_t, fragment>;

    struct piece {
        boost::weak_ptr<const void> entity;
        re::name key;
    };

    struct spawner {
        int period;     // frames
        int remaining;  // spawns left; -1 for no limit
        bool shuffle;
        bool children_found;
        fragment_map::iterator first_child, past_children;
        re::name key;
    };

    void add_fragment(const char* parent_name, const Ostrel::EntityData& node);
    void add_piece(const char* name, const boost::weak_ptr<const void>& entity);
    // Positive periods count whole seconds; zero and negative ones are kept as given.
    void add_spawner(const char* name, float period_seconds, int max_spawns, bool shuffle);

    const std::deque<piece>& pieces() const { return m_pieces; }
    const std::deque<spawner>& spawners() const { return m_spawners; }
    const fragment_map& fragments() const { return m_fragments; }

private:
    friend void update_breakables(breakables& level, entity_factory& factory);

    void update_spawner(spawner& record, entity_factory& factory);

    std::deque<spawner> m_spawners;
    std::deque<piece> m_pieces;
    fragment_map m_fragments;
};

boost::shared_ptr<breakables> make_breakables();

// One frame: the fragments of pieces that are gone are created, and the spawners spawn and wait.
void update_breakables(breakables& level, entity_factory& factory);

}  // namespace tal
