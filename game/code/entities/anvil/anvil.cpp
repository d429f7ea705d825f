/*
 * Drops an anvil and works out when it is done. spawn() must come first, since it stores the
 * spaces and builds the two spheres; release() replaces them at a new size and place. While the
 * body falls, on_moved() carries the trigger, model and shadow along, and contact() asks for the
 * land state when something is underneath. check_finished() advances the graph and calls finish(),
 * after which the same anvil can be spawned again. m_airborne passes from on_moved() to
 * check_finished(), and m_entered records whether spawn() has put the graph in the world.
 */
#include "entities/anvil/anvil.h"

#include <algorithm>
#include <boost/make_shared.hpp>

#include "Solid/Space3.h"
#include "player/basis/basis.h"
#include "world/dynamic_effects/dynamic_vfx.h"

namespace tal {

namespace {

constexpr int idle_state = 0;
constexpr int land_state = 1;
constexpr std::uint32_t world_category = 0x1;
constexpr std::uint32_t hit_category = 0x8;
constexpr std::uint32_t entity_reaction_category = 0x40;
constexpr float slope_limit = 0.707f;
constexpr float trigger_scale = 0.75f;
constexpr float shadow_scale = 1.2f;
// An anvil of the quick drop's size starts falling at once.
constexpr float falling_start_size = 1.0f;
const Ostrel::Matrix<1, 3, float> falling_start{0, -8.0f, 0};
// Falling faster than this, it is drawn fully opaque.
constexpr float opaque_speed = -0.9f;
// Anvils larger than the quick drop's fall slower.
constexpr float large_fall_damping = 0.95f;
// A contact normal that points up more than this has something under it to stand or land on.
constexpr float upward = 0.1f;
constexpr float small_fall_speed = -1.0f;
constexpr float lowest_height = -100.0f;
constexpr float falling_strength = 3.0f;

// The centre sits one radius up, so a sphere of any radius has its lowest point at the transform's
// origin. For size 2 the body has radius 1 and the trigger 0.75 * 2 = 1.5, and both rest on the
// same spot.
Ostrel::Reference<Ostrel::Solid::Object3> raised_sphere(const Ostrel::Reference<Ostrel::Solid::Space3>& space,
                                                        float radius, const Ostrel::Xfm<3, float>& transform)
{
    return Ostrel::Solid::Object3::CreateIn(space, Ostrel::Solid::Shape::CreateSphere({0, radius, 0}, radius),
                                            transform);
}

}  // namespace

anvil::anvil(const boost::shared_ptr<animation_events_handler>& handler, std::int32_t id)
    : collider(id),
      m_model(Ostrel::Model::GetByName(model_name, 0)),
      m_idle(find_clip(*m_model->GetResource(), "Idle")),
      m_land(find_clip(*m_model->GetResource(), "Land")),
      m_graph(make_anim_graph(nullptr, make_dynamic_vfx(), handler))
{
    touched = this;
    m_graph->configure(m_model, {}, {this, &anvil::state_entered}, {});
    m_graph->clone_materials();
    m_graph->set_state(idle_state);
}

anvil::~anvil()
{
    drop_bodies();
    m_graph->leave();
    if (m_shadow)
        m_shadow->leave_world();
}

void anvil::prepare_graph(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                          const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                          const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                          const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    // Enters and leaves without setting m_entered, so a later spawn() still enters the graph. On
    // an anvil already spawned this would take the graph out while m_entered stays true.
    m_graph->enter(process_space, visible_space, body_space, trigger_space);
    m_graph->leave();
}

void anvil::drop_bodies()
{
    // The list holds copies, so m_body and m_trigger stay set afterwards. Both are null before the
    // first spawn().
    for (const auto& each : {m_body, m_trigger}) {
        if (!each)
            continue;
        each->SetCollideCallback({});
        each->SetMoveCallback({});
        each->SetUserData(nullptr);
        each->SetSpace(nullptr);
    }
}

void anvil::build_bodies(const Ostrel::Xfm<3, float>& transform, float size)
{
    // The old spheres have to be detached before their references are overwritten, or one held
    // elsewhere could still call into this anvil. The new ones go into the remembered spaces, so
    // callers store those first.
    drop_bodies();
    m_body = raised_sphere(m_body_space, size / 2, transform);
    m_body->SetCategoryMask(0);
    m_body->SetCollideMask(world_category);
    m_body->SetMoveCallback({this, &anvil::moved});
    m_body->SetCollideCallback({this, &anvil::contact});
    m_body->SetMass(1.0f);
    m_body->SetGravityEnabled(true);
    m_body->SetSlopeLimit(slope_limit);
    m_body->SetUserData(static_cast<cast_base*>(this));

    m_trigger = raised_sphere(m_trigger_space, trigger_scale * size, transform);
    m_trigger->SetCollideMask(entity_reaction_category);
    m_trigger->SetCategoryMask(hit_category);
    m_trigger->SetUserData(static_cast<cast_base*>(this));
}

void anvil::scale_model(const Ostrel::Xfm<3, float>& transform, float size)
{
    // Only the basis is scaled, so the anvil grows in place. m_size later decides how it falls and
    // when it ends.
    Ostrel::Xfm<3, float> scaled = transform;
    scaled.basis = scaled_basis(transform.basis, size);
    m_graph->set_transform(scaled);
    m_size = size;
}

void anvil::spawn(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                  const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                  const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                  const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, const Ostrel::Xfm<3, float>& transform,
                  float size)
{
    m_airborne = true;
    m_graph->request_state(idle_state);
    m_body_space = body_space;
    m_trigger_space = trigger_space;
    // An anvil spawned again before it has finished is still in the world and must not enter
    // twice.
    if (!m_entered) {
        m_graph->enter(process_space, visible_space, body_space, trigger_space);
        m_entered = true;
    }
    build_bodies(transform, size);
    scale_model(transform, size);
    if (m_shadow)
        m_shadow->leave_world();
    m_shadow = make_blob_shadow();
    m_shadow->set_scale(size * shadow_scale);
    m_shadow->enter_world(process_space, visible_space, body_space);
    // Only a size of exactly 1 is opaque from the start and given a velocity here, which has to
    // follow build_bodies() to reach the new body. Other sizes turn opaque in on_moved().
    m_opaque = size == falling_start_size;
    if (m_opaque) {
        m_body->SetVelocity(falling_start);
        m_graph->set_material_parameter(1.0f);
    }
}

void anvil::release(const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                    const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space, const vec3& point, float size)
{
    if (!m_body)
        return;
    Ostrel::Xfm<3, float> at;
    // Read before build_bodies() replaces the body that holds it.
    at.basis = m_body->basis;
    at.t = point;
    m_body_space = body_space;
    m_trigger_space = trigger_space;
    build_bodies(at, size);
    scale_model(at, size);
    if (m_shadow) {
        m_shadow->set_scale(size * shadow_scale);
        m_shadow->set_anchor(point);
    }
    // Size 0.4 gives 0.4, while 2.5 is capped at 1. Clearing m_opaque lets on_moved() raise it to
    // 1 once the fall is fast enough.
    m_graph->set_material_parameter(std::min(size, 1.0f));
    m_opaque = false;
}

void anvil::on_moved(const vec3& p)
{
    if (!m_opaque && m_body->GetVelocity().y < opaque_speed) {
        m_graph->set_material_parameter(1.0f);
        m_opaque = true;
    }
    // Applied on each move and to all three components: a fall of -10 is cut to -9.5.
    if (m_size > falling_start_size)
        m_body->SetVelocity(m_body->GetVelocity() * large_fall_damping);
    // Set by a move with nothing underneath and cleared by check_finished(), so it covers only the
    // time since the last check.
    if (m_body->GetContact().normal.y <= upward)
        m_airborne = true;
    m_trigger->SetPosition(p);
    m_graph->set_position(p);
    if (m_shadow)
        m_shadow->set_anchor(p);
}

void anvil::contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    if (info.normal.y > upward)
        static_cast<anvil*>(self)->m_graph->request_state(land_state);
}

