#pragma once
// One level's world: the loader with every service and entity of the level, the breakables, the
// entity factory, the static models and their collision, and the sorter the level is drawn
// through. Stepped once a frame in a fixed order and drawn from the first layer of the level's
// UI scene. Game thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "Gfx/FragmentSorter/FragmentSorter.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Scene/Scene.h"
#include "Gfx/View/View.h"
#include "Gfx/VisibleStaticWorld/VisibleStaticWorld_OLD_OneFrustum.h"
#include "Solid/Object3.h"
#include "Win/Math/Xfm.h"
#include "world/entity_factory/entity_factory.h"
#include "world/world/breakables.h"
#include "world/world/entity_classes.h"
#include "world/world/level_player.h"
#include "world/world/loader.h"

namespace tal {

class world {
public:
    static constexpr float collision_step = 0.016666668f;
    // The loading animation advances at most this often while the nodes are created.
    static constexpr float loading_redraw_interval = 0.016666668f;
    // The static collision object never moves.
    static constexpr float immovable_mass = 3.4028235e38f;

    world(const boost::shared_ptr<tal::sound_engine>& sounds, const boost::shared_ptr<tal::locality_control>& locality,
          const message_hook& request_hook, const entity_classes& classes);
    world(const world&) = delete;
    world& operator=(const world&) = delete;

    void update();
    // The caller has bound the render target.
    void draw(const Ostrel::View& view);
    // The entity factory's post-create hook: records breakable pieces and spawners.
    void after_create(const boost::shared_ptr<const void>& entity, const Ostrel::EntityData& node);

    // Builds the level from the scene and returns the player start (the origin without one:
    // has_player_start tells).
    // show_progress is called at most once each loading_redraw_interval while the nodes are created.
    // An error raised while a node is built names the scene file and the node.
    Ostrel::Matrix<1, 3, float> load_level_scene(const level_player& player,
                                                 const Ostrel::Reference<Ostrel::Scene>& scene,
                                                 const boost::function<void()>& show_progress);

    const boost::shared_ptr<tal::loader>& loader() const { return m_loader; }
    tal::breakables& breakables() { return *m_breakables; }
    entity_factory& factory() { return *m_entity_factory; }
    const Ostrel::Reference<Ostrel::Solid::Object3>& static_collision() const { return m_static_collision; }
    const Ostrel::Reference<Ostrel::VisibleStaticWorld_OLD_OneFrustum>& static_world() const { return m_static_world; }
    const Ostrel::Reference<Ostrel::FragmentSorter>& sorter() const { return m_sorter; }
    const Ostrel::Reference<Ostrel::Model>& sky_model() const { return m_sky_model; }
    const Ostrel::Xfm<3, float>& transform() const { return m_transform; }
    // Whether the scene loaded had a "PlayerStart" node.
    bool has_player_start() const { return m_has_player_start; }

private:
    boost::shared_ptr<entity_factory_data> factory_data() const;
    void register_level_node_types();
    // Whatever building the scene's node at that index raises is raised again as an
    // Ostrel::Exception that names the scene file and the node.
    void build_node(const Ostrel::EntityData& node, std::uint32_t index);
    entity_create_function handler(void (world::*on_node)(const Ostrel::EntityData&));

    void on_player_start(const Ostrel::EntityData& node);
    void on_static_world_collision(const Ostrel::EntityData& node);
    void on_skybox(const Ostrel::EntityData& node);
    void on_static_object(const Ostrel::EntityData& node);
    void ignore_node(const Ostrel::EntityData& node);

    boost::shared_ptr<tal::loader> m_loader;
    boost::shared_ptr<tal::breakables> m_breakables;
    boost::shared_ptr<entity_factory> m_entity_factory;
    boost::function<void(entity_factory&)> m_register_entity_classes;
    Ostrel::Reference<Ostrel::Solid::Object3> m_static_collision;
    Ostrel::Reference<Ostrel::VisibleStaticWorld_OLD_OneFrustum> m_static_world;
    Ostrel::Reference<Ostrel::FragmentSorter> m_sorter;
    Ostrel::Reference<Ostrel::Model> m_sky_model;
    Ostrel::Xfm<3, float> m_transform;
    bool m_has_player_start = false;
};

boost::shared_ptr<world> make_world(const boost::shared_ptr<sound_engine>& sounds,
                                    const boost::shared_ptr<locality_control>& locality,
                                    const message_hook& request_hook, const entity_classes& classes);

}  // namespace tal
