/*
 * Shows a held model and plays its rest or action animation once. Opening, closing and the special
 * all go through start, which rewinds the clock and makes a new animation instance. Nothing
 * advances until attach, which moves the model and steps the pose, so it must be called once per
 * frame to keep time.
 */
#include "player/weapons/weapon.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstring>

#include "services/sound/sound_engine.h"

namespace tal {

namespace {

constexpr int rest_animation = 0;
constexpr int action_animation = 1;
constexpr float frame_time = 1.0f / 60.0f;
// The pose holds this much before the animation's end, on its last frame.
constexpr float hold_before_end = 0.0000001f;

Ostrel::Xfm<3, float> below_the_level()
{
    Ostrel::Xfm<3, float> transform;
    transform.Identity();
    transform.t = {0, -1000, 0};
    return transform;
}

}  // namespace

weapon::weapon(const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, const char* model_file_name,
               const boost::shared_ptr<sound_engine>& sounds)
    : m_visible_space(visible_space),
      m_resource(Ostrel::Resource::GetByName(model_file_name)),
      m_visible(visible_space, Ostrel::Model::Get(m_resource, 0), below_the_level(), below_the_level()),
      m_sounds(sounds),
      m_model_file_name(model_file_name)
{
    // start reads the resource and the visible model, so it runs after both are initialised.
    start(rest_animation);
}

void weapon::open()
{
    start(action_animation);
    m_open = true;
    // Only the pointer to the file name is kept, so the caller's string must outlive the weapon.
    // Without a sound engine the umbrella opens silently.
    if (m_sounds && std::strcmp(m_model_file_name, "Umbrella.model") == 0)
        play_sound(m_sounds.get(), "Weapon_Umbrella_Shield_Open.wave");
}

void weapon::close()
{
    start(rest_animation);
    m_open = false;
}

void weapon::play_special()
{
    start(action_animation);
}

void weapon::attach(const Ostrel::Xfm<3, float>& transform)
{
    m_visible.SetTransform(transform);
    const float duration = m_animation->GetDuration();
    // The transform is already set above, so a finished animation still follows the hand.
    if (m_time > duration)
        return;
    m_time += frame_time;
    // The last step can pass the end: with a duration of 0.5 and a time of 0.51, the instance gets
    // just under 0.5.
    m_instance->SetTime(std::min(m_time, duration - hold_before_end));
    m_visible.SetPose(*m_instance->GetPose());
}

void weapon::start(int animation_index)
{
    m_time = 0;
    m_animation = Ostrel::Animation::Get(m_resource, animation_index);
    m_instance = Ostrel::AnimationInstance::Create(*m_visible.GetModel()->GetRig(), m_animation, 0.0f);
}

boost::shared_ptr<weapon> make_weapon(const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                      const char* model_file_name, const boost::shared_ptr<sound_engine>& sounds)
{
    return boost::make_shared<weapon>(visible_space, model_file_name, sounds);
}

}  // namespace tal
