#include "Ui/Control/ApproachValue.h"

#include <algorithm>
#include <cmath>

namespace Ostrel {

void ApproachValue::Step(ApproachValue& approach, float acceleration, float factor, float maximumSpeed)
{
    const float distance = approach.target - approach.value;
    const float direction = distance > 0.0f ? 1.0f : distance < 0.0f ? -1.0f : 0.0f;
    float speed = std::max(0.0f, approach.velocity * direction) + acceleration / 60.0f;
    speed = std::min(speed, std::min(maximumSpeed, std::fabs(distance) * factor));
    approach.velocity = speed * direction;
    const float next = approach.value + approach.velocity / 60.0f;
    // Eased by the distance, the steps shrink until they no longer change a float: that is
    // arrival too, or the value would stop just short of its target for good.
    const bool stalled = next == approach.value && speed > 0.0f;
    if (stalled || (approach.target - next) * direction <= 0.0f) {
        approach.value = approach.target;
        approach.velocity = 0.0f;
    } else {
        approach.value = next;
    }
}

}  // namespace Ostrel
