#pragma once
// What the avatar asks of its anvil, the weapon that drops from above: ready its model once in
// the level, drop one where the avatar aims, release a charged one and let a finished drop go.
// The anvil entity itself is still to come; make_anvil gives one that does nothing.

#include <boost/shared_ptr.hpp>

#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"

namespace tal {

class animation_events_handler;

class anvil {
public:
    virtual ~anvil() = default;

    virtual void prepare_graph(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                               const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                               const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                               const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) = 0;
    virtual void check_finished() = 0;
    virtual void spawn(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                       const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                       const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                       const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                       const Ostrel::Xfm<3, float>& transform, float size) = 0;
    virtual void release(const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                         const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                         const Ostrel::Matrix<1, 3, float>& point, float size) = 0;
};

boost::shared_ptr<anvil> make_anvil(const boost::shared_ptr<animation_events_handler>& handler, int kind);

}  // namespace tal
