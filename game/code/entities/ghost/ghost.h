#pragma once
// A haunting enemy: it waits unseen at its anchor until the avatar comes near, then fades in and
// drifts in a straight line toward where the avatar stood, through walls and floors, until it has
// drifted too far from its anchor, loses its target or is touched; then it fades out and is gone
// for good, without coins. Its touch is deadly.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "entities/enemy_frame/walking_enemy.h"
#include "world/entity/target.h"

namespace tal {

class ghost : public walking_enemy {
public:
    enum state_id { fade_in, fade_out, idle, state_count };

    static constexpr float drift_speed = 0.04f;

    ghost(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& transform,
          const boost::weak_ptr<const target>& avatar);
    ~ghost();

    tal::reaction reaction() const override;
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;

    void set_ranges(float appear, float vanish);

    bool waiting() const { return m_waiting; }
    const Ostrel::Matrix<1, 3, float>& drift() const { return m_drift; }

private:
    void update() override;
    void show_to(const target& avatar);
    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Reference<Ostrel::Animation> m_clips[state_count];
    boost::weak_ptr<const target> m_target;
    Ostrel::Matrix<1, 3, float> m_drift{};
    Ostrel::Matrix<1, 3, float> m_anchor;
    bool m_waiting = true;
    float m_appear_range_squared = 25.0f;
    float m_vanish_range_squared = 16.0f;
};

boost::shared_ptr<ghost> make_ghost(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                    const Ostrel::Xfm<3, float>& transform,
                                    const boost::weak_ptr<const target>& avatar);

}  // namespace tal
