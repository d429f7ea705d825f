#include "world/world/breakables.h"

#include <boost/make_shared.hpp>

namespace tal {

void breakables::add_fragment(const char* parent_name, const Ostrel::EntityData&)
{
    m_fragment_parents.emplace_back(parent_name);
}

void breakables::add_piece(const char* name, const boost::weak_ptr<const void>&)
{
    m_pieces.emplace_back(name);
}

void breakables::add_spawner(const char* name, float period, int max_spawns, bool shuffle)
{
    m_spawners.push_back({name, period, max_spawns, shuffle});
}

boost::shared_ptr<breakables> make_breakables()
{
    return boost::make_shared<breakables>();
}

void update_breakables(breakables& level, entity_factory&)
{
    ++level.m_updates;
}

}  // namespace tal
