#pragma once
// An enemy that pops up, fires one cannon ball at the avatar and vanishes again. Hidden, it waits
// 301 frames in the locality; then it turns toward the avatar, fades in, fires a ball straight
// ahead, fades out and hides. A blow while it shows cuts the appearance short, and the fade that
// follows its third bare-handed blow (or second armed one) is its last: it leaves with coins.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>

#include "Gfx/Visible/Visible.h"
#include "Solid/Object3.h"
#include "entities/enemy_frame/walking_enemy.h"
#include "world/entity/target.h"

namespace tal {

class cannon_rider : public walking_enemy {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    enum state_id { fade_in, fade_out, fire, state_count };

    static constexpr int hidden_frames = 300;
    // Frames a shot lives before the one on which it goes.
    static constexpr int shot_frames = 60;
    static constexpr float shot_speed = 15.0f;
    static constexpr float shot_height = 1.5f;
    static constexpr float start_health = 3.0f;

    // Its shot: a solid sphere flying straight on without gravity and a sphere the avatar's
    // reaction sphere meets, gone when the rider lets it go.
    class cannon_ball : public cast_base, public collider {
    public:
        cannon_ball(const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                    const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                    const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, const vec3& start,
                    const vec3& velocity, int id);
        cannon_ball(const cannon_ball&) = delete;
        cannon_ball& operator=(const cannon_ball&) = delete;
        ~cannon_ball();

        tal::reaction reaction() const override;
        const vec3& position() const { return m_flight->GetPosition(); }
        const Ostrel::Reference<Ostrel::Solid::Object3>& body() const { return m_flight; }

    private:
        static void moved(void* self, const vec3& position);

        Ostrel::Reference<Ostrel::Solid::Object3> m_flight;
        Ostrel::Reference<Ostrel::Solid::Object3> m_hurt;
        Ostrel::VisibleModel m_model;
    };

    cannon_rider(const boost::shared_ptr<animation_events_handler>& handler, int id, int shot_id,
                 const Ostrel::Xfm<3, float>& transform, const boost::weak_ptr<const target>& avatar);
    ~cannon_rider();

    tal::reaction reaction() const override;
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;

    bool hidden() const { return m_hidden; }
    float health() const { return m_health; }
    float facing() const { return m_facing; }
    const cannon_ball* shot() const { return m_shot.get(); }
    int fire_counter() const { return m_fire_counter; }

private:
    void update() override;
    void update_fire();
    void aim();
    void launch();
    // Its models fade with the clips that show and hide it.
    void fade(float alpha);
    void on_contact(const Ostrel::Solid::CollideInfo3& contact) override;

    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Reference<Ostrel::Animation> m_clips[state_count];
    float m_health = start_health;
    float m_facing;
    boost::shared_ptr<cannon_ball> m_shot;
    int m_shot_id;
    int m_fire_counter = 0;
    int m_shot_timer = 0;
    float m_hide_timer = 0.0f;
    bool m_hidden = true;
    boost::weak_ptr<const target> m_target;
    // Frames in the current state and the frames its clip lasts, for the fades.
    int m_state_frames = 0;
    float m_clip_frames = 1.0f;
};

boost::shared_ptr<cannon_rider> make_cannon_rider(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                                  int shot_id, const Ostrel::Xfm<3, float>& transform,
                                                  const boost::weak_ptr<const target>& avatar);

}  // namespace tal
