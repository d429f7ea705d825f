/*
 * Runs the sentry as a state machine on its animation graph. Each update acts on the current state
 * and requests the next one; choose_transition can hold a request back, and on_state_entered
 * starts the clip of the state entered. Contacts come in separately: they take health, remember
 * the interrupted state and request get_hit, and update decides between death and resuming once
 * that clip is done. m_counter measures the tracking that leads up to a shot.
 */
#include "entities/robot/robot.h"

#include "Win/Os/Memory.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/facing.h"
#include "entities/enemy_frame/toucher.h"
#include "entities/robot/robot_turn.h"
#include "world/animation_events/animation_events_handler.h"
#include "world/level_particles/one_shot_effect.h"

namespace tal {

namespace {

const enemy_kind robot_kind = {"robot", 5.0f, enemy_shapes::regular, "Robot_Sentry.model"};

// The table below is indexed by robot::state_id, so its rows must keep the order of that enum. The
// states with loops of 1 are the ones that update leaves when clip_finished is true; idle and
// move, with -1, are left on other conditions.
struct state_clip {
    const char* name;
    int loops;
};

// By state.
constexpr state_clip clips[robot::state_count] = {
    {"Idle", -1}, {"Move", -1}, {"Fire_Intro", 1}, {"Fire", 1}, {"Fire_Outro", 1}, {"GetHit", 1},
};

// A touch of only 0x40 hurts from this strength on.
constexpr float heavy_blow = 20.0f;
// The beam leaves from this high above the body's origin.
constexpr float muzzle_height = 0.5f;

}  // namespace

robot::robot(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& transform,
             const boost::weak_ptr<const target>& avatar)
    : walking_enemy(robot_kind, handler, id, transform),
      m_facing(facing_of(transform.basis)),
      m_target(avatar),
      m_beam(id, handler->particle_system())
{
    // The clips are fetched before the callbacks are set up, because on_state_entered takes its
    // clip from m_clips.
    for (int state = 0; state < state_count; ++state)
        m_clips[state] = clip(clips[state].name);
    configure_states(this, &robot::choose_transition, &robot::on_state_entered);
    // Starting in move needs no avatar: without a live one, the first track goes over to idle.
    graph().set_state(move);
    set_body_mass(mass);
}

robot::~robot() = default;

tal::reaction robot::reaction() const
{
    return knockaway_reaction(1.0f, {1, 0, 0});
}

int robot::choose_transition(void* self, int current, int requested)
{
    // While the hit clip still runs the answer is -1 instead of a state, so no request can cut it
    // short.
    if (current == get_hit && !static_cast<robot*>(self)->graph().clip_finished())
        return -1;
    return requested;
}

void robot::on_state_entered(void* self, anim_graph* graph, int state)
{
    graph->push_clip({static_cast<robot*>(self)->m_clips[state], 1.0f, clips[state].loops});
}

void robot::update()
{
    body().step();
    // The beam only records that it ended, and the robot spawns the effect here. effect_transform
    // still holds the beam's last place, since ending the beam does not reset it.
    if (m_beam.take_hit()) {
        const auto particles = graph().events_handler()->particle_system();
        spawn(make_particle_emitter_effect(particles, "Full_Robot_Sentry_Beam_Hit", m_beam.effect_transform(),
                                           body().process_space(), body().visible_space()));
    }
    switch (state()) {
    case idle:
        if (lock_live_target(m_target))
            graph().request_state(move);
        break;
    case move:
        track();
        break;
    case fire_intro:
        if (graph().clip_finished())
            graph().request_state(fire);
        break;
    case fire:
        if (graph().clip_finished()) {
            // The shot leaves at the end of the fire clip, not at its start, so a hit during that
            // clip delays it until the clip has been played through again.
            fire_beam();
            m_counter = 0;
            graph().request_state(fire_outro);
        }
        break;
    case fire_outro:
        if (graph().clip_finished())
            graph().request_state(move);
        break;
    case get_hit:
        if (graph().clip_finished()) {
            // Death waits for the hit clip to end. Health starts at 1, so a blow of strength 1
            // already leaves 0 and is fatal, while one of 0.4 leaves 0.6 and the robot resumes.
            if (m_health <= 0)
                die_dropping_coins(body().position());
            else
                graph().request_state(m_resume_state);
        }
        break;
    default:
        break;
    }
}

void robot::track()
{
    const boost::shared_ptr<const target> avatar = lock_live_target(m_target);
    if (!avatar) {
        m_counter = 0;
        graph().request_state(idle);
        return;
    }
    // Counting from 0, 181 calls raise the counter to 181, and the call after that requests the
    // shot. A hit taken in move does not reset the count, but losing the avatar does.
    if (m_counter > tracking_frames) {
        m_counter = 0;
        graph().request_state(fire_intro);
        return;
    }
    const Ostrel::Matrix<1, 3, float> offset = avatar->position() - body().position();
    m_facing = turned_facing(m_facing, offset.x, offset.z);
    body().set_basis(facing_basis(m_facing));
    m_counter += 1;
}

void robot::fire_beam()
{
    // The beam follows m_facing, which may still lag behind the avatar because of the turn limit.
    // It leaves at 20 units a second.
    m_beam.fire(body().process_space(), body().visible_space(), body().collision_space(), body().trigger_space(),
                body().position() + Ostrel::Matrix<1, 3, float>{0, muzzle_height, 0}, forward_of(m_facing) * beam_speed,
                m_facing);
}

void robot::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    // Ignoring contacts in get_hit keeps one blow from hurting repeatedly, and keeps get_hit
    // itself from being stored as the state to resume.
    if (state() == get_hit)
        return;
    const collider* toucher = toucher_of(contact);
    if (!toucher)
        return;
    const float strength = toucher->reaction().strength;
    // The hit bit hurts at any strength. With the heavy bit alone, strength 19 does nothing and 20
    // counts.
    if ((contact.bits & contact_bits::hit) || ((contact.bits & contact_bits::heavy) && strength >= heavy_blow)) {
        m_health -= strength;
        m_resume_state = state();
        graph().request_state(get_hit);
    }
}

boost::shared_ptr<robot> make_robot(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                    const Ostrel::Xfm<3, float>& transform, const boost::weak_ptr<const target>& avatar)
{
    return boost::shared_ptr<robot>(new (Ostrel::AllocTag{"robot"}) robot(handler, id, transform, avatar));
}

}  // namespace tal
