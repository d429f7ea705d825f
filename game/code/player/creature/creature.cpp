/*
 * Drives a collision sphere and an animation graph as one walker. The step method settles the
 * body's settings for the coming collide step and queues the lasting walk displacement; move adds
 * to that queue and turns the graph. The space then moves the body, whose callback passes the new
 * position to the graph. Step empties the queue first, so move has to be called after it in the
 * same frame, while the one-step flags have to be set before it.
 */
#include "player/creature/creature.h"

#include <boost/make_shared.hpp>
#include <cmath>

#include "player/basis/basis.h"

namespace tal {

namespace {

Ostrel::Reference<Ostrel::Solid::Shape> body_shape(float radius)
{
    // The centre is one radius above the origin, so the sphere's lowest point stays at the origin
    // for any radius.
    return Ostrel::Solid::Shape::CreateSphere({0, radius, 0}, radius);
}

Ostrel::Matrix<3, 3, float> scaled_yaw(float x, float z, float scale)
{
    // Yaw 0 faces along +z, hence x before z. For (0, 0) atan2 gives 0, so a zero move also turns
    // the creature to yaw 0.
    Ostrel::Matrix<3, 3, float> basis;
    basis.YawRotation(std::atan2(x, z));
    return scaled_basis(basis, scale);
}

}  // namespace

const float creature::slope_limit = std::cos(0.794124f);

creature::creature(const boost::shared_ptr<dynamic_collision>& collision, const boost::shared_ptr<dynamic_vfx>& effects,
                   const boost::shared_ptr<animation_events_handler>& handler, cast_base* user_data, float radius)
    : m_graph(make_anim_graph(collision, effects, handler)),
      m_body(Ostrel::Solid::Object3::CreateIn({}, body_shape(radius), Ostrel::Xfm<3, float>().Identity()))
{
    m_body->SetMoveCallback({this, &creature::on_body_moved});
    m_body->SetUserData(user_data);
    m_body->SetCollideMask(collide_mask);
    m_body->SetCategoryMask(category_mask);
}

creature::~creature()
{
    // Whoever still holds the body must not call back into a creature that is gone.
    m_body->SetMoveCallback({});
    // The user data leads from a contact to the owner, so it is cleared too in case the body
    // outlives the creature.
    m_body->SetUserData(nullptr);
    m_body->SetSpace(nullptr);
}

int creature::step(Ostrel::Matrix<1, 3, float>* out)
{
    const int left = m_graph->update();
    Ostrel::Solid::Object3& body = *m_body;
    // Drops any displacement queued earlier, including one made while the graph was updating.
    body.SetPendingMove({0, 0, 0});
    body.SetCollideMask(collide_mask & ~collide_mask_off_next_step);
    body.SetCategoryMask(category_mask & ~category_mask_off_next_step);
    body.SetEnabled(!m_deactivate_next_step);
    // A limit of 0 accepts any contact up to a vertical wall as ground.
    body.SetSlopeLimit(m_any_slope_next_step ? 0.0f : slope_limit);
    body.SetGravityEnabled(!m_no_gravity_next_step);
    // Cleared once applied, so a caller that wants a setting to last has to ask again before every
    // step.
    m_deactivate_next_step = m_any_slope_next_step = m_no_gravity_next_step = false;
    collide_mask_off_next_step = category_mask_off_next_step = 0;

    // Asked after the slope limit is set, because grounded compares the contact with the body's
    // current limit.
    const bool grounded_now = grounded();
    // In the air the vertical part is left out, so gravity and jumps alone decide the height.
    Ostrel::Matrix<1, 3, float> v = m_walk_velocity;
    if (!grounded_now)
        v.y = 0;
    body.AddPendingMove(v);
    // A set velocity survives one grounded step when the creature was grounded before it too.
    if (grounded_now && !(m_was_grounded && m_velocity_set))
        m_walk_velocity = {0, 0, 0};
    // Set once while standing, a velocity is added in two steps: the first keeps it because the
    // flag is set, the second adds it and clears it. Set in the air, it is added in every airborne
    // step and once more in the landing step.
    m_was_grounded = grounded_now;
    m_velocity_set = false;
    if (out)
        *out = body.GetPosition();
    return left;
}

bool creature::grounded() const
{
    // Flat ground has a dot of -1 and gives 1. The limit of about 0.70 lets through slopes up to
    // 45.5 degrees.
    const Ostrel::Solid::GroundContact& contact = m_body->GetContact();
    // The contact dot is the normal along gravity: minus the cosine of the ground's slope.
    return contact.other != nullptr && -contact.dot >= m_body->slopeLimit;
}

void creature::move(float x, float z)
{
    const bool on_ground = grounded();
    m_facing_x = x;
    m_facing_z = z;
    const Ostrel::Matrix<1, 3, float> u{x, 0, z};
    // The double cross product removes the part of u along a unit normal. With n = (0.6, 0.8, 0)
    // and u = (1, 0, 0) it gives (0.64, -0.48, 0): downhill, and shorter than u. Without it the
    // creature would leave the ground on the way down.
    const Ostrel::Matrix<1, 3, float>& n = m_body->GetContact().normal;
    if (on_ground && std::fabs(n.y) >= follow_slope)
        m_body->AddPendingMove(Ostrel::Cross(Ostrel::Cross(n, u), n));
    else
        m_body->AddPendingMove(u);
    face(x, z);
}

void creature::set_velocity(const Ostrel::Matrix<1, 3, float>& velocity)
{
    m_walk_velocity = velocity;
    m_velocity_set = true;
}

void creature::jump(float v)
{
    m_body->SetVelocity({0, v, 0});
    m_jumped = true;
}

bool creature::take_jumped()
{
    // Reading clears the flag, so several jumps between two reads are reported once.
    const bool jumped = m_jumped;
    m_jumped = false;
    return jumped;
}

void creature::enter_world(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                           const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                           const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                           const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_process_space = process_space;
    m_visible_space = visible_space;
    m_collision_space = body_space;
    m_trigger_space = trigger_space;
    m_graph->enter(process_space, visible_space, body_space, trigger_space);
    m_body->SetSpace(body_space);
}

void creature::leave_world()
{
    m_graph->leave();
    m_process_space.Reset();
    m_visible_space.Reset();
    m_collision_space.Reset();
    m_trigger_space.Reset();
    m_body->SetSpace(nullptr);
}

void creature::set_position(const Ostrel::Matrix<1, 3, float>& position)
{
    m_body->SetPosition(position);
    m_graph->set_position(position);
}

void creature::set_basis(const Ostrel::Matrix<3, 3, float>& basis)
{
    m_body->SetBasis(basis);
    m_graph->set_basis(basis);
}

void creature::set_transform(const Ostrel::Xfm<3, float>& transform)
{
    m_body->SetTransform(transform);
    m_graph->set_transform(transform);
}

void creature::set_scale(float s)
{
    // Kept because face rebuilds the basis from scratch on each move and would otherwise lose the
    // size.
    m_scale = s;
    m_graph->set_basis(scaled_yaw(m_facing_x, m_facing_z, s));
    m_body->SetShape(body_shape(s * 0.5f));
}

tal::particle_system* creature::particle_system() const
{
    return m_graph->handler->particle_system().get();
}

void creature::on_body_moved(void* self, const Ostrel::Matrix<1, 3, float>& position)
{
    static_cast<creature*>(self)->m_graph->set_position(position);
}

void creature::face(float x, float z)
{
    m_graph->set_basis(scaled_yaw(x, z, m_scale));
}

boost::shared_ptr<creature> make_creature(const boost::shared_ptr<dynamic_collision>& collision,
                                          const boost::shared_ptr<dynamic_vfx>& effects,
                                          const boost::shared_ptr<animation_events_handler>& handler,
                                          cast_base* user_data, float radius)
{
    return boost::make_shared<creature>(collision, effects, handler, user_data, radius);
}

}  // namespace tal
