/*
 * Drives one animation instance and keeps what follows it in step: the drawn model, the optional
 * collision shapes and the optional effects. The shapes and effects are given the instance's pose
 * once, when they are attached or created; after that, apply sets the instance's time, poses the
 * model and only tells them to update. The world transform goes its own way through place, and
 * show combines the two for a moving prop. Construction enters no level space; that takes a call
 * to enter.
 */
#include "entities/prop_pose/prop_pose.h"

#include <algorithm>

#include "world/anim_graph/anim_graph.h"

namespace tal {

namespace {

constexpr std::uint32_t max_events = 32;

}  // namespace

prop_pose::prop_pose(const boost::shared_ptr<animation_events_handler>& handler, const Ostrel::Xfm<3, float>& transform,
                     const Ostrel::Reference<Ostrel::Resource>& resource, const char* animation_name, bool with_effects)
    : m_handler(handler),
      m_visible(nullptr, Ostrel::Model::Get(resource, 0), transform, transform)
{
    m_instance =
        Ostrel::AnimationInstance::Create(*m_visible.GetModel()->GetRig(), find_clip(resource, animation_name), 0.0f);
    if (with_effects) {
        m_effects = make_dynamic_vfx();
        m_effects->set_pose(*m_instance->GetPose());
        m_effects->set_transform(transform);
    }
}

prop_pose::~prop_pose()
{
    leave();
}

Ostrel::Reference<Ostrel::Animation> prop_pose::find_animation(const char* name) const
{
    return find_clip(*m_visible.GetModel()->GetResource(), name);
}

void prop_pose::switch_to(const Ostrel::Reference<Ostrel::Animation>& animation)
{
    // Only the animation inside the instance changes. The instance itself stays, because the
    // shapes and effects were handed its pose and are not given another one here.
    m_instance->SetAnimation(animation);
}

float prop_pose::duration() const
{
    const Ostrel::Reference<Ostrel::Animation>& animation = *m_instance->GetAnimation();
    return animation ? animation->GetDuration() : 0.0f;
}

std::string prop_pose::type_name(const char* kind) const
{
    const Ostrel::Reference<Ostrel::Resource>& resource = *m_visible.GetModel()->GetResource();
    const char* name = resource ? resource->GetFile().Name() : nullptr;
    return std::string(kind) + " <" + (name != nullptr && *name != '\0' ? name : "unknown") + ">";
}

void prop_pose::attach_collision(const boost::shared_ptr<dynamic_collision>& collision)
{
    // Sets the shapes' pose and transform but enters no space, so shapes attached while the prop
    // is in a level join it at the next enter.
    m_collision = collision;
    m_collision->set_pose(*m_instance->GetPose());
    m_collision->set_transform(m_visible.GetTransform());
}

void prop_pose::enter(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                      Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                      Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                      Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_visible.SetSpace(visible_space);
    if (m_collision)
        m_collision->enter(process_space, body_space, trigger_space);
    if (m_effects)
        m_effects->enter(process_space, visible_space, m_handler ? m_handler->particle_system() : nullptr);
}

void prop_pose::leave()
{
    m_visible.SetSpace(nullptr);
    if (m_collision)
        m_collision->leave();
    if (m_effects)
        m_effects->leave();
}

void prop_pose::place(const Ostrel::Xfm<3, float>& transform)
{
    m_visible.SetTransforms(transform, transform);
    if (m_collision)
        m_collision->set_transform(transform);
    if (m_effects)
        m_effects->set_transform(transform);
}

void prop_pose::apply(float instance_time, float from, float to, const boost::shared_ptr<Ostrel::VisibleModel>& model)
{
    // The time comes first, because the pose read on the next line is the one for this time.
    m_instance->SetTime(instance_time);
    m_visible.SetPose(*m_instance->GetPose());
    if (m_collision)
        m_collision->update();
    if (m_effects)
        m_effects->update();
    if (!m_handler)
        return;
    Ostrel::AnimationEvent events[max_events];
    // The two times are put in order, so playing backwards works too: from 2.0 to 1.5 asks for the
    // events between 1.5 and 2.0.
    const int count = m_instance->GetEvents(std::min(from, to), std::max(from, to), events, max_events);
    const Ostrel::Rig& rig = **m_instance->GetRig();
    // An event with a negative bone index has no bone to look up in the rig, so the handler gets
    // an empty name.
    for (int i = 0; i < count; ++i)
        m_handler->handle(m_effects.get(), model, events[i].bone < 0 ? "" : rig.GetBoneName(events[i].bone),
                          events[i].name);
}

void prop_pose::show(float from, float to, const Ostrel::Xfm<3, float>* route_place,
                     const boost::shared_ptr<Ostrel::VisibleModel>& model)
{
    if (route_place == nullptr) {
        // With to = 2.0 the pose is taken at 1.99999, while the events still cover the range up to
        // 2.0. The lower bound keeps to = 0 from giving a negative time.
        apply(std::max(to - 0.00001f, 0.0f), from, to, model);
        return;
    }
    // The transform goes first, so that the shapes and effects already have the new place when
    // apply updates them.
    place(*route_place);
    apply(to, from, to, model);
}

}  // namespace tal
