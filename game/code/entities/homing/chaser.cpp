/*
 * Drives a chaser between its home and the avatar with a state machine that update steps once a
 * frame. Range tests on the avatar choose between idle, startle, chase and go_home, while
 * update_chase and update_return do the steering through turn_toward and move the body. Requests,
 * also those from outside through request_chase, pass choose_transition, which protects clips that
 * must play out. The avatar's size, read afresh from m_target, decides what a touch does to it and
 * whether its blow counts.
 */
#include "entities/homing/chaser.h"

#include <cmath>

#include "Win/Os/Memory.h"
#include "entities/enemy_frame/avatar_size.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/facing.h"
#include "entities/enemy_frame/toucher.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

const enemy_kind kind = {"chaser", local::default_view_radius, enemy_shapes::regular, "MOVEX_Vacuum.model"};

struct state_clip {
    const char* name;
    int loops;
};

// By state; 5 is none.
constexpr state_clip clips[chaser::state_count] = {{"Idle", -1}, {"Startle", 1}, {"Spawn", 1}, {"Move", -1},
                                                   {"Move", -1}, {"", 0},        {"GetHit", 1}};

// Below it (squared) the avatar counts as shrunk and is sucked up; above the other it is at full
// size and its blows count.
constexpr float shrunk_below = 0.8f;
// The two limits overlap: at a squared size of 0.75 the avatar is still sucked up and its blow
// already counts.
constexpr float full_size_above = 0.7f;

const re::name vacuum_kind("vacuum");

// In [0, 2 pi).
float heading_toward(float dx, float dz)
{
    // Measured from the z axis toward x, as forward_of and facing_basis are used here. For dx =
    // -1, dz = 0 atan2 gives -1.571, which becomes 4.712.
    const float heading = std::atan2(dx, dz);
    return heading < 0.0f ? heading + two_pi : heading;
}

}  // namespace

chaser::chaser(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& home,
               const boost::weak_ptr<const target>& avatar)
    : walking_enemy(kind, handler, id, home),
      m_home(home.t),
      m_home_heading(facing_of(home.basis)),
      m_target(avatar)
{
    for (int state = 0; state < state_count; ++state)
        if (*clips[state].name)
            m_clips[state] = clip(clips[state].name);
    configure_states(this, &chaser::choose_transition, &chaser::on_state_entered);
    graph().set_state(spawn);
    set_body_mass(100000.0f);
}

chaser::~chaser() = default;

// The size is checked at each call, so the same chaser goes from pushing to sucking up as soon as
// the avatar shrinks. Without a live avatar it answers with the push.
tal::reaction chaser::reaction() const
{
    const boost::shared_ptr<const target> avatar = lock_live_target(m_target);
    if (avatar && avatar_size_squared(*avatar) < shrunk_below)
        return tal::reaction(vacuum_kind);
    return push_reaction(10.0f, {0, 0, 0});
}

void chaser::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                            Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                            Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                            Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    // The vacuum base passes its own entering on to the chaser each time, so repeated calls are
    // expected here and must do nothing.
    if (!process_attached())
        walking_enemy::enter_locality(process_space, visible_space, body_space, trigger_space);
}

float chaser::facing() const
{
    return facing_of(graph().transform().basis);
}

bool chaser::at_home() const
{
    return Ostrel::LengthSquared(m_home - body().position()) < home_squared;
}

bool chaser::faces_home() const
{
    return !needs_turn(m_home_heading);
}

void chaser::update()
{
    if (body().step() == get_hit) {
        die_dropping_coins(body().position());
        return;
    }
    local::position = body().position();
    const boost::shared_ptr<const target> avatar = lock_live_target(m_target);
    switch (state()) {
    case idle:
        if (in_range(avatar))
            graph().request_state(startle);
        break;
    case startle:
        // Requested on every frame, but refused until the Startle clip is over. The range on that
        // last frame therefore decides between chase and go_home.
        graph().request_state(in_range(avatar) ? chase : go_home);
        break;
    case spawn:
        if (graph().clip_finished())
            graph().request_state(idle);
        break;
    case chase:
        if (in_range(avatar))
            update_chase(*avatar);
        else
            graph().request_state(go_home);
        break;
    case go_home:
        if (in_range(avatar))
            graph().request_state(startle);
        else
            update_return();
        break;
    case get_hit:
        if (graph().clip_finished())
            die_dropping_coins(body().position());
        break;
    default:
        break;
    }
}

