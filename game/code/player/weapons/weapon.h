#pragma once
// The model the avatar holds in its right hand: placed each frame by the avatar, it plays one of
// its model's first two animations once at 60 steps per second and holds just before the last
// frame. Animation 0 is the rest pose, 1 the action. Purely visual: it has no collision.

#include <boost/shared_ptr.hpp>

#include "Gfx/Animation/AnimationInstance.h"
#include "Gfx/Resource/Resource.h"
#include "Gfx/Visible/Visible.h"

namespace tal {

struct sound_engine;

class weapon {
public:
    // Out of sight below the level until the first attach.
    weapon(const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, const char* model_file_name,
           const boost::shared_ptr<sound_engine>& sounds);
    weapon(const weapon&) = delete;
    weapon& operator=(const weapon&) = delete;

    // The action from its start; the umbrella sounds as it opens.
    void open();
    // The rest pose from its start.
    void close();
    // The action again, the open state unchanged and silent.
    void play_special();
    // Every frame: the hand's world transform; the animation steps on until it ends.
    void attach(const Ostrel::Xfm<3, float>& transform);

    bool is_open() const { return m_open; }
    float time() const { return m_time; }
    const Ostrel::Reference<Ostrel::Animation>& animation() const { return m_animation; }
    const Ostrel::Reference<Ostrel::AnimationInstance>& instance() const { return m_instance; }
    const Ostrel::VisibleModel& visible() const { return m_visible; }

private:
    void start(int animation_index);

    Ostrel::Reference<Ostrel::VisibleSpace3> m_visible_space;
    Ostrel::Reference<Ostrel::Animation> m_animation;
    Ostrel::Reference<Ostrel::AnimationInstance> m_instance;
    Ostrel::Reference<Ostrel::Resource> m_resource;
    float m_time = 0;
    Ostrel::VisibleModel m_visible;
    bool m_open = false;
    boost::shared_ptr<sound_engine> m_sounds;
    const char* m_model_file_name;
};

boost::shared_ptr<weapon> make_weapon(const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                      const char* model_file_name, const boost::shared_ptr<sound_engine>& sounds);

}  // namespace tal
