#pragma once
// The part of an entity by which it leaves the level or hands new entities to its owner. Its
// address is the entity's key in the owner's living list.

#include <boost/shared_ptr.hpp>

#include "world/entity/owner.h"

namespace tal {

struct mortal {
    owner* keeper = nullptr;  // set by owner::add

    // The owner's pointer to this entity, now on its release list.
    boost::shared_ptr<const mortal> die();
    template <class T>
    boost::shared_ptr<const T> die_as()
    {
        return boost::static_pointer_cast<const T>(die());
    }
    boost::shared_ptr<const mortal> die_dropping_coins(const Ostrel::Matrix<1, 3, float>& position);
    // The new entity gets this entity's owner.
    void spawn(const boost::shared_ptr<mortal>& entity);
    // Asks the other entity's own owner.
    static void remove(const boost::shared_ptr<mortal>& entity);
};

}  // namespace tal
