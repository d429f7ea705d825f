#pragma once
// What the bosses fought on an anim graph share: the process that steps them, their model and its
// clips, and the graph on their body that plays their states, brought into the level and taken out
// with the locality. Hits on the body reach the boss's contact rule. A boss whose node gave it no
// body has no graph: it still steps, but shows nothing and cannot be hit.

#include <boost/shared_ptr.hpp>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "world/anim_graph/anim_graph.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class graph_boss : public local, public collider, public cast_base, public mortal {
public:
    using xfm = Ostrel::Xfm<3, float>;

    graph_boss(const graph_boss&) = delete;
    graph_boss& operator=(const graph_boss&) = delete;

    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    virtual void on_contact(const Ostrel::Solid::CollideInfo3& contact) = 0;

protected:
    graph_boss(const char* model_name, const Ostrel::Matrix<1, 3, float>& position, float view_radius, int id,
               const boost::shared_ptr<animation_events_handler>& handler);
    ~graph_boss();

    // The graph on the body, standing at the transform in the state, with the boss's transition
    // rule and clip choice.
    void attach_graph(const boost::shared_ptr<dynamic_collision>& body, const xfm& transform,
                      anim_callback<transition_chooser> chooser, anim_callback<state_entered_callback> entered,
                      int state);
    // The model's clip of that name (an empty clip when it has none).
    Ostrel::Reference<Ostrel::Animation> clip(const char* name) const;

    // One step of the fight, every frame while in the locality.
    virtual void step() = 0;

    Ostrel::Reference<Ostrel::Model> m_model;
    boost::shared_ptr<animation_events_handler> m_handler;
    boost::shared_ptr<anim_graph> m_graph;

private:
    static void run(void* self) { static_cast<graph_boss*>(self)->step(); }

    Ostrel::Process m_process;
    boost::shared_ptr<dynamic_collision> m_body;
};

}  // namespace tal
