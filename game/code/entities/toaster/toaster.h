#pragma once
// A stationary bomb thrower: it spins on the spot a quarter turn a second and, after each second
// of spinning, lobs a bomb forward; then it waits, idle, until that bomb is gone before it spins
// again. Any blow of the avatar destroys it, scattering coins.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "entities/enemy_frame/walking_enemy.h"

namespace tal {

class bomb;

class toaster : public walking_enemy {
public:
    enum state_id { idle, move, get_hit, state_count };

    static constexpr int throw_frames = 60;
    static constexpr float bomb_speed = 5.0f;
    static constexpr float bomb_rise = 11.25f;

    toaster(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& transform);
    ~toaster();

    tal::reaction reaction() const override;

    int throw_counter() const { return m_throw_counter; }
    float facing() const { return m_facing; }
    float health() const { return m_health; }
    boost::shared_ptr<tal::bomb> last_bomb() const { return m_last_bomb.lock(); }

private:
    void update() override;
    void spin();
    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Reference<Ostrel::Animation> m_clips[state_count];
    int m_throw_counter = 0;
    float m_health = 1.0f;
    float m_facing;
    int m_resume_state = idle;
    boost::weak_ptr<tal::bomb> m_last_bomb;
    boost::shared_ptr<animation_events_handler> m_handler;
};

boost::shared_ptr<toaster> make_toaster(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                        const Ostrel::Xfm<3, float>& transform);

}  // namespace tal
