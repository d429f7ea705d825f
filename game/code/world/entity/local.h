#pragma once
// The part of an entity that the locality control switches: entered into the level's spaces
// while the camera can see it, taken out when it cannot. An entity starts out of the level.

#include <string>

#include "Ostrel/core/Reference.h"
#include "Win/Math/Matrix.h"

namespace Ostrel {
class ProcessSpace;
class VisibleSpace3;
namespace Solid {
struct Space3;
}
}  // namespace Ostrel

namespace tal {

class local {
public:
    static constexpr float default_height_limit = 19.0f;
    static constexpr float default_view_radius = 15.0f;

    explicit local(const Ostrel::Matrix<1, 3, float>& position, float view_radius = default_view_radius,
                   float height_limit = default_height_limit)
        : height_limit(height_limit),
          view_radius(view_radius),
          position(position)
    {
    }

    virtual std::string type_name() const = 0;
    virtual void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) = 0;
    virtual void leave_locality() = 0;

    // Out of view when the camera is this far or more above the entity.
    float height_limit;
    float view_radius;
    Ostrel::Matrix<1, 3, float> position;

protected:
    ~local() = default;
};

}  // namespace tal
