/*
 * Puts a trigger sphere and a particle vortex at a vent, and answers whoever touches the sphere
 * with a reaction made from this vent's transform and the other's. Both are in the world only
 * while the vent is enabled and inside a locality. The flag and the two remembered spaces are kept
 * apart, so enabling may come before or after entering. The process steps the vortex and stays in
 * its space while the vent is disabled.
 */
#include "entities/air_duct/duct_end.h"

#include <cmath>

#include "Solid/Shape.h"

namespace tal {

namespace {

// What the avatar's reaction spheres look for.
constexpr std::uint32_t duct_category = 0x80;

float row_length(const Ostrel::Xfm<3, float>& transform)
{
    const float(&row)[3] = transform.basis.m[0];
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
}

// Dividing by the radius leaves a basis of unit scale, since the sphere already carries the size:
// a first row of (0, 0, 2) gives radius 2 and becomes (0, 0, 1). The scale must be uniform and not
// zero.
Ostrel::Xfm<3, float> unscaled(Ostrel::Xfm<3, float> transform, float scale)
{
    for (auto& row : transform.basis.m)
        for (float& value : row)
            value /= scale;
    return transform;
}

}  // namespace

duct_end::duct_end(std::int32_t id, const Ostrel::Xfm<3, float>& own, const Ostrel::Xfm<3, float>& other, bool vertical,
                   const boost::shared_ptr<particle_system>& particles)
    : collider(id),
      local(own.t, 0.0f),
      m_own(own),
      m_other(other),
      m_process(nullptr, {this, &duct_end::run}),
      m_vortex(make_particle_emitter(particles, vertical ? "Full_Area91_Vent_Vortex" : "Full_Area91_Vent_Vortex_H"))
{
    touched = this;
    const float radius = row_length(own);
    m_body = Ostrel::Solid::Object3::CreateIn(nullptr, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius),
                                              unscaled(own, radius));
    m_body->SetMass(Ostrel::Solid::kMaxFloat);
    m_body->SetCategoryMask(duct_category);
    // It meets nothing itself, so a contact reads only as the duct it is to whoever finds it.
    m_body->SetCollideMask(0);
    m_body->SetUserData(static_cast<cast_base*>(this));
    m_vortex->set_transform(own);
}

duct_end::~duct_end()
{
    // The body is reference counted and may outlive the vent through body(), so it must stop
    // pointing here.
    m_body->SetUserData(nullptr);
    m_body->SetSpace(nullptr);
}

void duct_end::run(void* self)
{
    duct_end& end = *static_cast<duct_end*>(self);
    if (end.m_enabled)
        end.m_vortex->step();
}

void duct_end::enable()
{
    // Outside a locality the remembered spaces are null and the sphere stays out of the world; the
    // flag lets enter_locality() place it later.
    m_enabled = true;
    m_body->SetSpace(m_trigger_space);
    m_vortex->set_visible_space(m_visible_space);
}

void duct_end::disable()
{
    m_enabled = false;
    m_body->SetSpace(nullptr);
    m_vortex->set_visible_space(nullptr);
}

tal::reaction duct_end::reaction() const
{
    return duct_reaction(m_own, m_other);
}

// The trigger sphere belongs in the second collision space the locality gives.
void duct_end::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                              Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                              Ostrel::Reference<Ostrel::Solid::Space3>&,
                              Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_trigger_space = trigger_space;
    m_visible_space = visible_space;
    if (m_enabled) {
        m_body->SetSpace(m_trigger_space);
        m_vortex->set_visible_space(m_visible_space);
    }
    m_process.SetSpace(process_space);
}

void duct_end::leave_locality()
{
    // m_enabled is left alone, so the next enter_locality() restores the vent as it was.
    m_trigger_space = nullptr;
    m_visible_space = nullptr;
    m_body->SetSpace(nullptr);
    m_process.SetSpace(nullptr);
    m_vortex->set_visible_space(nullptr);
}

}  // namespace tal
