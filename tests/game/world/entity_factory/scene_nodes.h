/*
 * Answers name lookups by walking the scene it was given, which is what following parent links
 * needs. Services returned by pointer or handle come back empty, so code under test may ask for
 * them and find nothing. Those returned by reference have no empty value to give and throw
 * instead, so a test that reaches one fails with an exception.
 */
#pragma once
// The level services a factory test needs: the scene's nodes by name. Every other service is
// absent.

#include <cstring>
#include <stdexcept>

#include "Gfx/Scene/Scene.h"
#include "Gfx/Spline/Spline.h"
#include "Solid/Shape.h"
#include "world/entity/entity_factory_data.h"

class scene_nodes : public tal::entity_factory_data {
public:
    explicit scene_nodes(Ostrel::Reference<Ostrel::Scene> scene) : m_scene(std::move(scene)) {}

    // The first node with the name wins, in scene order. When none matches, the caller's node is
    // left as it was, so a caller has to detect a miss by comparing or by preparing the node
    // beforehand.
    void find_node(Ostrel::EntityData& node, const char* name) override
    {
        for (std::uint32_t i = 0; i < m_scene->GetEntityCount(); ++i)
            if (std::strcmp(m_scene->GetEntity(i).GetString("nodeName"), name) == 0) {
                node = m_scene->GetEntity(i);
                return;
            }
    }

    tal::owner& owner() override { throw absent(); }
    tal::locality_control* locality_control() override { return nullptr; }
    boost::shared_ptr<tal::objectives> objectives() override { return {}; }
    // Each call gives the same id, so entities made with these services cannot be told apart by
    // it.
    int next_id() override { return 0; }
    boost::shared_ptr<const tal::point> player_point() override { return {}; }
    boost::shared_ptr<const tal::target> player_target() override { return {}; }
    boost::shared_ptr<tal::mortal> player_mortal() override { return {}; }
    boost::weak_ptr<tal::avatar> player_avatar() override { return {}; }
    boost::shared_ptr<tal::event_system> event_system() override { return {}; }
    boost::shared_ptr<tal::particle_system> particle_system() override { return {}; }
    boost::shared_ptr<tal::sound_engine> sound_engine() override { return {}; }
    boost::shared_ptr<tal::uv_scroll> uv_scroll() override { return {}; }
    boost::shared_ptr<tal::animation_events_handler> animation_events_handler() override { return {}; }
    Ostrel::Reference<Ostrel::Solid::Shape> dynamic_collision_mesh(const Ostrel::EntityData&, const char*) override
    {
        return {};
    }
    Ostrel::Reference<Ostrel::Spline> parent_route(const Ostrel::EntityData&) override { return {}; }
    Ostrel::Reference<Ostrel::Spline> route(const char*) override { return {}; }
    Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space() override { throw absent(); }
    Ostrel::Reference<Ostrel::ProcessSpace>& global_process_space() override { throw absent(); }
    Ostrel::Reference<Ostrel::ProcessSpace>& process_space() override { throw absent(); }
    Ostrel::Reference<Ostrel::Solid::Space3>& body_space() override { throw absent(); }
    Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space() override { throw absent(); }
    boost::shared_ptr<tal::pickup_space> pickup_space() override { return {}; }
    boost::function<void(const char*)> message_request() override { return {}; }

private:
    // Returns the exception rather than throwing it, so that each caller is a plain throw
    // expression and needs no return value.
    static std::logic_error absent() { return std::logic_error("not a service of this test"); }

    // Holds its own reference, which keeps the scene alive for lookups as long as this object
    // lives.
    Ostrel::Reference<Ostrel::Scene> m_scene;
};
