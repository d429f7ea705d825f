#pragma once
// The level's register of what appears later: the fragments inside breakable objects, the
// breakable pieces and the spawners. It only records them until the breakable objects exist;
// its update then has nothing to do.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <string>
#include <vector>

#include "Gfx/Scene/EntityData.h"

namespace tal {

class entity_factory;

class breakables {
public:
    struct spawner {
        std::string name;
        float period;  // seconds
        int max_spawns;
        bool shuffle;
    };

    void add_fragment(const char* parent_name, const Ostrel::EntityData& node);
    void add_piece(const char* name, const boost::weak_ptr<const void>& entity);
    void add_spawner(const char* name, float period, int max_spawns, bool shuffle);

    const std::vector<std::string>& fragment_parents() const { return m_fragment_parents; }
    const std::vector<std::string>& pieces() const { return m_pieces; }
    const std::vector<spawner>& spawners() const { return m_spawners; }
    int updates() const { return m_updates; }

private:
    friend void update_breakables(breakables& level, entity_factory& factory);

    std::vector<std::string> m_fragment_parents;
    std::vector<std::string> m_pieces;
    std::vector<spawner> m_spawners;
    int m_updates = 0;
};

boost::shared_ptr<breakables> make_breakables();

// One frame of the breakables' work; spawners create their children through the factory.
void update_breakables(breakables& level, entity_factory& factory);

}  // namespace tal
