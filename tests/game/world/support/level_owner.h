#pragma once
// An owner as the level keeps one: a living list keyed by each entity's tal::mortal part and a
// release list emptied at the start of every frame.

#include <boost/shared_ptr.hpp>
#include <map>
#include <vector>

#include "world/entity/mortal.h"

class level_owner : public tal::owner {
public:
    boost::shared_ptr<const tal::mortal> take(const tal::mortal* entity) override;
    boost::shared_ptr<const tal::mortal> take_dropping_coins(const tal::mortal* entity,
                                                             const Ostrel::Matrix<1, 3, float>& position) override;
    void add(const boost::shared_ptr<tal::mortal>& entity) override;
    void remove(const boost::shared_ptr<tal::mortal>& entity) override;

    // What the world update does first: the entities taken last frame go.
    void start_frame() { m_released.clear(); }

    bool keeps(const tal::mortal* entity) const { return m_living.count(entity) != 0; }
    std::size_t living_count() const { return m_living.size(); }
    // Where take_dropping_coins scattered loot.
    std::vector<Ostrel::Matrix<1, 3, float>> loot_positions;

private:
    std::map<const tal::mortal*, boost::shared_ptr<const tal::mortal>> m_living;
    std::vector<boost::shared_ptr<const tal::mortal>> m_released;
};
