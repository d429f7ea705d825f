/*
 * Runs the rider as a cycle of hidden wait, fade in, fire and fade out. update() counts the wait
 * itself, then lets the end of each clip request the next state, while on_state_entered starts the
 * clip and restarts the frame count that the fades are measured by. A contact takes health and
 * jumps to fade_out, and death is decided only when that fade ends. The ball is owned here and
 * timed apart from the states, so it flies on while its rider vanishes.
 */
#include "entities/cannon_rider/cannon_rider.h"

#include <algorithm>
#include <cmath>

#include "Win/Os/Memory.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/facing.h"
#include "entities/enemy_frame/toucher.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

constexpr float view_radius = 7.0f;

const enemy_kind kind = {"cannon_rider", view_radius, enemy_shapes::regular, "Cannon_Rider.model"};

struct state_clip {
    const char* name;
    int loops;
};

// Indexed by state_id, so the order must stay fade_in, fade_out, fire.
constexpr state_clip clips[cannon_rider::state_count] = {{"FadeIn", 1}, {"FadeOut", 1}, {"Fire", 1}};

constexpr float clip_frames_per_second = 60.0f;

}  // namespace

cannon_rider::cannon_rider(const boost::shared_ptr<animation_events_handler>& handler, int id, int shot_id,
                           const Ostrel::Xfm<3, float>& transform, const boost::weak_ptr<const target>& avatar)
    : walking_enemy(kind, handler, id, transform),
      m_facing(facing_of(transform.basis)),
      m_shot_id(shot_id),
      m_target(avatar)
{
    for (int state = 0; state < state_count; ++state)
        m_clips[state] = clip(clips[state].name);
    configure_states(this, &cannon_rider::choose_transition, &cannon_rider::on_state_entered);
    // Cloned before the first fade, so the alpha is set on this rider's own materials.
    graph().clone_materials();
    // Starts invisible, in step with m_hidden being true at first.
    fade(0.0f);
    // The largest mass there is, so that what runs into the rider hardly moves it.
    set_body_mass(Ostrel::Solid::kMaxFloat);
}

cannon_rider::~cannon_rider() = default;

tal::reaction cannon_rider::reaction() const
{
    return knockaway_reaction(1.0f, {0.8f, 0, 0});
}

void cannon_rider::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                  Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                  Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                  Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    // The process is entered even while hidden, because update() has to run for the wait to end;
    // the body follows only if the rider is showing.
    enter_process_only(process_space, visible_space, body_space, trigger_space);
    if (!m_hidden)
        show_body();
}

void cannon_rider::update()
{
    // Stands before the hidden return so a ball still expires after its rider is gone. The timer
    // starts at 0 in launch(), so the ball goes on the 61st update after it.
    if (m_shot && ++m_shot_timer > shot_frames) {
        m_shot.reset();
        m_shot_timer = 0;
    }
    if (m_hidden) {
        m_hide_timer += 1.0f;
        // First true at 301. The rider is turned before its body is shown, and the fade itself
        // begins on the next update.
        if (m_hide_timer > float(hidden_frames)) {
            m_hide_timer = 0.0f;
            graph().request_state(fade_in);
            aim();
            m_hidden = false;
            show_body();
        }
        return;
    }
    body().step();
    // A 30 frame clip gives 0.5 on its 15th frame; the cap holds the fade at its end if the clip
    // runs longer.
    const float progress = std::min(float(++m_state_frames) / m_clip_frames, 1.0f);
    switch (state()) {
    case fade_in:
        fade(progress);
        if (graph().clip_finished())
            graph().request_state(fire);
        break;
    case fire:
        update_fire();
        break;
    case fade_out:
        fade(1.0f - progress);
        if (graph().clip_finished()) {
            m_hidden = true;
            hide_body();
            // Health may have run out at the blow, but the rider leaves only here, once it has
            // faded and its body is hidden.
            if (m_health <= 0.0f)
                die_dropping_coins(local::position);
        }
        break;
    default:
        break;
    }
}

// Only a Fire that began from a counter of 0 shoots; the counter goes back to 0 when the clip
// ends, so an appearance cut short leaves the next one without a shot.
void cannon_rider::update_fire()
{
    // Full alpha, whatever value the last fade_in step reached.
    fade(1.0f);
    if (m_fire_counter == 0)
        launch();
    ++m_fire_counter;
    if (graph().clip_finished()) {
        graph().request_state(fade_out);
        m_fire_counter = 0;
    }
}

void cannon_rider::aim()
{
    // Without a live target the last facing is kept, at first the one it was placed with. With x
    // before z, 0 faces +z and an offset along +x gives a quarter turn.
    if (const boost::shared_ptr<const target> avatar = lock_live_target(m_target)) {
        const vec3 offset = avatar->position() - body().position();
        m_facing = std::atan2(offset.x, offset.z);
    }
    body().set_basis(facing_basis(m_facing));
}

void cannon_rider::launch()
{
    // One ball at a time: an older one is let go before the new one is built.
    m_shot.reset();
    const tal::creature& spaces = body();
    m_shot = boost::shared_ptr<cannon_ball>(new (Ostrel::AllocTag{"cannon_rider"}) cannon_ball(
        spaces.collision_space(), spaces.trigger_space(), spaces.visible_space(),
        body().position() + vec3{0, shot_height, 0}, forward_of(m_facing) * shot_speed, m_shot_id));
    m_shot_timer = 0;
}

void cannon_rider::fade(float alpha)
{
    graph().set_material_parameter(alpha);
}

void cannon_rider::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    // Once the graph is in fade_out further blows cost nothing, so an appearance is not charged
    // again while it ends.
    if ((contact.bits & contact_bits::hit) == 0 || state() == fade_out)
        return;
    const collider* toucher = toucher_of(contact);
    if (!toucher)
        return;
    // From 3.0, two blows of strength 1.5 reach 0, which the test at the end of fade_out counts as
    // dead.
    m_health -= toucher->reaction().strength;
    graph().request_state(fade_out);
}

// Grants each request from any state, which is what lets a blow break off a fade in or a shot.
int cannon_rider::choose_transition(void*, int, int requested)
{
    return requested;
}

void cannon_rider::on_state_entered(void* self, anim_graph* graph, int state)
{
    auto* entered = static_cast<cannon_rider*>(self);
    const Ostrel::Reference<Ostrel::Animation>& clip = entered->m_clips[state];
    graph->push_clip({clip, 1.0f, clips[state].loops});
    entered->m_state_frames = 0;
    // Turns seconds into frames, 0.5 s into 30. The floor of 1, also used for a missing clip,
    // keeps update() from dividing by zero.
    entered->m_clip_frames = clip ? std::max(clip->GetDuration() * clip_frames_per_second, 1.0f) : 1.0f;
}

boost::shared_ptr<cannon_rider> make_cannon_rider(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                                  int shot_id, const Ostrel::Xfm<3, float>& transform,
                                                  const boost::weak_ptr<const target>& avatar)
{
    return boost::shared_ptr<cannon_rider>(new (Ostrel::AllocTag{"cannon_rider"})
                                               cannon_rider(handler, id, shot_id, transform, avatar));
}

}  // namespace tal
