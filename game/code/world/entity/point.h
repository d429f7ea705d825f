#pragma once
// Something with a position that others follow or aim at.

#include "Win/Math/Matrix.h"

namespace tal {

class point {
public:
    virtual Ostrel::Matrix<1, 3, float> position() const = 0;

protected:
    ~point() = default;
};

// The no-position marker in every component; missing vectors of entity data read the same.
constexpr float missing_value = 3.4028235e38f;
inline void missing_position(Ostrel::Matrix<1, 3, float>& result)
{
    result = {missing_value, missing_value, missing_value};
}

}  // namespace tal
