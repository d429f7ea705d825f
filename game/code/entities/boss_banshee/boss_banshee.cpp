/*
 * Runs the banshee from two outside calls, trap() and on_cannon_closed(), and a process that steps
 * her while she is in a locality. step() advances the anim graph and asks for the captured state
 * once the trap clip has finished; choose_transition() sees that change and releases the reward,
 * and on_state_entered() pushes the clip of the state entered. The control lock and camera anchor
 * set by on_cannon_closed() last until release_reward() undoes them, and the coin kept in m_fight
 * makes later cannon events do nothing.
 */
#include "entities/boss_banshee/boss_banshee.h"

#include <boost/make_shared.hpp>

#include "world/dynamic_collision/collision_shapes.h"
#include "world/dynamic_collision/dynamic_collision.h"

namespace tal {

namespace {

constexpr std::uint32_t shape_kinds = collision_reaction_spheres | collision_touch_spheres | collision_action_spheres |
                                      collision_hit_spheres | collision_shield_spheres | collision_alt_action_sphere |
                                      collision_alt_reaction_sphere;
constexpr float pin_weight = 1.0f;

// By state: the clip and how often it plays.
struct state_clip {
    const char* name;
    int play_count;
};
// Indexed directly by graph_state, so the rows must keep the order idle, trapped, captured. Trap
// is the clip whose end step() waits for, so it is played once.
constexpr state_clip state_clips[] = {{"Idle", -1}, {"Trap", 1}, {"Captured", -1}};

const event lock_control("Lock_Control");
const event free_control("Free_Control");

}  // namespace

boss_banshee::boss_banshee(const boost::shared_ptr<animation_events_handler>& handler, int id,
                           const boost::weak_ptr<avatar>& player, const xfm& transform,
                           const boost::shared_ptr<event_system>& events,
                           const boost::shared_ptr<pickup_space>& pickups, const xfm& camera_centre)
    : local(transform.t, arena_view_radius),
      id(id),
      m_fight(player, events),
      m_process(nullptr, {this, &boss_banshee::run}),
      m_model(Ostrel::Model::GetByName(model_name, 0)),
      m_pickups(pickups),
      m_camera_centre(camera_centre)
{
    for (int state = idle; state <= captured; ++state)
        m_clips[state] = find_clip(*m_model->GetResource(), state_clips[state].name);
    // Her shapes meet the avatar's, but nothing that touches her changes her.
    m_graph = make_anim_graph(build_model_collision(shape_kinds, this, {}), {}, handler);
    // The callbacks get this as a bare pointer and read m_clips, so the clips are filled in before
    // the graph is configured and given a state.
    m_graph->configure(m_model, {this, &boss_banshee::choose_transition}, {this, &boss_banshee::on_state_entered}, {});
    m_graph->set_transform(transform);
    m_graph->set_state(idle);
}

boss_banshee::~boss_banshee()
{
    m_graph->leave();
}

void boss_banshee::on_cannon_closed()
{
    // After her trap has thrown out the coin nothing would free the control again.
    if (m_cannon_closed || m_fight.reward())
        return;
    // The flag is set inside the operation, so a firing while the avatar is gone changes nothing
    // and a later one can still lock the control.
    m_fight.with_avatar([this](avatar& player) {
        m_cannon_closed = true;
        m_fight.fire(lock_control);
        player.set_anchor(m_camera_centre.t, pin_weight);
    });
}

void boss_banshee::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                  Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                  Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                  Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_process.SetSpace(process_space);
    m_graph->enter(process_space, visible_space, body_space, trigger_space);
}

void boss_banshee::leave_locality()
{
    m_process.SetSpace(nullptr);
    m_graph->leave();
}

void boss_banshee::step()
{
    m_graph->update();
    if (m_graph->state() == trapped && m_graph->clip_finished())
        m_graph->request_state(captured);
}

int boss_banshee::choose_transition(void* self, int current, int requested)
{
    auto& banshee = *static_cast<boss_banshee*>(self);
    // Leaving a finished trap clip is the moment the coin comes out. A request that arrives while
    // the clip is still running passes without a reward, and no request is refused.
    if (current == trapped && banshee.m_graph->clip_finished())
        banshee.release_reward();
    return requested;
}

void boss_banshee::on_state_entered(void* self, anim_graph* graph, int state)
{
    if (state < idle || state > captured)
        return;
    graph->push_clip({static_cast<boss_banshee*>(self)->m_clips[state], 1.0f, state_clips[state].play_count});
}

void boss_banshee::release_reward()
{
    // launch_reward() stores the coin in m_fight, which makes on_cannon_closed() return early, so
    // the control freed below is not locked again.
    m_fight.launch_reward(*this, *m_graph, m_pickups, {-0.5f, 3.0f, -16.0f}, {0.0f, 8.0f, 0.0f});
    m_fight.fire(free_control);
    m_fight.with_avatar([](avatar& player) { player.clear_anchor(); });
}

boost::shared_ptr<boss_banshee> make_boss_banshee(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                                  const boost::weak_ptr<avatar>& player,
                                                  const Ostrel::Xfm<3, float>& transform,
                                                  const boost::shared_ptr<event_system>& events,
                                                  const boost::shared_ptr<pickup_space>& pickups,
                                                  const Ostrel::Xfm<3, float>& camera_centre)
{
    return boost::make_shared<boss_banshee>(handler, id, player, transform, events, pickups, camera_centre);
}

}  // namespace tal
