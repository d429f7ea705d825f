#pragma once
// A carryable item as the avatar and the level's holders use it: a crystal, a cannon ball or a
// cauldron (item_types.h) that lies in the level until it is picked up, follows the hand that
// carries it without colliding, and flies from the hand when thrown. It is an entity of the
// level: a thrown item goes back to the level's owner.

#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "world/entity/mortal.h"

namespace tal {

class item_pickup : public mortal {
public:
    virtual int kind() const = 0;
    // Placed in the hand each step.
    virtual void hold_at(const Ostrel::Xfm<3, float>& transform) = 0;
    virtual void throw_from(const Ostrel::Xfm<3, float>& transform, const Ostrel::Matrix<1, 3, float>& velocity) = 0;
    // Empty spaces take its bodies out of every space.
    virtual void set_spaces(const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                            const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) = 0;
    // A thrown cauldron bursts where it lands.
    virtual void arm_burst() = 0;

protected:
    ~item_pickup() = default;
};

}  // namespace tal
