#pragma once
// The posed model of a prop that plays one animation at a time (animated props, toggles): drawn
// while in a level, carrying the node's collision shapes and its locator effects, and handing what
// the animation passes to the level's animation events handler.

#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Animation/AnimationInstance.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Visible/Visible.h"
#include "Win/Math/Xfm.h"
#include "world/animation_events/animation_events_handler.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/dynamic_effects/dynamic_vfx.h"

namespace tal {

class prop_pose {
public:
    // A missing animation is an empty clip of length 0.
    prop_pose(const boost::shared_ptr<animation_events_handler>& handler, const Ostrel::Xfm<3, float>& transform,
              const Ostrel::Reference<Ostrel::Resource>& resource, const char* animation_name, bool with_effects);
    prop_pose(const prop_pose&) = delete;
    prop_pose& operator=(const prop_pose&) = delete;
    ~prop_pose();

    Ostrel::Reference<Ostrel::Animation> find_animation(const char* name) const;
    void switch_to(const Ostrel::Reference<Ostrel::Animation>& animation);
    // Of the instance's animation.
    float duration() const;
    // "<kind> <" + the model's resource name, or "unknown", + ">".
    std::string type_name(const char* kind) const;

    // Shapes get the pose and the model's world transform.
    void attach_collision(const boost::shared_ptr<dynamic_collision>& collision);
    const boost::shared_ptr<dynamic_collision>& collision() const { return m_collision; }

    void enter(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
               Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
               Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
               Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space);
    void leave();
    // In a level's visible space.
    bool active() const { return m_visible.Space() != nullptr; }

    // Moves the model, its shapes and effects to the transform.
    void place(const Ostrel::Xfm<3, float>& transform);
    // Sets the instance's time, poses the model, updates the shapes and effects, and hands the
    // animation's events between the two times (at most 32) to the handler; `model` shares the
    // count of the prop that holds this pose.
    void apply(float instance_time, float from, float to, const boost::shared_ptr<Ostrel::VisibleModel>& model);
    // One animation step of a prop moving from one applied time to the next: off a route, a hair
    // before the time, so that the end shows the last frame rather than the first of a next pass;
    // on a route, at the time and the route's place.
    void show(float from, float to, const Ostrel::Xfm<3, float>* route_place,
              const boost::shared_ptr<Ostrel::VisibleModel>& model);

    Ostrel::VisibleModel& visible() { return m_visible; }
    const Ostrel::Reference<Ostrel::Model>& model() const { return m_visible.GetModel(); }
    const Ostrel::Reference<Ostrel::AnimationInstance>& instance() const { return m_instance; }

private:
    boost::shared_ptr<animation_events_handler> m_handler;
    Ostrel::VisibleModel m_visible;
    Ostrel::Reference<Ostrel::AnimationInstance> m_instance;
    boost::shared_ptr<dynamic_collision> m_collision;
    boost::shared_ptr<dynamic_vfx> m_effects;
};

}  // namespace tal
