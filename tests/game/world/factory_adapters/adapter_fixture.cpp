/*
 * Implements the level that adapter tests run in: scene, models, routes, spaces and an owner. A
 * test places nodes and writes models, calls load_scene, then runs adapters on nodes fetched by
 * name. Services are given names when they are set up, so that journal lines can show them as text
 * instead of addresses. The owner writes to that same journal, which puts its calls in sequence
 * with those of the makers.
 */
#include "adapter_fixture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Gfx/Process/Process.h"
#include "Gfx/View/View.h"
#include "Solid/Space3.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "world/entity_data/node_properties.h"

namespace fakes {

namespace {

// Sees everything within a few thousand units of the origin: a camera far back along +z whose
// basis shrinks the world into the unit view box of the identity projection.
Ostrel::View open_view()
{
    xfm camera;
    camera.Identity();
    // The camera's scale divides the world by 1e5: a point 1000 units from the origin moves only
    // 0.01 in view space.
    for (int axis = 0; axis < 3; ++axis)
        camera.basis.m[axis][axis] = 1e5f;
    // At this distance the origin lies 5e4 / 1e5 = 0.5 deep, in the middle of the unit box,
    // leaving room on both sides.
    camera.t = {0, 0, 5e4f};
    Ostrel::View view;
    view.SetCamera(camera);
    view.Update();
    return view;
}

}  // namespace

// Journals the call even when the entity is not owned, and then returns an empty pointer.
boost::shared_ptr<const tal::mortal> journalling_owner::take(const tal::mortal* entity)
{
    write("owner.take(" + name_of(entity) + ")");
    const auto kept = std::find_if(living.begin(), living.end(), [&](const auto& e) { return e.get() == entity; });
    if (kept == living.end())
        return {};
    // The copy must be made before the erase, which destroys the list's own pointer and could
    // otherwise delete the entity.
    const boost::shared_ptr<const tal::mortal> taken = *kept;
    living.erase(kept);
    return taken;
}

// Drops no coins and ignores the position; the journal shows it as a plain owner.take.
boost::shared_ptr<const tal::mortal> journalling_owner::take_dropping_coins(const tal::mortal* entity, const vec3&)
{
    return take(entity);
}

// The entity must not be null, since its keeper is set here to point back at this owner.
void journalling_owner::add(const boost::shared_ptr<tal::mortal>& entity)
{
    write("owner.add(" + name_of(entity.get()) + ")");
    entity->keeper = this;
    living.push_back(entity);
}

// Lets go of the pointer that take returns, so the entity dies here unless someone else holds it.
// The journal line reads owner.take.
void journalling_owner::remove(const boost::shared_ptr<tal::mortal>& entity)
{
    take(entity.get());
}

AdapterTest::AdapterTest()
    : global_process(Ostrel::ProcessSpace::Create()),
      process(Ostrel::ProcessSpace::Create()),
      body(Ostrel::Solid::Space3::Create(16)),
      trigger(Ostrel::Solid::Space3::Create(16))
{
    // Names outlive a single fixture, so old ones are cleared before new objects can turn up at
    // the same addresses.
    forget_names();
    // The backend has to be in place before the thread context is made on it.
    platform::d3d11::InstallBackend(m_recorder);
    m_context = Ostrel::Gx::ThreadContext::MakeRef();
    name_object(global_process.Get(), "global process");
    name_object(process.Get(), "process");
    name_object(body.Get(), "body space");
    name_object(trigger.Get(), "trigger space");
    name_object(events.get(), "events");
    // The player has two bases at different addresses, so each is named through the pointer type
    // that the services hand out.
    name_object(static_cast<const tal::target*>(player.get()), "target");
    name_object(static_cast<const tal::point*>(player.get()), "listener");
}

AdapterTest::~AdapterTest()
{
    // The entities go before the services they were given.
    keeper.living.clear();
    m_routes.clear();
    m_scene.Reset();
    forget_names();
    // The context goes before the backend it was made on is taken away, the reverse of the
    // constructor.
    m_context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

// Returns the new node so that the test can chain further properties onto it.
tools::SceneEntity& AdapterTest::place(const char* class_name, const char* name, const tools::SceneVector& at)
{
    return writer.AddEntity(class_name)
        .String("nodeName", name)
        .Vector("pos", at)
        .Matrix("basis", {1, 0, 0, 0, 1, 0, 0, 0, 1});
}

void AdapterTest::load_scene()
{
    // A new name each time: the scene cache would give back the one read before.
    const std::string name = "level" + std::to_string(++m_scenes_loaded) + ".lvl.scene";
    m_data.Write(name, writer.Write());
    m_scene = Ostrel::Scene::GetByName(name.c_str());
    for (std::uint32_t i = 0; i < m_scene->GetEntityCount(); ++i) {
        const Ostrel::EntityData entity = m_scene->GetEntity(i);
        // A mesh shared by several nodes keeps the name it got from the first one, so only unnamed
        // meshes use up a number.
        if (const Ostrel::Solid::CollisionMeshData* mesh = tal::get_collision_mesh(entity);
            mesh && name_of(mesh) == "unknown")
            name_object(mesh, "mesh" + std::to_string(m_meshes_named++));
    }
}

Ostrel::EntityData AdapterTest::node(const char* name) const
{
    for (std::uint32_t i = 0; i < m_scene->GetEntityCount(); ++i)
        if (std::strcmp(tal::get_node_name(m_scene->GetEntity(i)), name) == 0)
            return m_scene->GetEntity(i);
    ADD_FAILURE() << "no node " << name;
    return m_scene->GetEntity(0);
}

void AdapterTest::write_model(const std::string& name)
{
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::ResourceWriter resource;
    resource.AddMaterial(tools::WriteMaterial(tools::MaterialInput{}));
    resource.AddModel(name, -1, resource.AddMesh(tools::WriteMesh(triangle).record), {0});
    m_data.Write(name + ".model", resource.Write());
}

// Both points have their three positions in one place, which makes a straight line along x from 0
// to the length.
void AdapterTest::add_route(const std::string& name, float length)
{
    const Ostrel::BezierPoint points[] = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                          {{length, 0, 0}, {length, 0, 0}, {length, 0, 0}}};
    xfm placement;
    placement.Identity();
    m_routes[name] = Ostrel::Spline::Create(points, 2, false, placement);
    name_object(m_routes[name].Get(), "route " + name);
}

// Sets the journal aside, lets the locality update write its lines alone, then puts the journal
// back. A test can therefore call this before checking the maker calls. Sorting hides the order of
// entry, which is not fixed.
std::vector<std::string> AdapterTest::entered_localities()
{
    const std::vector<std::string> before = take_journal();
    localities.update(open_view(), process, visible_space(), body, trigger);
    std::vector<std::string> entered = take_journal();
    journal() = before;
    std::sort(entered.begin(), entered.end());
    return entered;
}

// Firing alone does not reach the subscribers; the update delivers the event before this returns.
void AdapterTest::fire(const char* text)
{
    tal::fire_level_event(*events, tal::event(text));
    events->update();
}

std::vector<std::string> AdapterTest::owned() const
{
    std::vector<std::string> names;
    for (const auto& entity : keeper.living)
        names.push_back(name_of(entity.get()));
    return names;
}

// Unlike node(), a missing name is no test failure and leaves the caller's node untouched.
void AdapterTest::find_node(Ostrel::EntityData& found, const char* name)
{
    for (std::uint32_t i = 0; i < m_scene->GetEntityCount(); ++i)
        if (std::strcmp(tal::get_node_name(m_scene->GetEntity(i)), name) == 0) {
            found = m_scene->GetEntity(i);
            return;
        }
}

// The parent's name is used directly as a route name, so the parent need not exist as a node in
// the scene.
Ostrel::Reference<Ostrel::Spline> AdapterTest::parent_route(const Ostrel::EntityData& of)
{
    return route(tal::get_parent_node_name(of));
}

// Looks up with find, since indexing the map would add an empty route for each unknown name.
Ostrel::Reference<Ostrel::Spline> AdapterTest::route(const char* name)
{
    const auto found = m_routes.find(name);
    return found != m_routes.end() ? found->second : Ostrel::Reference<Ostrel::Spline>();
}

Ostrel::Reference<Ostrel::VisibleSpace3>& AdapterTest::visible_space()
{
    // Never destroyed: the space type is not defined here, and the level has none yet.
    alignas(Ostrel::Reference<Ostrel::VisibleSpace3>) static unsigned char
        storage[sizeof(Ostrel::Reference<Ostrel::VisibleSpace3>)];
    // Built once by placement new in static bytes, so no destructor is registered for exit. Later
    // calls return the same empty reference, as callers may keep its address.
    static Ostrel::Reference<Ostrel::VisibleSpace3>* const none =
        new (storage) Ostrel::Reference<Ostrel::VisibleSpace3>();
    return *none;
}

}  // namespace fakes
