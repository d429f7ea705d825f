/*
 * Ties a boss's process, body and anim graph to its lifetime and locality. attach_graph() builds
 * the graph on a body and routes the body's contacts to on_contact(); enter_locality() then brings
 * process and graph into the spaces, and leave_locality() takes them out. m_graph stays null until
 * a body is attached, so entering, leaving and destruction check it first.
 */
#include "entities/boss_fight/graph_boss.h"

#include <boost/bind/bind.hpp>

#include "world/dynamic_effects/dynamic_vfx.h"

namespace tal {

graph_boss::graph_boss(const char* model_name, const Ostrel::Matrix<1, 3, float>& position, float view_radius, int id,
                       const boost::shared_ptr<animation_events_handler>& handler)
    : local(position, view_radius),
      collider(id),
      cast_base{cast_identity, this},
      m_model(Ostrel::Model::GetByName(model_name, 0)),
      m_handler(handler),
      m_process(nullptr, {this, &graph_boss::run})
{
}

graph_boss::~graph_boss()
{
    // The body is shared and may outlive the boss, and its handler holds a bare this, so it is
    // cleared before the boss goes.
    if (m_body)
        m_body->set_contact_handler({});
    if (m_graph)
        m_graph->leave();
}

void graph_boss::attach_graph(const boost::shared_ptr<dynamic_collision>& body, const xfm& transform,
                              anim_callback<transition_chooser> chooser, anim_callback<state_entered_callback> entered,
                              int state)
{
    m_body = body;
    m_body->set_contact_handler(boost::bind(&graph_boss::on_contact, this, boost::placeholders::_1));
    m_graph = make_anim_graph(body, make_dynamic_vfx(), m_handler);
    m_graph->configure(m_model, chooser, entered, {nullptr, &no_op_entity_callback});
    m_graph->set_transform(transform);
    m_graph->set_state(state);
}

Ostrel::Reference<Ostrel::Animation> graph_boss::clip(const char* name) const
{
    return find_clip(*m_model->GetResource(), name);
}

void graph_boss::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_process.SetSpace(process_space);
    // attach_graph() does not enter any space itself, so a body has to be attached before this
    // call for its graph to be brought in.
    if (m_graph)
        m_graph->enter(process_space, visible_space, body_space, trigger_space);
}

void graph_boss::leave_locality()
{
    m_process.SetSpace(nullptr);
    if (m_graph)
        m_graph->leave();
}

}  // namespace tal
