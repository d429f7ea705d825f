#pragma once
// A cannon the avatar loads with the cannon ball it carries: loaded, it closes, fires the ball
// straight along its barrel and opens again. One placed loaded waits open until something strikes
// its firing area. The ball item it takes leaves the level; what it fires is a cannon ball
// (cannon_ball.h) that it hands to its owner.

#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class pirate_cannon : public cast_base, public mortal, public collider, public local {
public:
    static constexpr const char* model_name = "Pirate_Cannon.model";
    enum state { closing = 0, open = 1, firing = 2 };

    pirate_cannon(std::int32_t id, const Ostrel::Xfm<3, float>& transform, bool loaded,
                  const boost::shared_ptr<animation_events_handler>& handler);
    pirate_cannon(const pirate_cannon&) = delete;
    pirate_cannon& operator=(const pirate_cannon&) = delete;
    ~pirate_cannon();

    tal::reaction reaction() const override;
    std::string type_name() const override { return "pirate_cannon"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    // A contact of its model's shapes.
    void on_contact(const Ostrel::Solid::CollideInfo3& info);

    // What tests read.
    bool loaded() const { return m_loaded; }
    const anim_graph& graph() const { return *m_graph; }

private:
    static void run(void* self) { static_cast<pirate_cannon*>(self)->update(); }
    static void state_entered(void* self, anim_graph* graph, int state);
    void update();
    void fire();

    Ostrel::Process m_process;
    Ostrel::Reference<Ostrel::Model> m_model;
    Ostrel::Reference<Ostrel::Animation> m_clips[3];
    boost::shared_ptr<anim_graph> m_graph;
    bool m_loaded;
};

boost::shared_ptr<pirate_cannon> make_pirate_cannon(std::int32_t id, const Ostrel::Xfm<3, float>& transform,
                                                    bool loaded,
                                                    const boost::shared_ptr<animation_events_handler>& handler);

}  // namespace tal
