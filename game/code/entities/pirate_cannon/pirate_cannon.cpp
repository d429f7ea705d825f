/*
 * Runs a cannon through closing, firing and open by way of an animation graph. Contacts only take
 * in a ball or request a state; update() then watches the graph, moves on when a clip has finished
 * and calls fire() as firing begins. m_loaded ties the two together: it decides what the cannon
 * offers to others, which contacts count, and is cleared once the ball is out.
 */
#include "entities/pirate_cannon/pirate_cannon.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include "entities/carryable/item_pickup.h"
#include "entities/pirate_cannon/cannon_ball.h"
#include "player/basis/basis.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/dynamic_effects/dynamic_vfx.h"
#include "world/entity/picker_upper.h"
#include "world/level_names/reaction_kinds.h"

namespace tal {

namespace {

constexpr float locality_radius = 5.0f;
// Every shape kind of the model but the world meshes and the hit mesh.
constexpr std::uint32_t shape_kinds = 0x3fc;
constexpr std::uint32_t loading_bit = 0x20;
constexpr std::uint32_t action_bit = 0x4;
constexpr float muzzle_speed = -15.0f;
constexpr float rise_speed = 4.0f;
// The ball starts this far along its flight: two units down the barrel.
constexpr float muzzle_time = 0.13333334f;
// The order follows the state values, closing 0, open 1 and firing 2, since a state indexes its
// clip directly.
const char* const clip_names[] = {"Close", "Open", "Fire"};

}  // namespace

pirate_cannon::pirate_cannon(std::int32_t id, const Ostrel::Xfm<3, float>& transform, bool loaded,
                             const boost::shared_ptr<animation_events_handler>& handler)
    : collider(id),
      local(transform.t, locality_radius),
      m_process(nullptr, {this, &pirate_cannon::run}),
      m_model(Ostrel::Model::GetByName(model_name, 0)),
      m_loaded(loaded)
{
    touched = this;
    for (int s = 0; s < 3; ++s)
        m_clips[s] = find_clip(*m_model->GetResource(), clip_names[s]);
    using namespace boost::placeholders;
    m_graph =
        make_anim_graph(build_model_collision(shape_kinds, this, boost::bind(&pirate_cannon::on_contact, this, _1)),
                        make_dynamic_vfx(), handler);
    // The callback is set before the first state and after the clips are found, because entering a
    // state reads m_clips.
    m_graph->configure(m_model, {}, {this, &pirate_cannon::state_entered}, {});
    m_graph->set_state(open);
    m_graph->set_transform(transform);
}

pirate_cannon::~pirate_cannon()
{
    m_graph->leave();
}

tal::reaction pirate_cannon::reaction() const
{
    return m_loaded ? nothing_reaction() : cannon_load_reaction();
}

void pirate_cannon::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                   Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                   Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                   Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    // The process is built without a space, so the cannon updates only between entering and
    // leaving its locality.
    m_process.SetSpace(process_space);
    m_graph->enter(process_space, visible_space, body_space, trigger_space);
}

void pirate_cannon::leave_locality()
{
    m_process.SetSpace(nullptr);
    m_graph->leave();
}

void pirate_cannon::on_contact(const Ostrel::Solid::CollideInfo3& info)
{
    const collider* other = info.other ? collider_of(*info.other) : nullptr;
    if (other == nullptr)
        return;
    if (info.bits & loading_bit) {
        const tal::reaction offer = other->reaction();
        // The contact is dropped without a carrier to take from, with a ball already loaded, or
        // when the offer has no cannon_load strength.
        if (offer.user == nullptr || m_loaded || offer.strength_for(reaction_kind::cannon_load) == 0.0f)
            return;
        // Marked before the exchange, so any further loading contact is turned away by the test
        // above.
        m_loaded = true;
        const boost::shared_ptr<item_pickup> ball = static_cast<picker_upper*>(offer.user)->exchange({});
        // The ball item leaves the level; what flies is a cannon ball.
        if (ball && keeper)
            keeper->remove(ball);
        m_graph->request_state(closing);
    } else if ((info.bits & action_bit) && m_loaded) {
        m_graph->request_state(firing);
    }
}

void pirate_cannon::update()
{
    // The state is read after the graph's update so that it matches the reported change. That
    // change limits fire() to the frame on which firing is entered; later frames only wait for the
    // clip to end.
    const bool changed = m_graph->update() != -1;
    const int now = m_graph->state();
    if (now == firing) {
        if (changed)
            fire();
        else if (m_graph->clip_finished())
            m_graph->request_state(open);
    }
    if (now == closing && m_graph->clip_finished())
        m_graph->request_state(firing);
}

void pirate_cannon::fire()
{
    // With a third basis row of (0, 0, 1) the velocity is (0, 4, -15), and the ball starts about
    // (0, 0.53, -2) from the cannon's origin. It carries the cannon's own id.
    const Ostrel::Xfm<3, float>& at = m_graph->transform();
    const Ostrel::Matrix<1, 3, float> velocity =
        basis_row(at.basis, 2) * muzzle_speed + Ostrel::Matrix<1, 3, float>{0, rise_speed, 0};
    spawn(make_cannon_ball(m_graph->process_space, m_graph->collision_space, m_graph->second_collision_space,
                           m_graph->visible_space, at.t + velocity * muzzle_time, velocity, id));
    m_loaded = false;
}

void pirate_cannon::state_entered(void* self, anim_graph* graph, int state)
{
    // Each clip is pushed to play once, which lets clip_finished() come true and update() move on.
    if (state >= closing && state <= firing)
        graph->push_clip({static_cast<pirate_cannon*>(self)->m_clips[state], 1.0f, 1});
}

boost::shared_ptr<pirate_cannon> make_pirate_cannon(std::int32_t id, const Ostrel::Xfm<3, float>& transform,
                                                    bool loaded,
                                                    const boost::shared_ptr<animation_events_handler>& handler)
{
    return boost::make_shared<pirate_cannon>(id, transform, loaded, handler);
}

}  // namespace tal
