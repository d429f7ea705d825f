/*
 * Declares a piece of scenery whose model and body share one transform, given at construction, and
 * are switched in and out of a level through the local interface.
 */
#pragma once
// A drawn model with an immovable collision mesh: solid scenery that is in the level only while
// the locality control has it there.

#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Visible/Visible.h"
#include "Solid/Object3.h"
#include "Win/Math/Xfm.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"

namespace tal {

class rigid : public local, public mortal {
public:
    rigid(const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::Model>& model,
          const Ostrel::Reference<Ostrel::Solid::Shape>& shape);
    // A copy would share m_body with the original through its reference, and destroying either one
    // would pull the body out of the level for both.
    rigid(const rigid&) = delete;
    rigid& operator=(const rigid&) = delete;
    ~rigid();

    std::string type_name() const override { return "rigid"; }
    // The override has to take all four spaces, but only the visible and body spaces are used:
    // nothing here runs per frame or acts as a trigger.
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

private:
    Ostrel::VisibleModel m_visible;
    // Made once in the constructor and kept while out of the level, so that entering again only
    // sets its space.
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
};

boost::shared_ptr<rigid> make_rigid(const Ostrel::Xfm<3, float>& transform,
                                    const Ostrel::Reference<Ostrel::Model>& model,
                                    const Ostrel::Reference<Ostrel::Solid::Shape>& shape);

}  // namespace tal
