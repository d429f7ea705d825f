#pragma once
// What a pickup's collect function hands to the collector: the kind taken, where it was, its spin
// and the model the flying copy draws. An empty kind means that nothing was taken.

#include "Gfx/Model/Model.h"
#include "Win/Math/Matrix.h"
#include "services/re/name.h"

namespace tal {

struct coin_info {
    coin_info() = default;
    coin_info(const re::name& kind, const Ostrel::Matrix<1, 3, float>& position, float angle,
              const Ostrel::Reference<Ostrel::Model>& model)
        : kind(kind),
          position(position),
          angle(angle),
          model(model)
    {
    }

    re::name kind;
    Ostrel::Matrix<1, 3, float> position{};
    // Radians.
    float angle = 0;
    Ostrel::Reference<Ostrel::Model> model;
};

}  // namespace tal
