/*
 * Runs a ghost through two phases split by m_waiting: first a mere distance test against the
 * avatar, then a drifting body with three animated states. show_to ends the first phase for good
 * and fixes m_drift, which update then adds to the position on every frame. State requests come
 * from update, show_to and on_contact, and choose_transition lets them all through. Range, a lost
 * target or a touch leads to fade_out, and the end of that clip calls die.
 */
#include "entities/ghost/ghost.h"

#include <cmath>

#include "Win/Os/Memory.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/facing.h"
#include "entities/enemy_frame/toucher.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

const enemy_kind kind = {"ghost", local::default_view_radius, enemy_shapes::regular, "Creepy_Ghost.model"};

struct state_clip {
    const char* name;
    int loops;
};

constexpr state_clip clips[ghost::state_count] = {{"FadeIn", 1}, {"FadeOut", 1}, {"Idle", -1}};

}  // namespace

ghost::ghost(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& transform,
             const boost::weak_ptr<const target>& avatar)
    : walking_enemy(kind, handler, id, transform),
      m_target(avatar),
      m_anchor(transform.t)
{
    for (int state = 0; state < state_count; ++state)
        m_clips[state] = clip(clips[state].name);
    configure_states(this, &ghost::choose_transition, &ghost::on_state_entered);
    body().clear_body_flag_step();
}

ghost::~ghost() = default;

tal::reaction ghost::reaction() const
{
    return death_reaction();
}

// While it waits, just its process enters, so update can watch for the avatar with nothing to see
// or touch. A ghost that has already shown itself gets its body back on re-entry.
void ghost::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                           Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                           Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                           Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    enter_process_only(process_space, visible_space, body_space, trigger_space);
    if (!m_waiting)
        show_body();
}

void ghost::set_ranges(float appear, float vanish)
{
    m_appear_range_squared = appear * appear;
    m_vanish_range_squared = vanish * vanish;
}

void ghost::update()
{
    const boost::shared_ptr<const target> avatar = lock_live_target(m_target);
    body().deactivate_step();
    if (m_waiting) {
        if (avatar)
            show_to(*avatar);
        return;
    }
    body().step();
    body().clear_body_flag_step();
    // The drift is applied before the state is looked at, so it also moves while fading in and
    // out. At 0.04 a frame the default range of 4 (16 squared) is used up in about 100 frames.
    body().set_position(body().position() + m_drift);
    local::position = body().position();
    switch (state()) {
    case fade_in:
        if (graph().clip_finished())
            graph().request_state(idle);
        break;
    case idle:
        if (!avatar || Ostrel::LengthSquared(body().position() - m_anchor) > m_vanish_range_squared)
            graph().request_state(fade_out);
        break;
    case fade_out:
        if (graph().clip_finished())
            die();
        break;
    default:
        break;
    }
}

// Height is left out of the distance, so an avatar on another floor can wake it. With the default
// range of 5, an avatar 3 off in x and 4 in z gives exactly 25 and still counts; the drift becomes
// (0.024, 0, 0.032) and is not steered afterwards.
void ghost::show_to(const target& avatar)
{
    const Ostrel::Matrix<1, 3, float> at = avatar.position();
    const Ostrel::Matrix<1, 3, float> offset = {at.x - m_anchor.x, 0, at.z - m_anchor.z};
    const float distance_squared = Ostrel::LengthSquared(offset);
    if (distance_squared > m_appear_range_squared)
        return;
    // Straight above or below its anchor the avatar gives no way to go: it stays where it shows.
    if (distance_squared > 0.0f)
        m_drift = Ostrel::Normalize(offset) * drift_speed;
    graph().request_state(fade_in);
    graph().set_basis(facing_basis(std::atan2(m_drift.x, m_drift.z)));
    m_waiting = false;
    show_body();
    body().step();
}

void ghost::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if ((contact.bits & contact_bits::world) && toucher_of(contact))
        graph().request_state(fade_out);
}

int ghost::choose_transition(void*, int, int requested)
{
    return requested;
}

void ghost::on_state_entered(void* self, anim_graph* graph, int state)
{
    graph->push_clip({static_cast<ghost*>(self)->m_clips[state], 1.0f, clips[state].loops});
}

boost::shared_ptr<ghost> make_ghost(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                    const Ostrel::Xfm<3, float>& transform, const boost::weak_ptr<const target>& avatar)
{
    return boost::shared_ptr<ghost>(new (Ostrel::AllocTag{"ghost"}) ghost(handler, id, transform, avatar));
}

}  // namespace tal
