#pragma once
// What enemies ask of the player. They keep it weakly and lock it when they need it.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace tal {

class target {
public:
    // Whether enemies may aim at it now.
    virtual bool targetable() const = 0;
    virtual Ostrel::Matrix<1, 3, float> position() const = 0;
    virtual Ostrel::Xfm<3, float> transform() const = 0;
    // 0 to 100.
    virtual float health() const = 0;

protected:
    ~target() = default;
};

// The target when it still exists, may be aimed at and has health left; else empty. Enemies
// call it each time they look for the player.
inline boost::shared_ptr<const target> lock_live_target(const boost::weak_ptr<const target>& weak)
{
    boost::shared_ptr<const target> locked = weak.lock();
    if (locked && locked->targetable() && locked->health() > 0.0f)
        return locked;
    return {};
}

}  // namespace tal
