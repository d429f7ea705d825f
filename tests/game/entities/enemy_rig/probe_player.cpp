/*
 * Gives enemies something to see, touch and hold. A process steps the walking body once a frame
 * and place_shapes then brings the trigger spheres to it, as it also does after move_to and wear.
 * Contacts come back through a static callback, which finds the probe again from its self pointer
 * and stores the other collider's reaction.
 */
#include "game/entities/enemy_rig/probe_player.h"

#include "game/world/level_rig/level_rig.h"

namespace {

struct shape_masks {
    std::uint32_t category;
    std::uint32_t collide;
};

// By shape.
constexpr shape_masks masks[probe_player::shape_count] = {
    {0x1, 0x3780}, {0x2, 0}, {0x4, 0}, {0x8, 0x440}, {0x10, 0},
};

constexpr std::uint32_t damage_bit = 0x200;
constexpr float radius = 0.5f;

}  // namespace

probe_player::probe_player(level_rig& rig, const vec3& at)
    : tal::cast_base{tal::cast_identity, this},
      tal::collider(0),
      m_rig(rig),
      m_body(tal::make_creature(nullptr, nullptr, nullptr, this, radius)),
      m_process(rig.global_processes, {this, &probe_player::run})
{
    (*m_body->body())->SetSpace(rig.bodies);
    for (int s = 0; s < shape_count; ++s) {
        m_shapes[s] = Ostrel::Solid::Object3::CreateIn(
            rig.triggers, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius), Ostrel::Xfm<3, float>().Identity());
        m_shapes[s]->SetCategoryMask(masks[s].category);
        m_shapes[s]->SetCollideMask(masks[s].collide);
        m_shapes[s]->SetMass(0.0f);
        // The cast fixes which base the untyped pointer addresses; with several bases, a plain
        // this could be another address.
        m_shapes[s]->SetUserData(static_cast<tal::cast_base*>(this));
    }
    m_shapes[reaction_sphere]->SetCollideCallback({this, &probe_player::contact});
    move_to(at);
}

probe_player::~probe_player()
{
    // The shapes hold this as user data and the reaction sphere calls back into it, so they leave
    // the space before the probe is gone.
    for (auto& shape : m_shapes) {
        shape->SetCollideCallback({});
        shape->SetSpace(nullptr);
    }
}

void probe_player::move_to(const vec3& at)
{
    m_body->set_position(at);
    place_shapes();
}

void probe_player::wear(std::uint32_t shapes)
{
    m_worn = shapes;
    place_shapes();
}

void probe_player::set_body_in_level(bool in_level)
{
    (*m_body->body())->SetSpace(in_level ? m_rig.bodies : Ostrel::Reference<Ostrel::Solid::Space3>());
}

Ostrel::Xfm<3, float> probe_player::transform() const
{
    Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
    for (int row = 0; row < 3; ++row)
        placement.basis.m[row][row] = scale;
    placement.t = m_body->position();
    return placement;
}

// Once a frame before the entities: the body floats where it is, the shapes go with it.
void probe_player::step()
{
    m_body->clear_body_flag_step();
    m_body->step();
    place_shapes();
}

void probe_player::place_shapes()
{
    // The body's position is at its feet, so the centre is one radius higher.
    const vec3 centre = m_body->position() + vec3{0, radius, 0};
    for (int s = 0; s < shape_count; ++s) {
        // At first m_worn is 31 & ~8 = 23, so bit 3, the hit sphere, is out and the other four are
        // in.
        const bool worn = (m_worn & (1u << s)) != 0;
        m_shapes[s]->SetSpace(worn ? m_rig.triggers : Ostrel::Reference<Ostrel::Solid::Space3>());
        m_shapes[s]->SetPosition(centre);
        if (worn && m_shapes[s]->cell)
            m_shapes[s]->space->MarkDirty(m_shapes[s]->cell);
    }
}

void probe_player::contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    // The collide mask 0x3780 also lets in bits such as 0x80 and 0x400, so contacts without 0x200
    // are dropped here.
    if ((info.bits & damage_bit) == 0)
        return;
    if (const tal::collider* other = tal::collider_of(*info.other))
        static_cast<probe_player*>(self)->received.push_back(other->reaction());
}
