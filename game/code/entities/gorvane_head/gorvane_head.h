#pragma once
// A floating head that haunts a set of spawn points: it shows itself 4 above one, summons a ghost
// after a while, fades out, waits until its ghost is gone and shows itself again at another
// point. Ordinary blows do not hurt it: a thrown cannon ball makes it dizzy and drop, and only a
// blow while it is dizzy knocks it out, scattering coins; a head that gets over its dizziness
// escapes to another point.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <vector>

#include "entities/enemy_frame/walking_enemy.h"
#include "world/entity/target.h"

namespace tal {

class ghost;

class gorvane_head : public walking_enemy {
public:
    enum state_id { idle, dizzy, get_hit, fade_in, fade_out, state_count };

    static constexpr int appearance_frames = 240;
    // The counter at which it summons its ghost.
    static constexpr int summon_at = 50;
    static constexpr int ghost_id = 250;
    static constexpr float ghost_range = 30.0f;
    static constexpr float height_above_point = 4.0f;

    // With no points it haunts the origin.
    gorvane_head(const boost::shared_ptr<animation_events_handler>& handler, int id,
                 std::vector<Ostrel::Xfm<3, float>> spawn_points, const boost::weak_ptr<const target>& avatar);
    ~gorvane_head();

    tal::reaction reaction() const override;

    int spawn_index() const { return m_spawn_index; }
    int appearance_counter() const { return m_counter; }
    boost::shared_ptr<ghost> summoned() const { return m_ghost.lock(); }

private:
    void update() override;
    void teleport();
    void summon_ghost();
    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    boost::weak_ptr<const target> m_target;
    int m_counter = appearance_frames;
    int m_spawn_index = -1;
    std::vector<Ostrel::Xfm<3, float>> m_spawn_points;
    boost::weak_ptr<ghost> m_ghost;
};

boost::shared_ptr<gorvane_head> make_gorvane_head(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                                  const Ostrel::Xfm<3, float>* spawn_points, int count,
                                                  const boost::weak_ptr<const target>& avatar);

}  // namespace tal
