#pragma once
// What a pool needs of an emitter that lives inside it as a particle's sub-effect: the pool
// clones the spawning emitter's template for each new particle, places and ticks the clone with
// its particle, keeps it as an orphan after the particle dies until it finishes, and draws it.

#include <memory>

#include "Win/Math/Matrix.h"

namespace Ostrel {

class qpPoolEmitter {
public:
    virtual ~qpPoolEmitter() = default;

    virtual void Tick(float dt) = 0;
    virtual void Draw() = 0;
    virtual bool IsFinished() const = 0;
    virtual void SetPosition(const Matrix<1, 3, float>& position) = 0;
    virtual void Activate(bool on) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // Pushes the visible flag down to the emitter's own records and sub-effects.
    virtual void PropagateVisibility() = 0;
    // A new emitter of the same definition and pool, its children cloned likewise.
    virtual std::unique_ptr<qpPoolEmitter> CloneTree() const = 0;
};

}  // namespace Ostrel
