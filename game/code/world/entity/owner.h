#pragma once
// What keeps the entities of a level: it holds each living entity by its tal::mortal part and,
// when an entity is taken, keeps it on a release list until the start of the next world update,
// so that an entity may ask for its own death in the middle of its update.

#include <boost/shared_ptr.hpp>

#include "Win/Math/Matrix.h"

namespace tal {

struct mortal;

class owner {
public:
    // The kept pointer, now on the release list; empty when the entity is not kept.
    virtual boost::shared_ptr<const mortal> take(const mortal* entity) = 0;
    // As take; when the entity was kept, its loot is scattered at the position.
    virtual boost::shared_ptr<const mortal> take_dropping_coins(const mortal* entity,
                                                                const Ostrel::Matrix<1, 3, float>& position) = 0;
    // Keeps the entity and makes this its owner.
    virtual void add(const boost::shared_ptr<mortal>& entity) = 0;
    // Takes the entity when kept; the given pointer is released at the next world update either way.
    virtual void remove(const boost::shared_ptr<mortal>& entity) = 0;

protected:
    ~owner() = default;
};

}  // namespace tal