// It keeps moving as it turns.
void chaser::update_chase(const target& avatar)
{
    // It moves along its facing, not straight at the avatar, so a sidestep makes it swing wide:
    // 0.0465 a frame at 0.0393 radians a frame gives a circle of radius about 1.18.
    const Ostrel::Matrix<1, 3, float> offset = avatar.position() - body().position();
    const float heading = heading_toward(offset.x, offset.z);
    if (needs_turn(heading))
        turn_toward(heading);
    const Ostrel::Matrix<1, 3, float> forward = forward_of(facing());
    body().move(chase_step * forward.x, chase_step * forward.z);
}

// It stands still until it faces home, then drives there and turns to its home heading.
void chaser::update_return()
{
    const Ostrel::Matrix<1, 3, float> way = m_home - body().position();
    if (Ostrel::LengthSquared(way) > home_squared) {
        const float heading = heading_toward(way.x, way.z);
        if (needs_turn(heading)) {
            turn_toward(heading);
        } else {
            const Ostrel::Matrix<1, 3, float> step = Ostrel::Normalize(way) * return_step;
            body().move(step.x, step.z);
        }
        return;
    }
    // Within about 0.17 of home (0.03 squared) it is put exactly on the spot, and again on each
    // frame while it turns. It goes idle once the home heading is reached within the tolerance.
    body().set_position(m_home);
    if (faces_home())
        graph().request_state(idle);
    else
        turn_toward(m_home_heading);
}

bool chaser::needs_turn(float heading) const
{
    return std::fabs(facing() - heading) > heading_tolerance;
}

// The shorter way round, at most the turn speed a frame, stopping at the heading.
void chaser::turn_toward(float heading)
{
    const float from = facing();
    m_target_heading = heading;
    const float apart = from - heading;
    // The sign of the difference picks the side, reversed when the gap is over half a turn. From
    // 0.1 to 6.0 apart is -5.9, so it turns down through zero instead of up the long way.
    m_turn_direction = (apart > -3.14159f && apart < 0.0f) || (apart > 3.14159f && apart < 6.28318f) ? 1 : -1;
    float next = from + float(m_turn_direction) * turn_speed;
    // Stops an overshoot: from 1.0 toward 1.035 a full step would give 1.039, so it takes 1.035.
    if ((m_target_heading > from && m_target_heading < next) || (m_target_heading < from && m_target_heading > next))
        next = m_target_heading;
    graph().set_basis(facing_basis(next));
}

bool chaser::in_range(const boost::shared_ptr<const target>& avatar) const
{
    return avatar && Ostrel::LengthSquared(avatar->position() - body().position()) <= in_range_squared;
}

// A blow from a full-size avatar returns early, so a contact that is also a death zone still ends
// in the knockdown with coins. A blow from a smaller one falls through to the death zone test.
void chaser::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if ((contact.bits & contact_bits::hit) && state() != get_hit && toucher_of(contact)) {
        const boost::shared_ptr<const target> avatar = lock_live_target(m_target);
        if (avatar && avatar_size_squared(*avatar) > full_size_above) {
            graph().request_state(get_hit);
            return;
        }
    }
    if (contact.bits & contact_bits::death_zone)
        die();
}

int chaser::choose_transition(void* self, int current, int requested)
{
    // get_hit cuts into any state. Otherwise Startle, Spawn and GetHit hold until their clips
    // finish, and a chase requested by the base in that time is dropped, not queued.
    if (requested == get_hit)
        return get_hit;
    const bool finished = static_cast<chaser*>(self)->graph().clip_finished();
    if ((current == startle || current == spawn || current == get_hit) && !finished)
        return -1;
    return requested;
}

void chaser::on_state_entered(void* self, anim_graph* graph, int state)
{
    graph->push_clip({static_cast<chaser*>(self)->m_clips[state], 1.0f, clips[state].loops});
}

boost::shared_ptr<chaser> make_chaser(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                      const Ostrel::Xfm<3, float>& home, const boost::weak_ptr<const target>& avatar)
{
    return boost::shared_ptr<chaser>(new (Ostrel::AllocTag{"homing"}) chaser(handler, id, home, avatar));
}

}  // namespace tal
