#pragma once
// An item the avatar can carry: a crystal (kinds 1 to 4), a cannon ball (5) or a cauldron (6).
// While carried it follows the hand without colliding; thrown, it flies from the hand and goes
// back to the level.

#include <boost/shared_ptr.hpp>

#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"

namespace tal {

struct mortal;

class carryable_item {
public:
    static constexpr int cauldron = 6;

    virtual int kind() const = 0;
    // Placed in the hand each step.
    virtual void hold_at(const Ostrel::Xfm<3, float>& transform) = 0;
    virtual void throw_from(const Ostrel::Xfm<3, float>& transform, const Ostrel::Matrix<1, 3, float>& velocity) = 0;
    // Empty spaces take its bodies out of every space.
    virtual void set_spaces(const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                            const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) = 0;
    // A thrown cauldron bursts where it lands.
    virtual void arm_burst() = 0;
    // The item as an entity of the level, handed back to the level when thrown.
    virtual boost::shared_ptr<mortal> entity() = 0;

protected:
    ~carryable_item() = default;
};

}  // namespace tal
