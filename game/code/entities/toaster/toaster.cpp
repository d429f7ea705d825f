/*
 * Drives a spinning enemy through three animation states, with update acting each frame on the one
 * the graph is in. Spinning counts frames towards a throw and then asks for idle, where the
 * toaster waits on a weak reference to its bomb. A hit interrupts either state, and when its clip
 * ends the toaster dies or goes back to what it was doing. Animation and logic therefore share the
 * graph's state, and get_hit relies on its clip coming to an end.
 */
#include "entities/toaster/toaster.h"

#include <cmath>

#include "Win/Os/Memory.h"
#include "entities/alien_bomb/bomb.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/facing.h"
#include "entities/enemy_frame/toucher.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

constexpr float view_radius = 5.0f;

const enemy_kind kind = {"toaster", view_radius, enemy_shapes::regular, "MOVEX_Bomb_Toaster.model"};

struct state_clip {
    const char* name;
    int loops;
};

// Indexed by state_id, so the rows must keep the enum's order. GetHit has a finite loop count
// because update waits for that clip to finish.
constexpr state_clip clips[toaster::state_count] = {{"Idle", -1}, {"Move", -1}, {"GetHit", 1}};

// A quarter turn a second.
constexpr float spin_step = pi / 2 / 60;

}  // namespace

toaster::toaster(const boost::shared_ptr<animation_events_handler>& handler, int id,
                 const Ostrel::Xfm<3, float>& transform)
    : walking_enemy(kind, handler, id, transform),
      m_facing(facing_of(transform.basis)),
      m_handler(handler)
{
    // Fetched before any state is set, since on_state_entered reads m_clips.
    for (int state = 0; state < state_count; ++state)
        m_clips[state] = clip(clips[state].name);
    configure_states(this, &toaster::choose_transition, &toaster::on_state_entered);
    graph().set_state(move);
    set_body_mass(100000.0f);
}

toaster::~toaster() = default;

tal::reaction toaster::reaction() const
{
    return knockaway_reaction(1.0f, {1, 0, 0});
}

void toaster::update()
{
    body().step();
    switch (state()) {
    case idle:
        // An empty weak pointer also counts as expired, so a toaster idle before its first throw
        // moves on at once.
        if (m_last_bomb.expired())
            graph().request_state(move);
        break;
    case move:
        spin();
        break;
    case get_hit:
        if (graph().clip_finished()) {
            // Health starts at 1: a blow of strength 1 leaves 0 and kills, while one of 0.4 leaves
            // 0.6 and the earlier state resumes.
            if (m_health <= 0.0f)
                die_dropping_coins(local::position);
            else
                graph().request_state(m_resume_state);
        }
        break;
    default:
        break;
    }
}

void toaster::spin()
{
    m_facing = std::fmod(m_facing + spin_step, two_pi);
    body().set_basis(facing_basis(m_facing));
    // The 60th spinning frame throws. A hit does not reset the counter, so a toaster struck after
    // 40 frames needs only 20 more once it spins again.
    if (++m_throw_counter < throw_frames)
        return;
    m_throw_counter = 0;
    // A facing of 0 throws along +z with (0, 11.25, 5); a quarter turn on, the velocity is about
    // (5, 11.25, 0).
    const Ostrel::Matrix<1, 3, float> velocity = {bomb_speed * std::sin(m_facing), bomb_rise,
                                                  bomb_speed * std::cos(m_facing)};
    const tal::creature& spaces = body();
    const boost::shared_ptr<tal::bomb> thrown =
        make_bomb(id, body().position(), velocity, spaces.process_space(), spaces.visible_space(),
                  spaces.collision_space(), spaces.trigger_space(), m_handler);
    spawn(thrown);
    // Held weakly because idle waits for the bomb to expire; a shared pointer here would keep it
    // alive and the toaster idle for good.
    m_last_bomb = thrown;
    graph().request_state(idle);
}

void toaster::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    // Contacts during the hit clip are ignored, so one blow touching over several frames costs
    // health once and m_resume_state can never become get_hit.
    if ((contact.bits & contact_bits::hit) == 0 || state() == get_hit)
        return;
    const collider* toucher = toucher_of(contact);
    if (!toucher)
        return;
    m_health -= toucher->reaction().strength;
    m_resume_state = state();
    graph().request_state(get_hit);
}

int toaster::choose_transition(void* self, int current, int requested)
{
    // Holds the toaster in get_hit until its clip is done, whichever state is asked for.
    if (current == get_hit && !static_cast<toaster*>(self)->graph().clip_finished())
        return -1;
    return requested;
}

void toaster::on_state_entered(void* self, anim_graph* graph, int state)
{
    graph->push_clip({static_cast<toaster*>(self)->m_clips[state], 1.0f, clips[state].loops});
}

boost::shared_ptr<toaster> make_toaster(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                        const Ostrel::Xfm<3, float>& transform)
{
    return boost::shared_ptr<toaster>(new (Ostrel::AllocTag{"toaster"}) toaster(handler, id, transform));
}

}  // namespace tal