void anvil::check_finished()
{
    // The graph is updated even when there is no body yet; a result other than -1 is taken as a
    // change of state.
    const bool changed = m_graph->update() != -1;
    if (!m_body)
        return;
    // An anvil smaller than 1 ends in mid-air once it falls fast enough: size 0.5 at -1.2 is
    // finished, while size 1 at the same speed goes on until it lands.
    if (m_airborne && m_size < falling_start_size && m_body->GetVelocity().y < small_fall_speed) {
        finish();
    } else if (m_graph->state() == land_state) {
        // Nothing is struck once it has landed.
        if (changed)
            m_trigger->SetSpace(nullptr);
        if (m_graph->clip_finished() || m_body->GetPosition().y < lowest_height)
            finish();
    }
    m_airborne = false;
}

void anvil::finish()
{
    // check_finished() can get here again after the anvil has ended, because m_body stays set.
    // Whenever m_entered is true the shadow exists too, so it needs no test of its own.
    if (!m_entered)
        return;
    m_body->SetSpace(nullptr);
    m_trigger->SetSpace(nullptr);
    m_graph->leave();
    m_entered = false;
    m_shadow->leave_world();
    m_shadow.reset();
}

tal::reaction anvil::reaction() const
{
    // Goes by velocity and not by state, so the anvil strikes only on the way down. Before the
    // first spawn() there is no body to ask.
    if (m_body && m_body->GetVelocity().y < 0.0f)
        return player_weapon_reaction(falling_strength);
    return nothing_reaction();
}

void anvil::state_entered(void* self, anim_graph* graph, int state)
{
    const anvil& falling = *static_cast<anvil*>(self);
    // The land clip has to end, since check_finished() waits for clip_finished().
    if (state == idle_state)
        graph->push_clip({falling.m_idle, 1.0f, -1});
    else if (state == land_state)
        graph->push_clip({falling.m_land, 1.0f, 1});
}

boost::shared_ptr<anvil> make_anvil(const boost::shared_ptr<animation_events_handler>& handler, std::int32_t id)
{
    // The new anvil has no bodies and is in no space until spawn().
    return boost::make_shared<anvil>(handler, id);
}

}  // namespace tal
