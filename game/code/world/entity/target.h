#pragma once
// What enemies ask of the player. They keep it weakly and lock it when they need it.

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

}  // namespace tal
