/*
 * Runs one anvil through a small state graph, stepped by the cloud's own process, and decides when
 * and where it drops. Each update moves the graph first, then reads its state, and counts towards
 * the next drop only while the cloud is enabled and the anvil is back. A drop point comes from
 * rays: one must meet this cloud's region first, a second finds the world below that hit. Drops,
 * contacts and finished clips only request states, and choose_transition grants or refuses them.
 * The rays use the region's space, so no point is found before enter_locality or after
 * leave_locality.
 */
#include "entities/anvil_cloud/anvil_cloud.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include "Win/Hash/Random.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/dynamic_effects/dynamic_vfx.h"
#include "world/entity/point.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

constexpr float cloud_view_radius = 15.0f;
// Every kind of model shape but blocking the world.
constexpr std::uint32_t anvil_shapes = 0x1fc;
constexpr std::uint32_t region_collide_mask = 2;
// Around the avatar a drop lands close by; in boss mode anywhere in the region.
constexpr float near_size = 1.5f;
constexpr int near_tries = 30;
constexpr int region_tries = 20;
constexpr float target_ray_above = 20.0f;
constexpr float target_ray_below = 1000.0f;
constexpr float ground_ray_reach = 10.0f;

// From 6 to 65 updates. The count is lowered before it is tested, so a value of 6 drops on the
// sixth counted update.
int first_countdown()
{
    return Ostrel::Random() % 60 + 6;
}

int next_countdown()
{
    return Ostrel::Random() % 12 + 6;
}

}  // namespace

anvil_cloud::anvil_cloud(const boost::shared_ptr<animation_events_handler>& handler, int id, float region_size,
                         const Ostrel::Xfm<3, float>& transform,
                         const Ostrel::Reference<Ostrel::Solid::Shape>& region_shape,
                         const boost::weak_ptr<const target>& player, const char* fall_clip)
    : cast_base{cast_identity, this},
      collider(id),
      local(transform.t, cloud_view_radius),
      m_region_size(region_size),
      m_region(Ostrel::Solid::Object3::Create()),
      m_target(player),
      m_process(nullptr, {this, &anvil_cloud::run}),
      m_model(Ostrel::Model::GetByName(model_name, 0)),
      m_idle(find_clip(*m_model->GetResource(), "Idle")),
      m_fall(find_clip(*m_model->GetResource(), fall_clip)),
      m_hit_umbrella(find_clip(*m_model->GetResource(), "Hit_Umbrella")),
      m_countdown(first_countdown()),
      m_graph(
          make_anim_graph(build_model_collision(anvil_shapes, this,
                                                boost::bind(&anvil_cloud::on_contact, this, boost::placeholders::_1)),
                          make_dynamic_vfx(), handler))
{
    m_region->SetShape(region_shape);
    m_region->SetTransform(transform);
    m_region->SetMass(0.0f);
    m_region->SetCollideMask(region_collide_mask);
    m_region->SetCategoryMask(region_category);
    m_region->SetUserData(static_cast<cast_base*>(this));

    m_graph->configure(m_model, {this, &anvil_cloud::choose_transition}, {this, &anvil_cloud::on_state_entered},
                       {nullptr, &no_op_entity_callback});
    m_graph->clone_materials();
    m_graph->set_state(idle);
    Ostrel::Xfm<3, float> hidden = transform;
    hidden.t.y = hidden_height;
    m_graph->set_transform(hidden);
}

anvil_cloud::~anvil_cloud()
{
    // The handler is bound to a bare pointer to the cloud, so it goes first; a contact during the
    // rest of the teardown would otherwise call into an object being destroyed.
    m_graph->collision->set_contact_handler({});
    m_graph->leave();
    m_region->SetUserData(nullptr);
    m_region->SetSpace(nullptr);
}

tal::reaction anvil_cloud::reaction() const
{
    return anvil_flatten_reaction();
}

void anvil_cloud::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                 Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                 Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                 Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_region->SetSpace(body_space);
    m_process.SetSpace(process_space);
    m_graph->enter(process_space, visible_space, body_space, trigger_space);
}

void anvil_cloud::leave_locality()
{
    m_region->SetSpace(nullptr);
    m_process.SetSpace(nullptr);
    m_graph->leave();
}

void anvil_cloud::update()
{
    const bool changed = m_graph->update() != -1;
    const int state = m_graph->state();
    if (state == falling) {
        // The count is 0 on the update that enters the fall and 1 on the next, and only then does
        // the anvil move from its hiding place to the drop point.
        m_fall_frames = changed ? 0 : m_fall_frames + 1;
        if (m_fall_frames == 1) {
            place(m_drop_point);
            m_graph->set_material_parameter(1.0f);
        }
    }
    if ((state == deflected || state == falling) && m_graph->clip_finished()) {
        m_ready = true;
        place({0, hidden_height, 0});
        m_graph->request_state(idle);
    }
    // The order of the tests counts: && stops before the decrement while the cloud is off or a
    // drop is under way, so the countdown stands still then. A failed try draws a new countdown
    // too, and the next try comes 6 to 17 counted updates later.
    if (m_enabled && m_ready && --m_countdown <= 0) {
        try_drop();
        m_countdown = next_countdown();
    }
}

