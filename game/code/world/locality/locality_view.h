#pragma once
// What the locality control asks of the camera's view: where the eye is and whether a sphere
// can be seen at all (inside or crossing the frustum).

#include "Win/Math/Matrix.h"

namespace tal {

class locality_view {
public:
    virtual Ostrel::Matrix<1, 3, float> eye() const = 0;
    virtual bool sees_sphere(const Ostrel::Matrix<1, 3, float>& centre, float radius) const = 0;

protected:
    ~locality_view() = default;
};

}  // namespace tal
