/*
 * Holds living entities by address and moves them to a released list when they are taken, noting
 * where coins were dropped, for tests to look at.
 */
#include "game/world/support/level_owner.h"

boost::shared_ptr<const tal::mortal> level_owner::take(const tal::mortal* entity)
{
    const auto found = m_living.find(entity);
    if (found == m_living.end())
        return {};
    // Copied out before the erase, which makes found invalid.
    boost::shared_ptr<const tal::mortal> taken = found->second;
    m_living.erase(found);
    m_released.push_back(taken);
    return taken;
}

boost::shared_ptr<const tal::mortal> level_owner::take_dropping_coins(const tal::mortal* entity,
                                                                      const Ostrel::Matrix<1, 3, float>& position)
{
    boost::shared_ptr<const tal::mortal> taken = take(entity);
    // An entity that isn't living here leaves no loot position.
    if (taken)
        loot_positions.push_back(position);
    return taken;
}

void level_owner::add(const boost::shared_ptr<tal::mortal>& entity)
{
    entity->keeper = this;
    m_living[entity.get()] = entity;
}

void level_owner::remove(const boost::shared_ptr<tal::mortal>& entity)
{
    take(entity.get());
    m_released.push_back(entity);
}
