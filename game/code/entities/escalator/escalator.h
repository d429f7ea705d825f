#pragma once
// A conveyor surface: an immovable body that pushes whatever rests on it along its force, in the
// plane of contact. It is drawn with the level and acts all the time, in no locality.

#include <boost/shared_ptr.hpp>

#include "Solid/Object3.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "world/entity/cast_base.h"
#include "world/entity/mortal.h"

namespace tal {

struct escalator : mortal {
    escalator(const Ostrel::Xfm<3, float>& transform, const Ostrel::Matrix<1, 3, float>& force,
              const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
              const Ostrel::Reference<Ostrel::Solid::Shape>& shape);
    escalator(const escalator&) = delete;
    escalator& operator=(const escalator&) = delete;
    ~escalator();

    void increase_speed() { current_push = 1.5f * base_push; }
    void normal_speed() { current_push = base_push; }
    void stop() { current_push = {0.0f, 0.0f, 0.0f}; }
    void on_contact(const Ostrel::Solid::CollideInfo3& contact);

    // No collider: contacts find no reaction on a belt.
    cast_base cast;
    Ostrel::Reference<Ostrel::Solid::Object3> body;
    Ostrel::Matrix<1, 3, float> base_push;
    Ostrel::Matrix<1, 3, float> current_push;
};

boost::shared_ptr<escalator> make_escalator(const Ostrel::Xfm<3, float>& transform,
                                            const Ostrel::Matrix<1, 3, float>& force,
                                            const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                            const Ostrel::Reference<Ostrel::Solid::Shape>& shape);

}  // namespace tal
