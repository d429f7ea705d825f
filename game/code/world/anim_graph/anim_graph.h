#pragma once
// An entity's animation controller: a state machine over integer states chosen by its owner.
// Entering a state lets the owner queue up to 8 clips, played one after the other on a frame
// cursor; the graph poses its models, hands the events of each played span to the level's
// animation events handler, flickers the models on demand and moves the entity's collision and
// effects with it. Driven once per 60 Hz step by its owner; game thread only.

#include <array>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <deque>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Animation/AnimationInstance.h"
#include "Gfx/FrameCursor/FrameCursor.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "Solid/Space3.h"
#include "world/animation_events/animation_events_handler.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/dynamic_effects/dynamic_vfx.h"

namespace tal {

struct clip_request {
    clip_request() = default;
    // A missing animation is a clip of 0 frames.
    clip_request(const Ostrel::Reference<Ostrel::Animation>& animation, float step, int play_count);

    Ostrel::Reference<Ostrel::Animation> animation;
    std::uint32_t first_frame = 0;
    std::uint32_t frame_count = 0;
    float step = 1.0f;
    // 1 plays once, n n times, negative for ever; 0 is dropped at the next clip step.
    std::int32_t play_count = 0;
};

// The resource's animation of that name; none, which plays as an empty clip, when it has no such
// animation.
Ostrel::Reference<Ostrel::Animation> find_clip(const Ostrel::Reference<Ostrel::Resource>& resource, const char* name);

struct anim_graph;
using transition_chooser = int (*)(void* context, int state, int requested);
using state_entered_callback = void (*)(void* context, anim_graph* graph, int state);
using frame_event_callback = void (*)(void* context, int id, float parameter);

// The frame-event callback the level's entities share: the graph keeps it and never calls it.
inline void no_op_entity_callback(void*, int, float) {}

template <class Function>
struct anim_callback {
    void* context = nullptr;
    Function function = nullptr;
};

struct anim_graph : boost::enable_shared_from_this<anim_graph> {
    static constexpr std::uint32_t queue_size = 8;
    static constexpr std::uint32_t max_events = 32;

    anim_graph(const boost::shared_ptr<dynamic_collision>& collision, const boost::shared_ptr<dynamic_vfx>& effects,
               const boost::shared_ptr<animation_events_handler>& handler);
    anim_graph(const anim_graph&) = delete;
    anim_graph& operator=(const anim_graph&) = delete;

    bool manual_draw = false;
    bool entered = false;
    boost::shared_ptr<dynamic_collision> collision;
    boost::shared_ptr<dynamic_vfx> effects;
    boost::shared_ptr<animation_events_handler> handler;
    // Empty outside a level.
    Ostrel::Reference<Ostrel::VisibleSpace3> visible_space;
    Ostrel::Reference<Ostrel::ProcessSpace> process_space;
    Ostrel::Reference<Ostrel::Solid::Space3> collision_space;
    Ostrel::Reference<Ostrel::Solid::Space3> second_collision_space;
    // Its world transform is the graph's: the attached models, the collision and the effects
    // follow it.
    Ostrel::VisibleModel model;
    std::deque<boost::shared_ptr<Ostrel::VisibleModel>> attached;
    Ostrel::Reference<Ostrel::AnimationInstance> instance;
    Ostrel::FrameCursor cursor;
    int current_state = -1;
    int requested_state = 0;
    anim_callback<transition_chooser> chooser;
    anim_callback<state_entered_callback> on_state_entered;
    anim_callback<frame_event_callback> frame_event;
    std::array<clip_request, queue_size> clips;
    std::uint32_t queued = 0;
    std::uint32_t current_clip = 0;
    std::uint32_t flicker_count = 0;
    std::uint32_t flicker_hidden = 0;
    std::uint32_t flicker_shown = 1;

    void configure(const Ostrel::Reference<Ostrel::Model>& main_model, anim_callback<transition_chooser> chooser,
                   anim_callback<state_entered_callback> entered, anim_callback<frame_event_callback> frame_event);
    // Draws the model as well, posed, moved, shown and hidden with the main model. The model takes
    // the main model's rig, for everyone who shares it.
    void attach_model(const Ostrel::Reference<Ostrel::Model>& extra_model);
    // For good; before enter.
    void set_manual_draw() { manual_draw = true; }
    // The main model becomes a copy with materials of its own, so that material changes made
    // afterwards affect this entity only.
    void clone_materials();
    // The opacity of every material of the main model; for cloned materials.
    void set_material_parameter(float value);

    // The level's spaces as locality hands them to an entity; the collision goes into the body
    // and trigger spaces, the effects into the visible space. A graph with effects has an events
    // handler, whose particle system they use.
    void enter(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
               const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
               const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
               const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space);
    void leave();

    void request_state(int state) { requested_state = state; }
    void set_state(int state);
    int state() const { return current_state; }
    // A state queues at most queue_size clips; one more throws std::length_error.
    void push_clip(const clip_request& clip);
    bool clip_finished() const;
    // One step; the state left when the chooser's answer changed it, else -1.
    int update();

    void set_transform(const Ostrel::Xfm<3, float>& transform);
    void set_basis(const Ostrel::Matrix<3, 3, float>& basis);
    void set_position(const Ostrel::Matrix<1, 3, float>& position);
    const Ostrel::Xfm<3, float>& transform() const { return model.GetTransform(); }
    const Ostrel::Matrix<1, 3, float>& position() const { return model.GetTransform().t; }
    // The named node's world transform. Before the first enter, or for a name the skeleton lacks,
    // throws std::logic_error.
    Ostrel::Xfm<3, float> bone_transform(const char* node_name) const;

    boost::shared_ptr<animation_events_handler> events_handler() const { return handler; }
    // The level's particle system, from the events handler, which must be present.
    tal::particle_system* particle_system() const { return handler->particle_system().get(); }
    // Forgets the contacts the collision has seen; for a graph with a collision.
    void reset_collision_contacts() { collision->reset_contacts(); }

    // Shows the models at once; the counter goes on. shown + hidden of 0 throws std::invalid_argument.
    void set_flicker(std::uint32_t shown, std::uint32_t hidden);
    // Visible at flicker count c when (c mod (shown + hidden)) <= shown.
    bool visible_at(std::uint32_t count) const;

private:
    void enter_state(int state);
    void start_clip(std::uint32_t index);
    void apply_pose();
    void dispatch_events();
    void show_models(bool shown);
    Ostrel::Reference<Ostrel::Rig> rig() const;
};

boost::shared_ptr<anim_graph> make_anim_graph(const boost::shared_ptr<dynamic_collision>& collision,
                                              const boost::shared_ptr<dynamic_vfx>& effects,
                                              const boost::shared_ptr<animation_events_handler>& handler);

}  // namespace tal
