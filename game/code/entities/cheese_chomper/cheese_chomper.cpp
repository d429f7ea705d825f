/*
 * Steers an enemy by setting its velocity outright. It sets off along its own x axis, update gives
 * it a new heading when it has slowed down, and body contacts turn it through bounce, which
 * returns it to the position update saved last. A strong enough touch requests the death state,
 * and update drops the coins once that clip has finished.
 */
#include "entities/cheese_chomper/cheese_chomper.h"

#include <cmath>

#include "Win/Hash/Random.h"
#include "Win/Os/Memory.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/toucher.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

const enemy_kind kind = {"cheese_chomper", local::default_view_radius, enemy_shapes::regular, "Cheese_Chomper.model"};

struct state_clip {
    const char* name;
    int loops;
};

// Indexed by state_id, so the rows must keep its order. Death has a finite loop count because
// update waits for its clip to finish.
constexpr state_clip clips[cheese_chomper::state_count] = {{"Move", -1}, {"Death", 1}};

// Slower than this (squared) and it sets off again at full speed.
constexpr float slowed_squared = 16.0f;
// Below it, it has fallen out of the level.
constexpr float lost_below = -1000.0f;
constexpr float wall_normal_y = 0.1f;
// Ground sloped between these (as the normal's |y|) turns it back uphill.
constexpr float slope_normal_low = 0.98f;
constexpr float slope_normal_high = 0.9999f;

}  // namespace

cheese_chomper::cheese_chomper(const boost::shared_ptr<animation_events_handler>& handler, int id,
                               const Ostrel::Xfm<3, float>& transform)
    : walking_enemy(kind, handler, id, transform),
      m_last_position(transform.t)
{
    body().any_slope_step();
    Ostrel::Solid::Object3& sphere = **body().body();
    const float* x_axis = transform.basis.m[0];
    sphere.SetVelocity(Ostrel::Matrix<1, 3, float>{x_axis[0], x_axis[1], x_axis[2]} * speed);
    // The callbacks must be set before set_state, because on_state_entered pushes the clip for
    // move.
    configure_states(this, &cheese_chomper::choose_transition, &cheese_chomper::on_state_entered);
    graph().set_state(move);
    sphere.SetFriction(false);
    set_body_mass(100000.0f);
}

cheese_chomper::~cheese_chomper() = default;

tal::reaction cheese_chomper::reaction() const
{
    // The push follows the motion: at speed 5 along x it is {1, 0, 0}.
    const Ostrel::Matrix<1, 3, float> v = velocity();
    return push_reaction(10.0f, {push_factor * v.x, 0, push_factor * v.z});
}

void cheese_chomper::update()
{
    body().step();
    local::position = body().position();
    // Both ways of dying return at once, since the enemy may be gone after die_dropping_coins.
    if (body().position().y < lost_below) {
        die_dropping_coins(local::position);
        return;
    }
    if (state() == move) {
        // The limit is a squared speed: 16 stands for 4, while full speed gives 25. Smaller losses
        // are left alone.
        if (Ostrel::LengthSquared(velocity()) < slowed_squared) {
            // Half turns only: every heading drawn lies along the x axis.
            const float turn = float(Ostrel::Random() % 180) * 3.14159f;
            (*body().body())->SetVelocity({speed * std::cos(turn), 0, -speed * std::sin(turn)});
        }
    } else if (graph().clip_finished()) {
        die_dropping_coins(local::position);
        return;
    }
    m_last_position = body().position();
}

void cheese_chomper::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if ((contact.bits & contact_bits::hit) == 0)
        return;
    const collider* toucher = toucher_of(contact);
    // A toucher whose reaction has strength 0 does no harm.
    if (toucher && toucher->reaction().strength > 0.0f)
        graph().request_state(death);
}

void cheese_chomper::on_body_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    const Ostrel::Matrix<1, 3, float>& n = contact.normal;
    const Ostrel::Matrix<1, 3, float> v = velocity();
    // Only the size of y counts, so the normal may point either way. Values from 0.1 to 0.98, and
    // from 0.9999 up, leave the motion alone, which keeps a flat floor from turning it.
    const float up = std::fabs(n.y);
    if (up < wall_normal_y) {
        // Keeps the part along the wall and reverses the part into it. With n = {1, 0, 0} and v =
        // {-3, 0, 4}, along is {0, 0, 1} and the result is {3, 0, 4}.
        const Ostrel::Matrix<1, 3, float> along = {-n.z, 0, n.x};
        bounce(along * Ostrel::Dot(along, v) - n * Ostrel::Dot(n, v));
    } else if (up > slope_normal_low && up < slope_normal_high) {
        // The same mirroring on a slope. With n.x = 0.1, n.z = 0 and v = {3, 0, 4} this gives
        // {-0.03, 0, 0.04}; bounce scales it up to {-3, 0, 4}, so the short vectors do no harm.
        const Ostrel::Matrix<1, 3, float> across = {n.z, 0, -n.x};
        const Ostrel::Matrix<1, 3, float> downhill = {-n.x, 0, -n.z};
        bounce(across * Ostrel::Dot(across, v) - downhill * Ostrel::Dot(downhill, v));
    }
}

void cheese_chomper::bounce(const Ostrel::Matrix<1, 3, float>& w)
{
    const Ostrel::Matrix<1, 3, float> flat = {w.x, 0, w.z};
    // Standing still against it there is no way out to take: it keeps its motion.
    if (Ostrel::LengthSquared(flat) > 0.0f)
        (*body().body())->SetVelocity(Ostrel::Normalize(flat) * speed);
    // Without going back it could still touch the same surface in the next step and be turned into
    // it again.
    body().set_position(m_last_position);
}

int cheese_chomper::choose_transition(void*, int, int requested)
{
    return requested;
}

void cheese_chomper::on_state_entered(void* self, anim_graph* graph, int state)
{
    const auto* entered = static_cast<cheese_chomper*>(self);
    graph->push_clip({entered->clip(clips[state].name), 1.0f, clips[state].loops});
}

boost::shared_ptr<cheese_chomper> make_cheese_chomper(const boost::shared_ptr<animation_events_handler>& handler,
                                                      int id, const Ostrel::Xfm<3, float>& transform)
{
    // Uses new instead of make_shared so that the allocation carries the tag.
    return boost::shared_ptr<cheese_chomper>(new (Ostrel::AllocTag{"cheese_chomper"})
                                                 cheese_chomper(handler, id, transform));
}

}  // namespace tal
