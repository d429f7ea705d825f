/*
 * Builds a level from its scene nodes, then steps and draws it. Loading registers handlers for the
 * level's own node types, then sends each node either to the breakables or through the entity
 * factory, whose handlers fill the static world, collision object, sky model and start transform.
 * The factory's post-create hook leads back into the breakables. Updating and drawing mostly pass
 * through the services the loader holds, so load_level_scene is meant to run before either.
 */
#include "world/world/world.h"

#include <boost/make_shared.hpp>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "Gx/RenderTarget/RenderTarget.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/Stopwatch.h"
#include "player/pickups/pickup_space.h"

#include "world/entity_data/node_properties.h"
#include "world/level_events/event_system.h"
#include "world/level_particles/particle_system.h"
#include "world/uv_scroll/uv_scroll.h"

namespace tal {

namespace {

// "Max spawns" is a float in the data, truncated toward zero; a count no int holds is clamped, and
// not-a-number counts as no spawns.
int spawn_limit(float max_spawns)
{
    // Tested first because NaN fails both range checks below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(max_spawns))
        return 0;
    // The bound is 2^31, as a float cannot hold 2147483647 exactly. So 3e9 gives 2147483647, while
    // 2.9 passes both checks and becomes 2.
    if (max_spawns >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (max_spawns <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(max_spawns);
}

// Restores the caller's projection and view, also when drawing throws.
struct pushed_projection_and_view {
    pushed_projection_and_view()
    {
        Ostrel::Gx::PushProjectionMatrix();
        Ostrel::Gx::PushViewXfm();
    }
    ~pushed_projection_and_view()
    {
        // Popped in the reverse order of the pushes.
        Ostrel::Gx::PopViewXfm();
        Ostrel::Gx::PopProjectionMatrix();
    }
};

}  // namespace

// Members are initialised in the order world.h declares them, so m_loader exists before the
// factory is made from it. The hook captures this, which ties the factory's callbacks to this
// object's address.
world::world(const boost::shared_ptr<tal::sound_engine>& sounds,
             const boost::shared_ptr<tal::locality_control>& locality, const message_hook& request_hook,
             const entity_classes& classes)
    : m_loader(boost::make_shared<tal::loader>(sounds, locality, request_hook, classes.scatter_coins)),
      m_breakables(make_breakables()),
      m_entity_factory(
          make_entity_factory(m_loader, [this](const boost::shared_ptr<const void>& entity,
                                               const Ostrel::EntityData& node) { after_create(entity, node); })),
      m_register_entity_classes(classes.register_factories),
      m_static_world(Ostrel::VisibleStaticWorld_OLD_OneFrustum::Create()),
      m_sorter(Ostrel::FragmentSorter::Create(2048, 2048, 131072)),
      m_transform(Ostrel::Xfm<3, float>().Identity())
{
}

void world::update()
{
    m_loader->release_taken();
    m_loader->show_pending_message();
    m_loader->particle_system()->update();
    m_loader->global_process_space()->Update();
    m_loader->process_space()->Update();
    m_loader->uv_scroll()->update();
    // Both spaces advance by a fixed 1/60 s per call, whatever the frame took: at 30 updates a
    // second they move only half a second per second.
    m_loader->body_space()->Step(collision_step);
    m_loader->trigger_space()->Step(collision_step);
    m_loader->event_system()->update();
    update_breakables(*m_breakables, *m_entity_factory);
}

void world::draw(const Ostrel::View& view)
{
    // Done when drawing because it needs the camera position, which update() is not given.
    m_loader->pickup_space()->update(view.GetCamera().t);
    // Must stay a named local: a temporary would pop the matrices at the end of this statement,
    // before anything is drawn.
    const pushed_projection_and_view pushed;
    Ostrel::Gx::SetProjectionMatrix(view.GetProjection());
    Ostrel::Gx::SetViewXfm(view.GetView());
    m_sorter->SetView(view);
    m_static_world->Draw(m_sorter);
    m_loader->visible_space()->Draw(m_sorter);
    m_sorter->Flush();
}

// The two tests are independent, so one node can be recorded both as a breakable piece and as a
// spawner.
void world::after_create(const boost::shared_ptr<const void>& entity, const Ostrel::EntityData& node)
{
    if (get_bool_property(node, "Breakable"))
        m_breakables->add_piece(get_node_name(node), entity);
    if (node.GetBool("spawner"))
        m_breakables->add_spawner(get_node_name(node), node.GetFloat("Period"),
                                  spawn_limit(node.GetFloat("Max spawns")), node.GetBool("Shuffle child nodes"));
}

Ostrel::Matrix<1, 3, float> world::load_level_scene(const level_player& player,
                                                    const Ostrel::Reference<Ostrel::Scene>& scene,
                                                    const boost::function<void()>& show_progress)
{
    // Comes before load_banks(), since this call chooses which particle banks the level uses.
    m_loader->begin_level(player, scene);
    m_loader->particle_system()->load_banks();
    // Created before the node loop because on_static_world_collision dereferences it; it has no
    // shape until such a node is built.
    m_static_collision =
        Ostrel::Solid::Object3::CreateIn(m_loader->body_space(), {}, Ostrel::Xfm<3, float>().Identity());
    m_static_collision->SetMass(immovable_mass);
    m_static_collision->SetCategoryMask(1);
    m_static_collision->SetCollideMask(0);
    register_level_node_types();
    // Calling an empty boost::function throws, so the registration callback is optional, as is
    // show_progress below.
    if (m_register_entity_classes)
        m_register_entity_classes(*m_entity_factory);

    const Ostrel::Stopwatch stopwatch;
    float last_redraw = 0.0f;
    for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i) {
        // Checked only between nodes, so a single node that takes 0.1 s leads to one call, not
        // six.
        if (stopwatch.Seconds() - loading_redraw_interval > last_redraw) {
            if (show_progress)
                show_progress();
            // The clock is read again so that the callback's own time is not counted: a check at
            // 0.020 s with a 0.010 s callback stores 0.030, and the next call waits until about
            // 0.047.
            last_redraw = stopwatch.Seconds();
        }
        build_node(scene->GetEntity(i), i);
    }
    return m_transform.t;
}

void world::build_node(const Ostrel::EntityData& node, std::uint32_t index)
{
    // Content errors deep in an entity ("no collision mesh") say nothing of where they come from:
    // the message gains the scene file and the node, so that whoever made the level can find it.
    try {
        // Fragments skip the factory, so no entity is created here; they are filed under the
        // parent node's name.
        if (node.GetBool("Fragment"))
            m_breakables->add_fragment(get_parent_node_name(node), node);
        else
            m_entity_factory->create(node);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so this handler must come first. It passes
        // through unchanged, as composing the message below would need more memory.
        throw;
    } catch (const std::exception& error) {
        // Gives, for example, "no collision mesh", then on a new line: in "cave", node 12 "rock"
        // of class "StaticObject".
        Ostrel::ThrowString(std::string(error.what()) + "\nin \"" + node.GetScene()->GetName() + "\", node " +
                            std::to_string(index) + " \"" + get_node_name(node) + "\" of class \"" + node.GetType() +
                            "\"");
    }
}

void world::register_level_node_types()
{
    // StaticObject and StaticObject_NoColl share a handler because it adds only the visible model;
    // collision comes from StaticWorldCollision. Route nodes need nothing here, as begin_level
    // collects them.
    const std::pair<const char*, void (world::*)(const Ostrel::EntityData&)> types[] = {
        {"PlayerStart", &world::on_player_start},
        {"StaticWorldCollision", &world::on_static_world_collision},
        {"Skybox", &world::on_skybox},
        {"StaticObject", &world::on_static_object},
        {"StaticObject_NoColl", &world::on_static_object},
        {"StaticObject_NoVis", &world::ignore_node},
        {"DynamicCollisionMesh", &world::ignore_node},
        {"Ignore", &world::ignore_node},
        {"Reference Node", &world::ignore_node},
        {"Spawner Node", &world::ignore_node},
        {"Route", &world::ignore_node},
    };
    for (const auto& [name, on_node] : types)
        m_entity_factory->register_type(name, handler(on_node));
}

entity_create_function world::handler(void (world::*on_node)(const Ostrel::EntityData&))
{
    // Captures the raw this pointer, so the function must not be called once the world is gone.
    return [this, on_node](const Ostrel::EntityData& node, entity_factory_data&) {
        (this->*on_node)(node);
        // These nodes act on the world's own members and yield no entity, hence the empty pointer.
        return boost::shared_ptr<const void>();
    };
}

void world::on_player_start(const Ostrel::EntityData& node)
{
    // With several PlayerStart nodes the last one built wins.
    m_transform.t = node.GetVector("pos", {});
    m_has_player_start = true;
}

void world::on_static_world_collision(const Ostrel::EntityData& node)
{
    m_static_collision->SetShape(Ostrel::Solid::Shape::CreateMesh(get_collision_mesh(node)));
}

void world::on_skybox(const Ostrel::EntityData& node)
{
    m_sky_model = node.GetModel("model");
    // Sets only the basis and falls back to the current one, leaving the position alone, so Skybox
    // and PlayerStart nodes may come in either order.
    m_transform.basis = node.GetMatrix("basis", m_transform.basis);
}

// A node without a model is skipped. The pointer passed to bind_model shares the loader's
// reference count rather than the model's, so its lifetime follows the loader.
void world::on_static_object(const Ostrel::EntityData& node)
{
    const Ostrel::Reference<Ostrel::Model> model = node.GetModel("model");
    if (!model)
        return;
    // Bound for as long as the level lives.
    m_loader->uv_scroll()->bind_model(boost::shared_ptr<Ostrel::Model>(m_loader, model.Get()));
    m_static_world->Add(get_node_transform(node), model);
}

void world::ignore_node(const Ostrel::EntityData&) {}

boost::shared_ptr<world> make_world(const boost::shared_ptr<sound_engine>& sounds,
                                    const boost::shared_ptr<locality_control>& locality,
                                    const message_hook& request_hook, const entity_classes& classes)
{
    return boost::make_shared<world>(sounds, locality, request_hook, classes);
}

}  // namespace tal