void anvil_cloud::place(const vec3& position)
{
    Ostrel::Xfm<3, float> at = Ostrel::Xfm<3, float>().Identity();
    at.t = position;
    m_graph->set_transform(at);
}

void anvil_cloud::try_drop()
{
    const vec3 point = choose_drop_point();
    if (point.x == missing_value)
        return;
    m_drop_point = point;
    m_deflectable = true;
    m_ready = false;
    m_graph->request_state(falling);
}

// An avatar under this region comes first, and if no ground is found near it there is no drop, not
// even in boss mode. The whole region is used only when the avatar is dead, gone or out from under
// it.
anvil_cloud::vec3 anvil_cloud::choose_drop_point() const
{
    if (const boost::shared_ptr<const target> player = lock_live_target(m_target)) {
        const vec3 p = player->position();
        vec3 hit;
        if (region_hit({p.x, p.y + target_ray_above, p.z}, {p.x, p.y - target_ray_below, p.z}, hit))
            return find_drop_point(p, near_size, near_tries);
    }
    if (m_boss_mode)
        return find_drop_point(local::position, m_region_size, region_tries);
    vec3 none;
    missing_position(none);
    return none;
}

anvil_cloud::vec3 anvil_cloud::find_drop_point(const vec3& centre, float size, int tries) const
{
    const Ostrel::Reference<Ostrel::Solid::Space3> space = m_region->GetSpace();
    for (int i = 0; i < tries && space; ++i) {
        // Spreads the point over a square of side size about the centre: with size 1.5 a random 0
        // gives centre.x - 0.75 and 32767 gives centre.x + 0.75.
        const float x = static_cast<float>(Ostrel::Random()) * size / 32767.0f + centre.x - size / 2;
        const float z = static_cast<float>(Ostrel::Random()) * size / 32767.0f + centre.z - size / 2;
        const vec3 bottom{x, centre.y - ground_ray_reach, z};
        vec3 top;
        if (!region_hit({x, centre.y + ground_ray_reach, z}, bottom, top))
            continue;
        // Starting at the region's hit, not at the top of the first ray, leaves out world shapes
        // above the region; the ground must lie between that hit and 10 below the centre.
        Ostrel::Solid::RayHit3 ground;
        space->RayQuery(top, bottom, world_category, ground);
        if (ground.object)
            return ground.point;
    }
    vec3 none;
    missing_position(none);
    return none;
}

bool anvil_cloud::region_hit(const vec3& from, const vec3& to, vec3& hit) const
{
    const Ostrel::Reference<Ostrel::Solid::Space3> space = m_region->GetSpace();
    if (!space)
        return false;
    Ostrel::Solid::RayHit3 first;
    space->RayQuery(from, to, region_category, first);
    // Set even when the result is false, and then it is no point of this region, so callers must
    // test the result before using it.
    hit = first.point;
    return first.object == m_region.Get();
}

void anvil_cloud::on_contact(const Ostrel::Solid::CollideInfo3& contact)
{
    // try_drop arms m_deflectable and the first umbrella hit clears it, so a drop is knocked aside
    // once, however many contacts follow before the state changes.
    if ((contact.bits & umbrella_bit) == 0 || m_graph->state() != falling || !m_deflectable)
        return;
    // The anvil stays where it was struck.
    m_graph->set_transform(m_graph->bone_transform("Ctrl_Anvil"));
    m_graph->request_state(deflected);
    m_deflectable = false;
}

// -1 refuses the request. A fall gives way to a deflection at once but to idle only when its clip
// is over, a deflection plays to its end, and from idle a deflection is refused, since nothing is
// falling.
int anvil_cloud::choose_transition(void* self, int current, int requested)
{
    const anim_graph& graph = *static_cast<anvil_cloud*>(self)->m_graph;
    if (current == falling) {
        if (requested == deflected)
            return requested;
        return graph.clip_finished() ? requested : -1;
    }
    if (current == deflected)
        return graph.clip_finished() ? requested : -1;
    return requested == deflected ? -1 : requested;
}

void anvil_cloud::on_state_entered(void* self, anim_graph* graph, int state)
{
    auto& cloud = *static_cast<anvil_cloud*>(self);
    if (state == idle) {
        graph->push_clip({cloud.m_idle, 1.0f, -1});
    } else if (state == falling) {
        graph->push_clip({cloud.m_fall, 1.0f, 1});
        // Calling an empty boost::function throws, so a cloud without a sound needs this test.
        if (cloud.m_fall_sound)
            cloud.m_fall_sound();
    } else if (state == deflected) {
        graph->push_clip({cloud.m_hit_umbrella, 1.0f, 1});
    }
}

boost::shared_ptr<anvil_cloud> make_anvil_cloud(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                                float region_size, const Ostrel::Xfm<3, float>& transform,
                                                const Ostrel::Reference<Ostrel::Solid::Shape>& region_shape,
                                                const boost::weak_ptr<const target>& player, const char* fall_clip)
{
    return boost::make_shared<anvil_cloud>(handler, id, region_size, transform, region_shape, player, fall_clip);
}

}  // namespace tal
