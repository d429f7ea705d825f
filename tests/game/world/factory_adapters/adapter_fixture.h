#pragma once
// A level for one adapter test: a kit-made scene in a data folder of its own, the level's services
// as a fake tal::entity_factory_data (a real owner that journals what it is given, locality control,
// event system and objectives; no avatar, pickup space or texture scrolling yet), and recording
// makers. Models are made on the recording Direct3D backend.

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/Scene/Scene.h"
#include "Gx/Context/ThreadContext.h"
#include "collision/CollisionMeshWriter.h"
#include "d3d11/recording.h"
#include "recording_makers.h"
#include "scene/SceneWriter.h"
#include "support/data_folder.h"
#include "world/entity/owner.h"
#include "world/entity/target.h"
#include "world/factory_adapters/adapter_wiring.h"
#include "world/level_events/event_system.h"
#include "world/locality/locality_control.h"
#include "world/objectives/objectives.h"

namespace fakes {

// Keeps what it is given and journals it.
class journalling_owner : public tal::owner {
public:
    boost::shared_ptr<const tal::mortal> take(const tal::mortal* entity) override;
    boost::shared_ptr<const tal::mortal> take_dropping_coins(const tal::mortal* entity, const vec3&) override;
    void add(const boost::shared_ptr<tal::mortal>& entity) override;
    void remove(const boost::shared_ptr<tal::mortal>& entity) override;

    std::vector<boost::shared_ptr<tal::mortal>> living;
};

// The player as enemies and sounds see it.
class fake_player : public tal::target, public tal::point {
public:
    bool targetable() const override { return true; }
    vec3 position() const override { return {0, 0, 0}; }
    xfm transform() const override { return xfm{}; }
    float health() const override { return 100.0f; }
};

class AdapterTest : public testing::Test, public tal::entity_factory_data {
protected:
    AdapterTest();
    ~AdapterTest() override;

    // A node of the class named so, at the position with the identity basis.
    tools::SceneEntity& place(const char* class_name, const char* name, const tools::SceneVector& at = {0, 0, 0});
    // Writes the scene the test built and reads it back; its collision meshes are named "mesh0",
    // "mesh1", ... as nodes first use them.
    void load_scene();
    // The node whose "nodeName" is that.
    Ostrel::EntityData node(const char* name) const;
    // A model resource with one model, "<name>.model".
    void write_model(const std::string& name);
    // An open route of that name, reached by route() and parent_route().
    void add_route(const std::string& name, float length);

    // What the locality control was given: each registered entity enters once, in any order.
    std::vector<std::string> entered_localities();
    // Fires the event and runs the event update that tells subscribers.
    void fire(const char* text);
    std::vector<std::string> owned() const;

    template <class Adapter, class... Bound>
    tal::entity_pointer run(Adapter adapter, const char* node_name, Bound... bound)
    {
        return adapter(makers, node(node_name), *this, bound...);
    }

    // tal::entity_factory_data
    tal::owner& owner() override { return keeper; }
    tal::locality_control* locality_control() override { return &localities; }
    boost::shared_ptr<tal::objectives> objectives() override { return goals; }
    int next_id() override { return ++last_id; }
    boost::shared_ptr<const tal::point> player_point() override { return {player, player.get()}; }
    boost::shared_ptr<const tal::target> player_target() override { return {player, player.get()}; }
    boost::shared_ptr<tal::mortal> player_mortal() override { return {}; }
    boost::weak_ptr<tal::avatar> player_avatar() override { return {}; }
    boost::shared_ptr<tal::event_system> event_system() override { return events; }
    boost::shared_ptr<tal::particle_system> particle_system() override { return {}; }
    boost::shared_ptr<tal::sound_engine> sound_engine() override { return {}; }
    boost::shared_ptr<tal::uv_scroll> uv_scroll() override { return {}; }
    boost::shared_ptr<tal::animation_events_handler> animation_events_handler() override { return {}; }
    void find_node(Ostrel::EntityData& found, const char* name) override;
    Ostrel::Reference<Ostrel::Solid::Shape> dynamic_collision_mesh(const Ostrel::EntityData&, const char*) override
    {
        return {};
    }
    Ostrel::Reference<Ostrel::Spline> parent_route(const Ostrel::EntityData& of) override;
    Ostrel::Reference<Ostrel::Spline> route(const char* name) override;
    Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space() override;
    Ostrel::Reference<Ostrel::ProcessSpace>& global_process_space() override { return global_process; }
    Ostrel::Reference<Ostrel::ProcessSpace>& process_space() override { return process; }
    Ostrel::Reference<Ostrel::Solid::Space3>& body_space() override { return body; }
    Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space() override { return trigger; }
    boost::shared_ptr<tal::pickup_space> pickup_space() override { return {}; }
    boost::function<void(const char*)> message_request() override { return messages; }

    tools::SceneWriter writer;
    recording_makers makers;
    journalling_owner keeper;
    tal::locality_control localities;
    boost::shared_ptr<tal::event_system> events = tal::make_event_system();
    boost::shared_ptr<tal::objectives> goals = tal::make_objectives();
    boost::shared_ptr<fake_player> player = boost::make_shared<fake_player>();
    std::vector<std::string> messages_shown;
    boost::function<void(const char*)> messages = [this](const char* key) { messages_shown.push_back(key); };
    int last_id = 0;

private:
    testsupport::DataFolder m_data{"factory_adapters_test"};
    std::shared_ptr<platform::d3d11::Recorder> m_recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> m_context;
    Ostrel::Reference<Ostrel::Scene> m_scene;
    int m_scenes_loaded = 0;
    int m_meshes_named = 0;
    Ostrel::Reference<Ostrel::ProcessSpace> global_process, process;
    Ostrel::Reference<Ostrel::Solid::Space3> body, trigger;
    std::map<std::string, Ostrel::Reference<Ostrel::Spline>> m_routes;
};

}  // namespace fakes
