/*
 * Runs a vacuum base that opens and closes around one chaser at a time. update plays the close and
 * open clips and returns to rest after each; update_rest then picks the next move from m_closed,
 * the avatar's distance and where the chaser is. A finished close creates a chaser if none is
 * alive, and a finished open sends the living one to chase. The chaser is held weakly, so its
 * death shows up as an empty pointer and starts the next close. A hit clears m_active, which stops
 * all of this.
 */
#include "entities/homing/homing.h"

#include <boost/bind/bind.hpp>

#include "Win/Os/Memory.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/homing/chaser.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/dynamic_effects/dynamic_vfx.h"
#include "world/reactions/reaction.h"

namespace tal {

homing::homing(const boost::shared_ptr<animation_events_handler>& handler, int id,
               const Ostrel::Xfm<3, float>& transform, const boost::weak_ptr<const target>& avatar)
    : cast_base{cast_identity, this},
      collider(id),
      local(transform.t),
      m_process(nullptr, {this, &homing::run}),
      m_graph(make_anim_graph(build_model_collision(enemy_shapes::regular, this,
                                                    boost::bind(&homing::on_contact, this, boost::placeholders::_1)),
                              make_dynamic_vfx(), handler)),
      m_model(Ostrel::Model::GetByName("Vacuum_Base.model", 0)),
      m_close(find_clip(*m_model->GetResource(), "Close")),
      m_open(find_clip(*m_model->GetResource(), "Open")),
      m_position(transform.t),
      m_target(avatar)
{
    m_graph->configure(m_model, {}, {this, &homing::on_state_entered}, {nullptr, &no_op_entity_callback});
    m_graph->set_transform(transform);
    // It starts by opening with no chaser to release. When that clip ends, update_rest finds none,
    // requests close, and the end of that clip creates the first one.
    m_graph->set_state(open);
}

homing::~homing() = default;

tal::reaction homing::reaction() const
{
    return knockaway_reaction(0.0f, m_position);
}

void homing::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                            Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                            Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                            Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    if (!m_active)
        return;
    m_process.SetSpace(process_space);
    m_graph->enter(process_space, visible_space, body_space, trigger_space);
    // A chaser made while the base was outside the level gets its spaces here. For one already
    // running, its own enter_locality ignores the call.
    if (const boost::shared_ptr<tal::chaser> current = m_chaser.lock())
        current->enter_locality(process_space, visible_space, body_space, trigger_space);
}

// The chaser is left alone, so it goes on running when the base drops out of the locality.
void homing::leave_locality()
{
    if (!m_active)
        return;
    m_process.SetSpace(nullptr);
    m_graph->leave();
}

// Reports where the chaser is, not the base. With none alive it hands back what missing_position
// fills in, so the result is not the base's place either.
Ostrel::Matrix<1, 3, float> homing::position() const
{
    if (const boost::shared_ptr<tal::chaser> current = m_chaser.lock())
        return current->body().position();
    Ostrel::Matrix<1, 3, float> none;
    missing_position(none);
    return none;
}

void homing::spawn_chaser()
{
    // The chaser takes the base's id and transform, which makes the base's position and facing its
    // home and home heading.
    const boost::shared_ptr<tal::chaser> spawned =
        make_chaser(m_graph->events_handler(), id, m_graph->transform(), m_target);
    spawn(spawned);
    m_chaser = spawned;
    // Without a process space the base is not in the level, so entering is put off until its own
    // enter_locality.
    if (m_process.Space())
        spawned->enter_locality(m_graph->process_space, m_graph->visible_space, m_graph->collision_space,
                                m_graph->second_collision_space);
}

void homing::update()
{
    if (!m_active) {
        // The entered flag lets the graph leave once; later updates of a knocked-out base return
        // with nothing to do.
        if (m_graph->entered)
            m_graph->leave();
        return;
    }
    m_graph->update();
    switch (state()) {
    case rest:
        update_rest();
        break;
    case close:
        if (m_graph->clip_finished()) {
            // The base also closes over a chaser that has come home, so a new one is made just
            // when the last is gone.
            if (m_chaser.expired())
                spawn_chaser();
            m_closed = true;
            m_graph->request_state(rest);
        }
        break;
    case open:
        if (m_graph->clip_finished()) {
            if (const boost::shared_ptr<tal::chaser> current = m_chaser.lock())
                current->request_chase();
            m_closed = false;
            m_graph->request_state(rest);
        }
        break;
    default:
        break;
    }
}

// m_closed keeps the open and close conditions from holding together. Opening needs the avatar
// near or the chaser away from home; closing needs the avatar gone and the chaser both home and
// turned to its home heading, so the base does not shut while it is still turning.
void homing::update_rest()
{
    const boost::shared_ptr<tal::chaser> current = m_chaser.lock();
    if (!current)
        m_graph->request_state(close);
    else if (m_closed && (avatar_near_home() || !current->at_home()))
        m_graph->request_state(open);
    else if (!m_closed && !avatar_near_home() && current->at_home() && current->faces_home())
        m_graph->request_state(close);
}

bool homing::avatar_near_home() const
{
    const boost::shared_ptr<const target> avatar = lock_live_target(m_target);
    return avatar && Ostrel::LengthSquared(avatar->position() - m_position) <= near_home_squared;
}

// Any contact with the hit bit counts, whoever caused it. It just clears the flag; the next update
// takes the graph out.
void homing::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    if (contact.bits & contact_bits::hit)
        m_active = false;
}

// Entering rest pushes no clip, as it has none of its own.
void homing::on_state_entered(void* self, anim_graph* graph, int state)
{
    const auto* base = static_cast<homing*>(self);
    if (state == close)
        graph->push_clip({base->m_close, 1.0f, 1});
    else if (state == open)
        graph->push_clip({base->m_open, 1.0f, 1});
}

boost::shared_ptr<homing> make_homing(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                      const Ostrel::Xfm<3, float>& transform,
                                      const boost::weak_ptr<const target>& avatar)
{
    return boost::shared_ptr<homing>(new (Ostrel::AllocTag{"homing"}) homing(handler, id, transform, avatar));
}

}  // namespace tal
