/*
 * Flies a beam as two spheres, with the flight sphere leading. Its velocity moves it through the
 * body space, and its move callback carries the hurt sphere and the drawn effect along. A contact
 * with level geometry only takes the sphere concerned out of its space; update, run by the process
 * while the beam flies, notices the missing sphere, shuts down the rest and sets m_hit. The owner
 * collects that flag through take_hit.
 */
#include "entities/robot/robot_beam.h"

#include "entities/enemy_frame/facing.h"

namespace tal {

namespace {

constexpr std::uint32_t level_geometry = 0x1;
constexpr std::uint32_t hit_shape = 0x200;
constexpr float push_strength = 10.0f;
constexpr float push_per_speed = 0.01f;

// Makes a sphere that is in no space yet. Both spheres collide with level geometry only, and the
// category is what sets them apart: 0 for the flight sphere, hit_shape for the hurt sphere.
Ostrel::Reference<Ostrel::Solid::Object3> sphere(std::uint32_t collide, std::uint32_t category)
{
    const auto object = Ostrel::Solid::Object3::CreateIn(
        nullptr, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, robot_beam::radius), Ostrel::Xfm<3, float>().Identity());
    object->SetCollideMask(collide);
    object->SetCategoryMask(category);
    object->SetMass(0.0f);
    return object;
}

}  // namespace

robot_beam::robot_beam(int id, const boost::shared_ptr<tal::particle_system>& particles)
    : cast_base{cast_identity, this},
      collider(id),
      m_process(nullptr, {this, &robot_beam::run}),
      m_flight(sphere(level_geometry, 0)),
      m_hurt(sphere(level_geometry, hit_shape)),
      m_effect(make_particle_emitter(particles, "Full_Robot_Sentry_Beam_Body"))
{
    // Without gravity and friction the velocity given in fire stays unchanged, so the flight is
    // straight.
    m_flight->SetGravityEnabled(false);
    m_flight->SetFriction(false);
    m_flight->SetCollideCallback({this, &robot_beam::flight_contact});
    m_flight->SetMoveCallback({this, &robot_beam::flight_moved});
    // The class has two bases, so the pointer is converted to cast_base first; whoever reads the
    // user data has to take it back as that same type.
    m_hurt->SetUserData(static_cast<cast_base*>(this));
    m_hurt->SetCollideCallback({this, &robot_beam::hurt_contact});
}

robot_beam::~robot_beam()
{
    // The callbacks and user data hold plain pointers to this beam, while the spheres are counted
    // references that may outlive it, so they are cleared before the spheres leave their spaces.
    for (auto* object : {&m_flight, &m_hurt}) {
        (*object)->SetCollideCallback({});
        (*object)->SetMoveCallback({});
        (*object)->SetUserData(nullptr);
        (*object)->SetSpace(nullptr);
    }
}

tal::reaction robot_beam::reaction() const
{
    // At a speed of 20 the push vector has length 20 * 0.01 = 0.2, pointing along the flight.
    return push_reaction(push_strength, m_flight->GetVelocity() * push_per_speed);
}

void robot_beam::fire(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                      const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                      const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                      const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                      const Ostrel::Matrix<1, 3, float>& start, const Ostrel::Matrix<1, 3, float>& velocity,
                      float facing)
{
    m_effect_transform.basis = facing_basis(facing);
    m_effect_transform.t = start;
    m_effect->set_transform(m_effect_transform);
    m_effect->set_visible_space(visible_space);
    m_flight->SetSpace(body_space);
    m_flight->SetPosition(start);
    m_hurt->SetSpace(trigger_space);
    m_hurt->SetPosition(start);
    m_flight->SetVelocity(velocity);
    // The process starts last, because update takes a sphere without a space for the end of the
    // beam.
    m_process.SetSpace(process_space);
}

bool robot_beam::take_hit()
{
    // Reading clears the flag, so each ending is reported once.
    const bool hit = m_hit;
    m_hit = false;
    return hit;
}

void robot_beam::update()
{
    // One missing sphere is enough to end the beam, whichever of the two met the geometry first.
    if (m_flight->space && m_hurt->space)
        return;
    m_hit = true;
    m_process.SetSpace(nullptr);
    m_flight->SetSpace(nullptr);
    m_hurt->SetSpace(nullptr);
    m_effect->set_visible_space(nullptr);
}

void robot_beam::flight_contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    if (info.bits & level_geometry)
        static_cast<robot_beam*>(self)->m_flight->SetSpace(nullptr);
}

void robot_beam::hurt_contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    if (info.bits & level_geometry)
        static_cast<robot_beam*>(self)->m_hurt->SetSpace(nullptr);
}

void robot_beam::flight_moved(void* self, const Ostrel::Matrix<1, 3, float>& position)
{
    auto* beam = static_cast<robot_beam*>(self);
    beam->m_effect_transform.t = position;
    beam->m_effect->set_transform(beam->m_effect_transform);
    beam->m_effect->step();
    // The hurt sphere is given no velocity of its own, so it moves only by being placed here.
    beam->m_hurt->SetPosition(position);
}

}  // namespace tal
