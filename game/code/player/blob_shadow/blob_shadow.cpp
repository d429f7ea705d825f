/*
 * Keeps a textured quad on the ground below an anchor point. Entering a level puts the quad in the
 * visible space and attaches a process that runs update. That casts a ray down from the anchor,
 * then either moves the quad to the hit or sends it out of sight. Drawing uses whatever transform
 * update last stored in m_visible, so no state passes between them otherwise.
 */
#include "player/blob_shadow/blob_shadow.h"

#include <boost/make_shared.hpp>

#include "Gx/Primitive/GfxPrimitives.h"
#include "player/basis/basis.h"

namespace tal {

namespace {

// The quad's plane turned by -pi / 2 about x to lie on the ground.
constexpr Ostrel::Matrix<3, 3, float> lying_down{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};

Ostrel::Xfm<3, float> out_of_sight()
{
    Ostrel::Xfm<3, float> transform;
    transform.Identity();
    transform.t = {blob_shadow::no_anchor, 0, 0};
    return transform;
}

}  // namespace

blob_shadow::blob_shadow()
    : m_visible({}, out_of_sight(), quad_size, {this, &blob_shadow::draw}),
      m_texture(Ostrel::GetTextureByName("Shadow02.texture"))
{
}

void blob_shadow::enter_world(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                              const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                              const Ostrel::Reference<Ostrel::Solid::Space3>& collision_space)
{
    m_collision_space = collision_space;
    m_visible.SetSpace(visible_space);
    m_process.Attach(process_space, {this, &blob_shadow::process});
}

void blob_shadow::leave_world()
{
    m_collision_space.Reset();
    m_visible.SetSpace({});
    m_process.SetSpace({});
}

void blob_shadow::set_anchor(const Ostrel::Matrix<1, 3, float>& p)
{
    // The lift starts the ray above the given point: for y = 2 it runs from 2.15 down to -4.85. An
    // infinite x passes through unchanged and still means no anchor.
    m_anchor = {p.x, p.y + anchor_lift, p.z};
}

void blob_shadow::update()
{
    // Infinity compares equal to itself, so the exact test is reliable here. The space is empty
    // before enter_world and after leave_world.
    if (m_anchor.x == no_anchor || !m_collision_space) {
        hide();
        return;
    }
    Ostrel::Solid::RayHit3 hit;
    m_collision_space->RayQuery(m_anchor, m_anchor - Ostrel::Matrix<1, 3, float>{0, ray_length, 0}, 1, hit);
    if (!hit.object) {
        hide();
        return;
    }
    Ostrel::Xfm<3, float> placed;
    placed.basis = scaled_basis(lying_down, m_scale);
    placed.t = hit.point + Ostrel::Matrix<1, 3, float>{0, quad_lift, 0};
    m_visible.SetTransform(placed);
}

void blob_shadow::hide()
{
    m_visible.SetPosition({no_anchor, 0, 0});
}

void blob_shadow::draw(void* self, const Ostrel::View&)
{
    const blob_shadow& shadow = *static_cast<blob_shadow*>(self);
    Ostrel::GfxPrimitives::DrawQuad(shadow.m_visible.GetTransform(), quad_size, quad_size, shadow.m_texture.Get(),
                                    0xFFFFFF, 255);
}

boost::shared_ptr<blob_shadow> make_blob_shadow()
{
    return boost::make_shared<blob_shadow>();
}

}  // namespace tal
