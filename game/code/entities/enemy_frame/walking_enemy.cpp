/*
 * Joins a walking body, its model's collision shapes and a process into one enemy, whose update
 * and contact handling a derived class supplies. Contacts of the shapes arrive at on_contact
 * through the bound handler, those of the body at on_body_contact through the static body_contact.
 * Entering and leaving a locality moves process and body together, while enter_process_only starts
 * the process alone and leaves the body to show_body.
 */
#include "entities/enemy_frame/walking_enemy.h"

#include <boost/bind/bind.hpp>

#include "world/dynamic_collision/dynamic_collision.h"
#include "world/dynamic_effects/dynamic_vfx.h"

namespace tal {

// The handler is bound to a virtual method, so a contact calls the derived class's on_contact.
walking_enemy::walking_enemy(const enemy_kind& kind, const boost::shared_ptr<animation_events_handler>& handler, int id,
                             const Ostrel::Xfm<3, float>& transform)
    : cast_base{cast_identity, this},
      collider(id),
      local(transform.t, kind.view_radius),
      m_type_name(kind.type_name),
      m_body(
          make_creature(build_model_collision(kind.shapes, this,
                                              boost::bind(&walking_enemy::on_contact, this, boost::placeholders::_1)),
                        make_dynamic_vfx(), handler, this, body_radius)),
      m_model(Ostrel::Model::GetByName(kind.model_name, 0)),
      m_process(nullptr, {this, &walking_enemy::run})
{
    // The body and the local base each get the position separately, and nothing in this class
    // keeps them equal later; an enemy that moves must update both.
    m_body->set_transform(transform);
    (*m_body->body())->SetCollideCallback({this, &walking_enemy::body_contact});
}

walking_enemy::~walking_enemy()
{
    (*m_body->body())->SetCollideCallback({});
}

void walking_enemy::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                   Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                   Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                   Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_process.SetSpace(process_space);
    m_body->enter_world(process_space, visible_space, body_space, trigger_space);
}

void walking_enemy::leave_locality()
{
    m_process.SetSpace(nullptr);
    m_body->leave_world();
}

void walking_enemy::enter_process_only(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                       Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                       Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                       Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_process.SetSpace(process_space);
    // show_body hands these four to the body, so it needs this call first. leave_locality does not
    // clear them.
    m_kept_process_space = process_space;
    m_kept_visible_space = visible_space;
    m_kept_body_space = body_space;
    m_kept_trigger_space = trigger_space;
}

void walking_enemy::show_body()
{
    m_body->enter_world(m_kept_process_space, m_kept_visible_space, m_kept_body_space, m_kept_trigger_space);
}

Ostrel::Reference<Ostrel::Animation> walking_enemy::clip(const char* name) const
{
    return find_clip(*m_model->GetResource(), name);
}

void walking_enemy::configure_states(void* context, transition_chooser chooser, state_entered_callback entered)
{
    graph().configure(m_model, {context, chooser}, {context, entered}, {nullptr, &no_op_entity_callback});
}

// The body's own world sphere, which trails the body by a frame, is no obstacle.
void walking_enemy::body_contact(void* self, const Ostrel::Solid::CollideInfo3& contact)
{
    auto* enemy = static_cast<walking_enemy*>(self);
    // User data is compared by address, so the enemy is first converted to its cast_base part, the
    // form its own objects carry.
    if (contact.other->GetUserData() != static_cast<cast_base*>(enemy))
        enemy->on_body_contact(contact);
}

}  // namespace tal
