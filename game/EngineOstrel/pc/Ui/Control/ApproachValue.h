#pragma once
// A value that eases toward its target: it accelerates toward it, slows as the distance
// shrinks, and lands on it exactly. Stepped once per frame of 1/60 s.

namespace Ostrel {

struct ApproachValue {
    float value = 0.0f;
    float target = 0.0f;
    float velocity = 0.0f;

    // The velocity keeps only its part toward the target and gains acceleration / 60 toward it;
    // its speed is capped at min(maximum speed, distance x factor); the value moves by
    // velocity / 60 and snaps to the target, with velocity 0, when it would reach or pass it, or
    // when its step is too small to change it.
    static void Step(ApproachValue& approach, float acceleration, float factor, float maximumSpeed);
};

}  // namespace Ostrel
