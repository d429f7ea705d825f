/*
 * Plays a model's states as queues of clips and passes the resulting pose and place on to attached
 * models, collision and effects. Entering a state empties the queue and calls a callback that can
 * refill it through push_clip; each update then steps the queue, asks the chooser about a
 * requested state, poses the models, advances the cursor and reports the events it passed.
 * configure supplies the model and callbacks, enter creates the animation instance that posing
 * needs and connects the spaces, and leave disconnects them.
 */
#include "world/anim_graph/anim_graph.h"

#include <boost/make_shared.hpp>
#include <limits>
#include <stdexcept>
#include <string>

#include "Gfx/Material/Material.h"

namespace tal {

namespace {

constexpr float frames_per_second = 60.0f;

// The reader takes any finite rate above 0, so a damaged one far below a frame a second makes a
// duration that no count of frames holds (or an infinite one): such a clip lasts the most frames.
std::uint32_t clip_frames(float seconds)
{
    // A clip of 0.5 seconds has 30 frames, and a fraction is cut off, so 0.99 seconds gives 59.
    // The bound is tested before the cast because converting a float too large for the integer
    // type is undefined.
    const float frames = seconds * frames_per_second;
    return frames < 4294967296.0f ? std::uint32_t(frames) : std::numeric_limits<std::uint32_t>::max();
}

}  // namespace

Ostrel::Reference<Ostrel::Animation> find_clip(const Ostrel::Reference<Ostrel::Resource>& resource, const char* name)
{
    // An unknown name gives a null reference rather than an error; clip_request accepts it and
    // counts 0 frames.
    const int index = resource->FindAnimation(name);
    return index < 0 ? Ostrel::Reference<Ostrel::Animation>() : Ostrel::Animation::Get(resource, index);
}

clip_request::clip_request(const Ostrel::Reference<Ostrel::Animation>& animation, float step, int play_count)
    : animation(animation),
      frame_count(animation ? clip_frames(animation->GetDuration()) : 0),
      step(step),
      play_count(play_count)
{
}

anim_graph::anim_graph(const boost::shared_ptr<dynamic_collision>& collision,
                       const boost::shared_ptr<dynamic_vfx>& effects,
                       const boost::shared_ptr<animation_events_handler>& handler)
    : collision(collision),
      effects(effects),
      handler(handler)
{
}

// Leaves the queue empty, so apply_pose does nothing until a state is entered again. The instance
// of the previous model is kept, and apply_pose replaces it if the new model has a different rig.
void anim_graph::configure(const Ostrel::Reference<Ostrel::Model>& main_model,
                           anim_callback<transition_chooser> chooser, anim_callback<state_entered_callback> entered,
                           anim_callback<frame_event_callback> frame_event)
{
    model.SetModel(main_model);
    for (const boost::shared_ptr<Ostrel::VisibleModel>& old : attached)
        old->SetSpace(nullptr);
    attached.clear();
    this->chooser = chooser;
    on_state_entered = entered;
    this->frame_event = frame_event;
    queued = 0;
    current_clip = 0;
}

void anim_graph::attach_model(const Ostrel::Reference<Ostrel::Model>& extra_model)
{
    // The extra model takes over the main model's rig, because both are given the same pose from
    // now on.
    extra_model->SetRig(rig());
    const auto visible = boost::make_shared<Ostrel::VisibleModel>();
    visible->SetModel(extra_model);
    visible->SetTransform(model.GetTransform());
    visible->SetPose(model.GetPose());
    // Outside a level, or in the hidden part of a flicker, the model stays out of the space until
    // show_models next puts the models in.
    if (entered && visible_at(flicker_count))
        visible->SetSpace(visible_space);
    attached.push_back(visible);
}

void anim_graph::enter(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                       const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                       const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                       const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    entered = true;
    this->visible_space = visible_space;
    this->process_space = process_space;
    collision_space = body_space;
    second_collision_space = trigger_space;
    // The instance outlives leave, so entering another level goes on with the same one. With no
    // clip queued it starts without an animation, and apply_pose sets one later.
    if (!instance) {
        const Ostrel::Reference<Ostrel::Animation> animation =
            current_clip < queued ? clips[current_clip].animation : Ostrel::Reference<Ostrel::Animation>();
        instance = Ostrel::AnimationInstance::Create(rig(), animation, 0.0f);
    }
    show_models(true);
    if (collision)
        collision->enter(process_space, body_space, trigger_space);
    if (effects)
        effects->enter(process_space, visible_space, handler->particle_system());
}

void anim_graph::leave()
{
    entered = false;
    // With this reference empty, a flicker that turns visible after leaving passes a null space
    // too, so the models stay out until the next enter.
    visible_space.Reset();
    process_space.Reset();
    collision_space.Reset();
    second_collision_space.Reset();
    show_models(false);
    if (collision)
        collision->leave();
    if (effects)
        effects->leave();
}

// Enters the state at once without asking the chooser, even when it is already current, which
// restarts its clips. Setting both fields also drops any pending request.
void anim_graph::set_state(int state)
{
    current_state = state;
    requested_state = state;
    enter_state(state);
}

void anim_graph::push_clip(const clip_request& clip)
{
    if (queued == clips.size())
        throw std::length_error("anim_graph: a state queues at most 8 clips");
    clips[queued++] = clip;
}

// True once update has moved past the last queued clip and the cursor has no loops left. The
// cursor runs out at the end of one update and current_clip moves on in the next, so this turns
// true one update after the last clip stops.
bool anim_graph::clip_finished() const
{
    return current_clip >= queued && cursor.GetLoops() == 0;
}

void anim_graph::enter_state(int state)
{
    // Reset before the callback runs, because push_clip appends at queued. A callback that pushes
    // nothing leaves the queue empty and the models in their last pose.
    queued = 0;
    current_clip = 0;
    if (on_state_entered.function)
        on_state_entered.function(on_state_entered.context, this, state);
    if (queued > 0)
        start_clip(0);
}

void anim_graph::start_clip(std::uint32_t index)
{
    const clip_request& clip = clips[index];
    cursor.Start(float(clip.first_frame), float(clip.frame_count), clip.step, clip.play_count);
}

// Returns the state left during this update, or -1 when no transition took place.
int anim_graph::update()
{
    int left_state = -1;
    // A clip that ran out in the previous update is replaced before posing, so the next clip shows
    // without a gap.
    if (current_clip < queued && cursor.GetLoops() == 0) {
        ++current_clip;
        if (current_clip < queued)
            start_clip(current_clip);
    }
    if (current_state != requested_state) {
        // The chooser may pick a state on the way or refuse with a negative number. With 1 current
        // and 3 requested, an answer of 2 enters state 2 and returns 1; the request stays open, so
        // the next update asks again with 2 and 3.
        const int candidate =
            chooser.function ? chooser.function(chooser.context, current_state, requested_state) : requested_state;
        if (candidate >= 0 && candidate != current_state) {
            left_state = current_state;
            current_state = candidate;
            enter_state(candidate);
        }
    }
    // The pose is taken before dispatch_events advances the cursor; the other way round, a clip's
    // first frame would never be shown.
    apply_pose();
    dispatch_events();

    const bool was_visible = visible_at(flicker_count);
    ++flicker_count;
    const bool now_visible = visible_at(flicker_count);
    if (was_visible != now_visible)
        show_models(now_visible);

    if (collision) {
        // set_transform and set_basis do not tell the collision, so it gets the model's current
        // place here, before its own update.
        collision->set_transform(model.GetTransform());
        collision->update();
    }
    if (effects) {
        effects->set_transform(model.GetTransform());
        effects->update();
    }
    // No state has been entered yet, for instance because the chooser refused. The requested one
    // is entered without asking it, and its first pose follows in the next update.
    if (current_state == -1) {
        current_state = requested_state;
        enter_state(current_state);
    }
    return left_state;
}

void anim_graph::apply_pose()
{
    // Before the first enter there is no instance to pose.
    if (current_clip >= queued || !instance)
        return;
    const clip_request& clip = clips[current_clip];
    // The cursor counts frames and the instance takes seconds: frame 30 is 0.5 seconds.
    const float time = cursor.GetCurrent() / frames_per_second;
    const Ostrel::Reference<Ostrel::Rig> model_rig = rig();
    // After configure the model may have a different rig from the one the instance was made for,
    // so a new instance is created at the same time position.
    if (*instance->GetRig() != model_rig) {
        instance = Ostrel::AnimationInstance::Create(model_rig, clip.animation, time);
    } else {
        if (*instance->GetAnimation() != clip.animation)
            instance->SetAnimation(clip.animation);
        instance->SetTime(time);
    }
    const Ostrel::Reference<Ostrel::Pose>& pose = *instance->GetPose();
    model.SetPose(pose);
    for (const boost::shared_ptr<Ostrel::VisibleModel>& each : attached)
        each->SetPose(pose);
    if (collision)
        collision->set_pose(pose);
    if (effects)
        effects->set_pose(pose);
}

void anim_graph::dispatch_events()
{
    const float from = cursor.GetCurrent();
    cursor.Advance();
    const float to = cursor.GetCurrent();
    // A window that does not move forward (a wrap, a stop) reports nothing and is not handed to the
    // instance: it would keep its event cursor past the clip's last frame, and a loop with an event
    // there would report no event again.
    if (!handler || !instance || !(to > from))
        return;
    Ostrel::AnimationEvent events[max_events];
    // The window is what the cursor just passed: going from frame 10 to 11 asks for the events
    // between 10/60 and 11/60 of a second.
    const int count = instance->GetEvents(from / frames_per_second, to / frames_per_second, events, max_events);
    if (count <= 0)
        return;
    // The fade's model lives as long as the graph does.
    const boost::weak_ptr<Ostrel::VisibleModel> weak_model(
        boost::shared_ptr<Ostrel::VisibleModel>(shared_from_this(), &model));
    const Ostrel::Rig& rig = **instance->GetRig();
    for (int i = 0; i < count; ++i) {
        // An event that belongs to no bone is handed on with an empty node name.
        const char* node = events[i].bone >= 0 ? rig.GetBoneName(events[i].bone) : "";
        handler->handle(effects.get(), weak_model, node, events[i].name);
    }
}

void anim_graph::set_transform(const Ostrel::Xfm<3, float>& transform)
{
    model.SetTransform(transform);
    for (const boost::shared_ptr<Ostrel::VisibleModel>& each : attached)
        each->SetTransform(transform);
}

void anim_graph::set_basis(const Ostrel::Matrix<3, 3, float>& basis)
{
    model.SetBasis(basis);
    for (const boost::shared_ptr<Ostrel::VisibleModel>& each : attached)
        each->SetBasis(basis);
}

void anim_graph::set_position(const Ostrel::Matrix<1, 3, float>& position)
{
    model.SetPosition(position);
    for (const boost::shared_ptr<Ostrel::VisibleModel>& each : attached)
        each->SetPosition(position);
    // Unlike set_transform and set_basis, a new position reaches the collision and the effects at
    // once instead of with the next update.
    if (collision)
        collision->set_transform(model.GetTransform());
    if (effects)
        effects->set_transform(model.GetTransform());
}

// The node's place as of the last pose, carried along by the model's own transform. It throws
// before the first enter, when there is no pose, and for a name the skeleton lacks.
Ostrel::Xfm<3, float> anim_graph::bone_transform(const char* node_name) const
{
    if (!instance)
        throw std::logic_error(std::string("anim_graph: no pose for node \"") + node_name +
                               "\" before entering a level");
    const Ostrel::Pose& pose = **instance->GetPose();
    // Looked up in the pose's own rig, since after configure the model's rig can differ until the
    // next pose and the index would not fit.
    const int bone = (*pose.GetRig())->FindBone(node_name);
    if (bone < 0)
        throw std::logic_error(std::string("anim_graph: the skeleton has no node \"") + node_name + "\"");
    return Ostrel::XfmCompose(*pose.GetBoneTransform(bone), model.GetTransform());
}

void anim_graph::set_flicker(std::uint32_t shown, std::uint32_t hidden)
{
    // The sum is the divisor in visible_at, so it must not be 0.
    if (shown + hidden == 0)
        throw std::invalid_argument("anim_graph: a flicker of 0 shown and 0 hidden updates");
    flicker_shown = shown;
    flicker_hidden = hidden;
    show_models(true);
}

bool anim_graph::visible_at(std::uint32_t count) const
{
    return count % (flicker_shown + flicker_hidden) <= flicker_shown;
}

void anim_graph::show_models(bool shown)
{
    const Ostrel::Reference<Ostrel::VisibleSpace3> space = shown ? visible_space : nullptr;
    // A manually drawn main model is only ever taken out, by whoever draws it or by hiding.
    if (!manual_draw || !space)
        model.SetSpace(space);
    for (const boost::shared_ptr<Ostrel::VisibleModel>& each : attached)
        each->SetSpace(space);
}

// Gives this graph its own copy of the main model and of each fragment's material. Called before
// set_material_parameter, it keeps the alpha change away from other users of the same model.
// Attached models are not copied.
void anim_graph::clone_materials()
{
    if (!model.GetModel())
        return;
    const Ostrel::Reference<Ostrel::Model> copy = Ostrel::Model::Clone(model.GetModel());
    for (std::uint32_t f = 0; f < copy->GetFragmentCount(); ++f)
        copy->SetMaterial(int(f), Ostrel::Material::Clone(*copy->GetMaterial(int(f))));
    model.SetModel(copy);
}

// Changes the materials of the main model in place; the attached models keep their alpha.
void anim_graph::set_material_parameter(float value)
{
    const Ostrel::Reference<Ostrel::Model>& main_model = model.GetModel();
    if (!main_model)
        return;
    for (std::uint32_t f = 0; f < main_model->GetFragmentCount(); ++f)
        (*main_model->GetMaterial(int(f)))->SetAlpha(value);
}

// Null while no main model is set.
Ostrel::Reference<Ostrel::Rig> anim_graph::rig() const
{
    const Ostrel::Reference<Ostrel::Model>& main_model = model.GetModel();
    return main_model ? *main_model->GetRig() : nullptr;
}

// The graph has to be owned by a shared_ptr, because dispatch_events calls shared_from_this to
// make the weak model pointer it gives the handler.
boost::shared_ptr<anim_graph> make_anim_graph(const boost::shared_ptr<dynamic_collision>& collision,
                                              const boost::shared_ptr<dynamic_vfx>& effects,
                                              const boost::shared_ptr<animation_events_handler>& handler)
{
    return boost::make_shared<anim_graph>(collision, effects, handler);
}

}  // namespace tal
