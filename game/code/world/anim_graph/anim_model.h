#pragma once
// What the animation graph drives of a model: the rig its pose belongs to, the last pose it was
// given, its world transform and whether it is in the level's visible space.

#include "Gfx/Rig/Pose.h"
#include "Gfx/Rig/Rig.h"
#include "Win/Math/Xfm.h"

namespace tal {

class anim_model {
public:
    anim_model() { transform.Identity(); }
    virtual ~anim_model() = default;

    Ostrel::Reference<Ostrel::Rig> rig;
    Ostrel::Reference<Ostrel::Pose> pose;
    Ostrel::Xfm<3, float> transform;
    bool shown = false;
};

}  // namespace tal
