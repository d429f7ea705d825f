/*
 * Joins a trigger body and an animated model in one entity. Contacts raise a flag, and the process
 * step ages it, so that a contact asks for the message only when the step before had none. Body,
 * graph and process enter and leave the level's spaces together. The static functions are the
 * registered callbacks and cast their self pointer back to the object.
 */
#include "entities/tutorial_point/tutorial_point.h"

#include <boost/make_shared.hpp>

#include "Solid/Space3.h"
#include "world/dynamic_effects/dynamic_vfx.h"

namespace tal {

tutorial_point::tutorial_point(const Ostrel::Xfm<3, float>& transform,
                               const Ostrel::Reference<Ostrel::Solid::Shape>& shape, const std::string& key,
                               const boost::shared_ptr<animation_events_handler>& handler,
                               const show_message_callback& show_message)
    : local(transform.t),
      m_body(Ostrel::Solid::Object3::CreateIn(nullptr, shape, transform)),
      m_graph(make_anim_graph(nullptr, make_dynamic_vfx(), handler)),
      m_key(key),
      m_model(Ostrel::Model::GetByName(model_name, 0)),
      m_idle(find_clip(*m_model->GetResource(), "Idle")),
      m_process(nullptr, {this, &tutorial_point::run}),
      m_show_message(show_message)
{
    m_body->SetCategoryMask(0);
    // The bit on_contact tests, and the category the avatar gives its own trigger body.
    m_body->SetCollideMask(2);
    m_body->SetMass(0.0f);
    m_body->SetUserData(&m_cast);
    m_body->SetCollideCallback({this, &tutorial_point::contact});
    m_graph->configure(m_model, {}, {this, &tutorial_point::entered}, {});
    // Set only after configure, so that the entered callback is registered by the time the first
    // state is requested and can supply the idle clip.
    m_graph->set_state(0);
    m_graph->set_transform(transform);
}

tutorial_point::~tutorial_point()
{
    // Both the callback and the user data point into this object, so they are cleared before the
    // body leaves the space.
    m_body->SetCollideCallback({});
    m_body->SetUserData(nullptr);
    m_body->SetSpace(nullptr);
}

void tutorial_point::entered(void* self, anim_graph* graph, int)
{
    // The state number is ignored: whichever state is entered, the idle clip is what plays.
    graph->push_clip({static_cast<tutorial_point*>(self)->m_idle, 1.0f, -1});
}

void tutorial_point::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                    Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                    Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                    Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_process.SetSpace(process_space);
    m_body->SetSpace(trigger_space);
    m_graph->enter(process_space, visible_space, body_space, trigger_space);
}

void tutorial_point::leave_locality()
{
    m_process.SetSpace(nullptr);
    m_body->SetSpace(nullptr);
    m_graph->leave();
}

void tutorial_point::step()
{
    // Ages the contact record by one step. A contact after step 1 shows the message; step 2 sets
    // m_was_touched, so contacts that follow stay quiet. If none follows, step 3 clears it and the
    // next contact shows the message again. The copy must come before the reset, or the touch
    // would be lost.
    m_was_touched = m_touched;
    m_touched = false;
    m_graph->update();
}

void tutorial_point::contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    static_cast<tutorial_point*>(self)->on_contact(info);
}

void tutorial_point::on_contact(const Ostrel::Solid::CollideInfo3& info)
{
    if ((info.bits & 2) == 0)
        return;
    m_touched = true;
    if (!m_was_touched)
        m_show_message(m_key.c_str());
}

boost::shared_ptr<tutorial_point> make_tutorial_point(const Ostrel::Xfm<3, float>& transform,
                                                      const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                                                      const std::string& key,
                                                      const boost::shared_ptr<animation_events_handler>& handler,
                                                      const tutorial_point::show_message_callback& show_message)
{
    return boost::make_shared<tutorial_point>(transform, shape, key, handler, show_message);
}

}  // namespace tal
