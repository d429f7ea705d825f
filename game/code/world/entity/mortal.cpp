#include "world/entity/mortal.h"

namespace tal {

// An entity that was never added (or whose creation failed before it was) has no owner: it is not
// kept, so there is nothing to take or to remove, and nothing keeps what it spawns.

boost::shared_ptr<const mortal> mortal::die()
{
    if (!keeper)
        return {};
    return keeper->take(this);
}

boost::shared_ptr<const mortal> mortal::die_dropping_coins(const Ostrel::Matrix<1, 3, float>& position)
{
    if (!keeper)
        return {};
    return keeper->take_dropping_coins(this, position);
}

void mortal::spawn(const boost::shared_ptr<mortal>& entity)
{
    if (keeper)
        keeper->add(entity);
}

void mortal::remove(const boost::shared_ptr<mortal>& entity)
{
    if (entity->keeper)
        entity->keeper->remove(entity);
}

}  // namespace tal
