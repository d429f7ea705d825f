#pragma once
// The graveyard's fight with the banshee and the captain: the player wins by putting the right
// crystal on each of four totems. The boss runs the totems and lights them in order for as long as
// the order is right from the first; once all four hold the right crystals it drops the cage,
// plays the capture of both figures and throws out the level coin. It needs no start event and
// is active wherever the camera is.

#include <array>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <string>

#include "Gfx/Process/Process.h"
#include "Win/Math/Xfm.h"
#include "entities/boss_fight/boss_fight.h"
#include "entities/boss_gorvane_banshee/state_animated.h"
#include "entities/crystal_totem/crystal_totem.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"

namespace tal {

class boss_gorvane_banshee : public local, public cast_base, public mortal {
public:
    using xfm = Ostrel::Xfm<3, float>;

    static constexpr int totem_count = 4;
    // The crystal kind each totem wants, from the first: red, green, yellow, blue.
    static constexpr std::array<int, totem_count> expected_kinds = {1, 2, 4, 3};
    static constexpr float arena_view_radius = 5000000.0f;
    static constexpr int opening_steps = 10;

    enum fight_state { opening = 0, puzzle = 1, capture = 2 };

    boss_gorvane_banshee(int id, const boost::weak_ptr<avatar>& player, const xfm& transform,
                         const boost::shared_ptr<event_system>& events, const std::array<xfm, totem_count>& totems,
                         const xfm& banshee_spawn, const xfm& captain_spawn, const xfm& camera_centre,
                         const boost::shared_ptr<pickup_space>& pickups,
                         const boost::shared_ptr<animation_events_handler>& handler);
    boss_gorvane_banshee(const boss_gorvane_banshee&) = delete;
    boss_gorvane_banshee& operator=(const boss_gorvane_banshee&) = delete;

    std::string type_name() const override { return "boss_gorvane_banshee"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    // The totems leave; the figures stay, and the fight goes on.
    void leave_locality() override;

    const int id;

    // What tests read.
    int state() const { return m_fight_state; }
    bool solved() const { return m_solved; }
    crystal_totem& totem(int n) const { return *m_totems[n]; }
    const state_animated& banshee() const { return *m_banshee; }
    const state_animated* captain() const { return m_captain.get(); }
    const boost::shared_ptr<launched_coin>& reward() const { return m_fight.reward(); }

private:
    static void run(void* self) { static_cast<boss_gorvane_banshee*>(self)->step(); }

    void step();
    void check_totems();
    void solve();
    void step_capture();

    boss_fight m_fight;
    int m_fight_state = opening;
    std::array<bool, totem_count> m_totem_holds{};
    bool m_solved = false;
    boost::shared_ptr<state_animated> m_banshee;
    boost::shared_ptr<state_animated> m_captain;
    int m_step_counter = 0;
    Ostrel::Matrix<1, 3, float> m_camera_centre;
    xfm m_captain_transform;
    Ostrel::Process m_process;
    std::array<boost::shared_ptr<crystal_totem>, totem_count> m_totems;
    boost::shared_ptr<pickup_space> m_pickups;
};

boost::shared_ptr<boss_gorvane_banshee>
make_boss_gorvane_banshee(int id, const boost::weak_ptr<avatar>& player, const Ostrel::Xfm<3, float>& transform,
                          const boost::shared_ptr<event_system>& events, const Ostrel::Xfm<3, float>& totem_1,
                          const Ostrel::Xfm<3, float>& totem_2, const Ostrel::Xfm<3, float>& totem_3,
                          const Ostrel::Xfm<3, float>& totem_4, const Ostrel::Xfm<3, float>& banshee_spawn,
                          const Ostrel::Xfm<3, float>& captain_spawn, const Ostrel::Xfm<3, float>& camera_centre,
                          const boost::shared_ptr<pickup_space>& pickups,
                          const boost::shared_ptr<animation_events_handler>& handler);

}  // namespace tal
