#pragma once
// The anvil the avatar drops from above as its third weapon. The avatar makes one and reuses it
// for every drop: it readies the anvil's model once in the level, puts it where it aims, moves
// and grows it while charging, and after each of its own steps lets it check whether the drop is
// over. The falling anvil itself is still to come; make_anvil gives one that does nothing.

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

boost::shared_ptr<anvil> make_anvil(const boost::shared_ptr<animation_events_handler>& handler, int id);

}  // namespace tal
