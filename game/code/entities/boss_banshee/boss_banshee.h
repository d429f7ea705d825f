#pragma once
// The banshee of the ghost ship, a boss that is never hit: two level events that the arena fires
// drive her. The cannon closing locks the player's control and pins the camera once; the trap
// plays her trap clip, after which she stays captured, throws out the level coin and gives control
// back. Trapped again, she plays the trap again and throws out another coin. Touching her does
// nothing.

#include <array>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <string>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Win/Math/Xfm.h"
#include "entities/boss_fight/boss_fight.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"

namespace tal {

class boss_banshee : public local, public cast_base, public mortal {
public:
    using xfm = Ostrel::Xfm<3, float>;

    static constexpr const char* model_name = "Banshee.model";
    static constexpr float arena_view_radius = 50.0f;

    enum graph_state { idle = 0, trapped = 1, captured = 2 };

    boss_banshee(const boost::shared_ptr<animation_events_handler>& handler, int id,
                 const boost::weak_ptr<avatar>& player, const xfm& transform,
                 const boost::shared_ptr<event_system>& events, const boost::shared_ptr<pickup_space>& pickups,
                 const xfm& camera_centre);
    boss_banshee(const boss_banshee&) = delete;
    boss_banshee& operator=(const boss_banshee&) = delete;
    ~boss_banshee();

    // "GLOBAL_Trap Banshee".
    void trap() { m_graph->request_state(trapped); }
    // "GLOBAL_Cannon_Closed": only its first firing while the avatar exists counts.
    void on_cannon_closed();

    std::string type_name() const override { return "boss_banshee"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    const int id;

    // What tests read.
    const anim_graph& graph() const { return *m_graph; }
    const boost::shared_ptr<launched_coin>& reward() const { return m_fight.reward(); }
    bool cannon_closed() const { return m_cannon_closed; }

private:
    static void run(void* self) { static_cast<boss_banshee*>(self)->step(); }
    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    void step();
    void release_reward();

    boss_fight m_fight;
    Ostrel::Process m_process;
    Ostrel::Reference<Ostrel::Model> m_model;
    std::array<Ostrel::Reference<Ostrel::Animation>, captured + 1> m_clips;
    boost::shared_ptr<anim_graph> m_graph;
    boost::shared_ptr<pickup_space> m_pickups;
    xfm m_camera_centre;
    bool m_cannon_closed = false;
};

boost::shared_ptr<boss_banshee> make_boss_banshee(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                                  const boost::weak_ptr<avatar>& player,
                                                  const Ostrel::Xfm<3, float>& transform,
                                                  const boost::shared_ptr<event_system>& events,
                                                  const boost::shared_ptr<pickup_space>& pickups,
                                                  const Ostrel::Xfm<3, float>& camera_centre);

}  // namespace tal
