#include "world/entity/mortal.h"

namespace tal {

boost::shared_ptr<const mortal> mortal::die()
{
    return keeper->take(this);
}

boost::shared_ptr<const mortal> mortal::die_dropping_coins(const Ostrel::Matrix<1, 3, float>& position)
{
    return keeper->take_dropping_coins(this, position);
}

void mortal::spawn(const boost::shared_ptr<mortal>& entity)
{
    keeper->add(entity);
}

void mortal::remove(const boost::shared_ptr<mortal>& entity)
{
    entity->keeper->remove(entity);
}

}  // namespace tal
