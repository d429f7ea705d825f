#pragma once
// What the bosses beaten by hits share: the fight's counters, the hit rule over three phases of
// three hits with its boss meter, the wire events that show the damage, the boss music and the
// reward coin. A boss keeps one and asks it; the states, clips and timings are the boss's own.
// Every operation on the avatar first locks it and is skipped when the avatar is gone.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "Solid/Space3.h"
#include "Win/Math/Matrix.h"
#include "entities/coins/launched_coin.h"
#include "player/avatar/avatar.h"
#include "player/pickups/pickup_space.h"
#include "services/sound/music_player.h"
#include "services/sound/sound_engine.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/mortal.h"
#include "world/level_events/event.h"
#include "world/level_events/event_system.h"

namespace tal {

class boss_fight {
public:
    enum fight_state { intro = 0, calm = 1, vulnerable = 2, panic = 3, defeated = 4, waiting = 5 };
    enum hit_result { ignored, hit, phase_end, defeat };

    static constexpr int hits_per_phase = 3;
    static constexpr int last_phase = 2;
    // The bit a blow of the avatar sets in the contact's matched mask.
    static constexpr std::uint32_t blow_bit = 8;
    static constexpr const char* music_name = "BossMusic";
    static constexpr const char* reward_kind = "LevelCoin";
    static constexpr const char* reward_model = "LevelCoin.model";

    boss_fight(const boost::weak_ptr<avatar>& player, const boost::shared_ptr<event_system>& events);
    boss_fight(const boss_fight&) = delete;
    boss_fight& operator=(const boss_fight&) = delete;

    // "+Wire1" to "+Wire3": the end of phase n fires entry n.
    static const event& wire_event(int phase);

    // The avatar as the enemies the boss releases aim at it.
    boost::weak_ptr<const target> avatar_target() const { return m_avatar; }
    // The avatar as the listener of the sounds the boss brings.
    boost::weak_ptr<const point> avatar_listener() const { return m_avatar; }
    // Fires the event in the level.
    void fire(const event& firing) const;
    // Runs the operation on the avatar while it exists.
    template <class Operation>
    void with_avatar(const Operation& operation) const
    {
        if (const boost::shared_ptr<avatar> locked = m_avatar.lock())
            operation(*locked);
    }

    // The hit rule on one contact with the boss's body. A counted hit sets the avatar's meter; the
    // end of a phase makes the boss invulnerable and fires its wire, and the end of the last one is
    // the defeat: the fight state becomes defeated and the music stops. The boss plays what each
    // result asks for.
    hit_result take_hit(const Ostrel::Solid::CollideInfo3& contact);
    // Nine hits in all: 1 before the first, 0 after the last.
    float meter() const;
    // The avatar shows the meter at its current value.
    void present_meter() const;
    void show_meter(bool shown) const;

    void start_music(const boost::shared_ptr<sound_engine>& engine);
    void release_music() { m_music.reset(); }

    // The level coin thrown out at the boss's defeat, handed to the boss's owner, in the graph's
    // process and body spaces.
    void launch_reward(mortal& boss, const anim_graph& graph, const boost::shared_ptr<pickup_space>& pickups,
                       const Ostrel::Matrix<1, 3, float>& position, const Ostrel::Matrix<1, 3, float>& velocity);

    bool invulnerable = true;
    int hit_points = hits_per_phase;
    int phase = 0;
    int step_counter = 0;
    int state = waiting;

    bool music_playing() const { return m_music != nullptr; }
    const boost::shared_ptr<launched_coin>& reward() const { return m_reward; }

private:
    boost::weak_ptr<avatar> m_avatar;
    boost::shared_ptr<event_system> m_events;
    boost::shared_ptr<music_player> m_music;
    boost::shared_ptr<launched_coin> m_reward;
};

}  // namespace tal
