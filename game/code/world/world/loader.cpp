/*
 * Holds what a running level is made of: its spaces, the services that work with them, the scene
 * with its routes, and the living entities. begin_level sets the player and the scene, which the
 * node, mesh and route lookups depend on. Entities join through add and leave through take or
 * remove, which put them on a release list instead of destroying them on the spot. A pending
 * message reaches the hook when show_pending_message is called.
 */
#include "world/world/loader.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <cstring>

#include "player/pickups/pickup_space.h"
#include "world/animation_events/animation_events_handler.h"
#include "world/entity_data/node_properties.h"
#include "world/level_events/event_system.h"
#include "world/level_particles/particle_system.h"
#include "world/locality/locality_control.h"
#include "world/objectives/objectives.h"
#include "world/uv_scroll/uv_scroll.h"
#include "world/world/body_gravity.h"

namespace tal {

namespace {

const Ostrel::Matrix<1, 3, float> body_gravity = {0, -body_gravity_pull, 0};
const Ostrel::Matrix<1, 3, float> no_gravity = {0, 0, 0};

Ostrel::Reference<Ostrel::Solid::Space3> make_collision_space(std::uint32_t capacity,
                                                              const Ostrel::Matrix<1, 3, float>& gravity)
{
    Ostrel::Reference<Ostrel::Solid::Space3> space = Ostrel::Solid::Space3::Create(capacity);
    space->SetGravity(gravity);
    return space;
}

void deliver_message(const boost::weak_ptr<loader>& level, const char* key)
{
    if (const boost::shared_ptr<loader> alive = level.lock())
        alive->set_message(key);
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here, so the
// services and spaces passed to the pickup space and the animation events handler must be declared
// before those two.
loader::loader(const boost::shared_ptr<tal::sound_engine>& sounds,
               const boost::shared_ptr<tal::locality_control>& locality, const message_hook& request_hook,
               const coin_scatter& scatter_coins)
    : m_objectives(make_objectives()),
      m_locality_control(locality),
      m_uv_scroll(make_uv_scroll()),
      m_event_system(make_event_system()),
      m_particle_system(make_particle_system()),
      m_global_process_space(Ostrel::ProcessSpace::Create()),
      m_process_space(Ostrel::ProcessSpace::Create()),
      m_visible_space(Ostrel::VisibleSpace3::Create()),
      m_body_space(make_collision_space(200, body_gravity)),
      m_trigger_space(make_collision_space(512, no_gravity)),
      m_sound_engine(sounds),
      m_pickup_space(
          make_pickup_space(m_particle_system, m_sound_engine, m_process_space, m_visible_space, 1000, 5.0f, 40.0f)),
      m_animation_events_handler(
          make_animation_events_handler([space = m_process_space] { return std::int32_t(space->FrameCount()); },
                                        m_sound_engine, m_uv_scroll, m_particle_system, m_event_system)),
      m_request_hook(request_hook),
      m_scatter_coins(scatter_coins)
{
}

// Matches by address and returns null for an entity not in the living list. The release list gets
// its reference before the erasure, so an entity that asks for its own removal is not destroyed
// during the call.
boost::shared_ptr<const mortal> loader::take(const mortal* entity)
{
    const auto kept =
        std::find_if(m_living_list.begin(), m_living_list.end(),
                     [entity](const boost::shared_ptr<const mortal>& living) { return living.get() == entity; });
    if (kept == m_living_list.end())
        return {};
    boost::shared_ptr<const mortal> taken = *kept;
    m_release_list.push_back(taken);
    m_living_list.erase(kept);
    return taken;
}

boost::shared_ptr<const mortal> loader::take_dropping_coins(const mortal* entity,
                                                            const Ostrel::Matrix<1, 3, float>& position)
{
    boost::shared_ptr<const mortal> taken = take(entity);
    // Coins fall only when the entity was really taken, so asking again for one already gone drops
    // nothing. The spawn function holds a bare this and must not be used after the loader is gone.
    if (taken && m_scatter_coins)
        m_scatter_coins(*this, position, dropped_coins, dropped_coins_first_angle, dropped_coins_last_angle,
                        [this](const boost::shared_ptr<mortal>& pickup) { add(pickup); });
    return taken;
}

void loader::add(const boost::shared_ptr<mortal>& entity)
{
    m_living_list.push_back(entity);
    entity->keeper = this;
}

void loader::remove(const boost::shared_ptr<mortal>& entity)
{
    // take has already queued a living entity for release; one that was not living is queued here,
    // so either way the call queues it once.
    if (!take(entity.get()))
        m_release_list.push_back(entity);
}

bool loader::keeps(const mortal* entity) const
{
    return std::any_of(m_living_list.begin(), m_living_list.end(),
                       [entity](const boost::shared_ptr<const mortal>& living) { return living.get() == entity; });
}

// Building a shared_ptr from an expired weak_ptr throws boost::bad_weak_ptr, unlike lock, so call
// this and the two functions below only while the player is alive.
boost::shared_ptr<const point> loader::player_point()
{
    return boost::shared_ptr<const point>(m_player.point);
}

boost::shared_ptr<const target> loader::player_target()
{
    return boost::shared_ptr<const target>(m_player.target);
}

boost::shared_ptr<mortal> loader::player_mortal()
{
    return boost::shared_ptr<mortal>(m_player.mortal);
}

// Takes the first node of that name. Without a scene or a match the caller's node stays unchanged,
// so passing one with a null scene shows afterwards whether anything was found.
void loader::find_node(Ostrel::EntityData& node, const char* name)
{
    if (!m_scene)
        return;
    for (std::uint32_t i = 0; i < m_scene->GetEntityCount(); ++i) {
        const Ostrel::EntityData candidate = m_scene->GetEntity(i);
        if (std::strcmp(get_string_property(candidate, "nodeName"), name) == 0) {
            node = candidate;
            return;
        }
    }
}

// Looks for a mesh node below the given one by climbing from each candidate: for a mesh under Arm
// under Door, asked for Door, it compares Arm, then Door, and builds the shape. Candidates' names
// are stripped before comparing, so name must be in stripped form too.
Ostrel::Reference<Ostrel::Solid::Shape> loader::dynamic_collision_mesh(const Ostrel::EntityData& node, const char* name)
{
    if (!m_scene)
        return {};
    const std::string owner_name = get_string_property(node, "nodeName");
    const std::uint32_t count = m_scene->GetEntityCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const Ostrel::EntityData candidate = m_scene->GetEntity(i);
        if (std::strcmp(candidate.GetType(), "DynamicCollisionMesh") != 0 ||
            strip_trailing_digits(get_string_property(candidate, "nodeName")) != name)
            continue;
        // A parent that names no node ends the candidate's chain, and so does a chain longer than
        // the scene, which can only come back on itself.
        Ostrel::EntityData link = candidate;
        for (std::uint32_t depth = 0; depth < count && *get_string_property(link, "parentNodeName") != '\0'; ++depth) {
            Ostrel::EntityData parent(nullptr, nullptr);
            find_node(parent, get_string_property(link, "parentNodeName"));
            if (parent.GetScene() == nullptr)
                break;
            if (owner_name == get_string_property(parent, "nodeName"))
                return Ostrel::Solid::Shape::CreateMesh(get_dynamic_collision_mesh(candidate));
            link = parent;
        }
    }
    return {};
}

Ostrel::Reference<Ostrel::Spline> loader::parent_route(const Ostrel::EntityData& node)
{
    return route(get_string_property(node, "parentNodeName"));
}

Ostrel::Reference<Ostrel::Spline> loader::route(const char* name)
{
    const auto found = m_routes.find(name);
    return found != m_routes.end() ? found->second : Ostrel::Reference<Ostrel::Spline>();
}

// The weak pointer lets the returned function outlive the level, after which calling it does
// nothing. shared_from_this needs a shared_ptr to own the loader already, so the constructor
// cannot use this.
boost::function<void(const char*)> loader::message_request()
{
    return boost::bind(&deliver_message, boost::weak_ptr<loader>(shared_from_this()), boost::placeholders::_1);
}

void loader::show_pending_message()
{
    if (m_pending_message.empty())
        return;
    // The hook gets a pointer into the string itself, so the text is cleared only afterwards, and
    // the hook must copy whatever it wants to keep.
    m_request_hook(m_pending_message.c_str());
    m_pending_message.clear();
}

void loader::begin_level(const level_player& player, const Ostrel::Reference<Ostrel::Scene>& scene)
{
    select_level_particle_bank(*m_particle_system, scene->GetName());
    m_player = player;
    // The player joins the living list like other entities, so take and keeps find it too; an
    // empty mortal role is passed over.
    if (const boost::shared_ptr<mortal> avatar = m_player.mortal.lock())
        add(avatar);
    m_scene = scene;
    for (std::uint32_t i = 0; i < m_scene->GetEntityCount(); ++i) {
        const Ostrel::EntityData node = m_scene->GetEntity(i);
        // Splines are built once, with the node's own transform, so route is a plain lookup by
        // name and finds nothing before this loop has run.
        if (std::strcmp(node.GetType(), "Route") == 0)
            m_routes.emplace(get_string_property(node, "nodeName"),
                             get_node_spline(node, "spline3", get_node_transform(node)));
    }
}

}  // namespace tal
