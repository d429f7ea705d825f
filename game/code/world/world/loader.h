#pragma once
// The object every level entity is created against. It creates and holds the level's services
// and spaces, keeps the level scene and its named routes, and owns the living entities: an
// entity that is taken stays on the release list until the start of the next world update.
// Game thread only.

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <deque>
#include <map>
#include <string>

#include "Gfx/Process/Process.h"
#include "Gfx/Scene/Scene.h"
#include "Gfx/Spline/Spline.h"
#include "Gfx/Visible/Visible.h"
#include "Solid/Object3.h"
#include "Solid/Space3.h"
#include "world/entity/entity_factory_data.h"
#include "world/entity/mortal.h"
#include "world/entity/owner.h"
#include "world/world/entity_classes.h"
#include "world/world/level_player.h"

namespace tal {

using message_hook = boost::function<void(const char* key)>;

class loader : public owner, public entity_factory_data, public boost::enable_shared_from_this<loader> {
public:
    static constexpr int dropped_coins = 5;
    static constexpr float dropped_coins_first_angle = 0.0f;
    static constexpr float dropped_coins_last_angle = 6.28f;

    loader(const boost::shared_ptr<tal::sound_engine>& sounds, const boost::shared_ptr<tal::locality_control>& locality,
           const message_hook& request_hook, const coin_scatter& scatter_coins);
    loader(const loader&) = delete;
    loader& operator=(const loader&) = delete;

    boost::shared_ptr<const mortal> take(const mortal* entity) override;
    boost::shared_ptr<const mortal> take_dropping_coins(const mortal* entity,
                                                        const Ostrel::Matrix<1, 3, float>& position) override;
    void add(const boost::shared_ptr<mortal>& entity) override;
    void remove(const boost::shared_ptr<mortal>& entity) override;

    tal::owner& owner() override { return *this; }
    tal::locality_control* locality_control() override { return m_locality_control.get(); }
    boost::shared_ptr<tal::objectives> objectives() override { return m_objectives; }
    int next_id() override { return int(++m_next_id); }
    boost::shared_ptr<const point> player_point() override;
    boost::shared_ptr<const target> player_target() override;
    boost::shared_ptr<mortal> player_mortal() override;
    boost::weak_ptr<avatar> player_avatar() override { return m_player.avatar; }
    boost::shared_ptr<tal::event_system> event_system() override { return m_event_system; }
    boost::shared_ptr<tal::particle_system> particle_system() override { return m_particle_system; }
    boost::shared_ptr<tal::sound_engine> sound_engine() override { return m_sound_engine; }
    boost::shared_ptr<tal::uv_scroll> uv_scroll() override { return m_uv_scroll; }
    boost::shared_ptr<tal::animation_events_handler> animation_events_handler() override
    {
        return m_animation_events_handler;
    }
    void find_node(Ostrel::EntityData& node, const char* name) override;
    Ostrel::Reference<Ostrel::Solid::Shape> dynamic_collision_mesh(const Ostrel::EntityData& node,
                                                                   const char* name) override;
    Ostrel::Reference<Ostrel::Spline> parent_route(const Ostrel::EntityData& node) override;
    Ostrel::Reference<Ostrel::Spline> route(const char* name) override;
    Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space() override { return m_visible_space; }
    Ostrel::Reference<Ostrel::ProcessSpace>& global_process_space() override { return m_global_process_space; }
    Ostrel::Reference<Ostrel::ProcessSpace>& process_space() override { return m_process_space; }
    Ostrel::Reference<Ostrel::Solid::Space3>& body_space() override { return m_body_space; }
    Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space() override { return m_trigger_space; }
    boost::shared_ptr<tal::pickup_space> pickup_space() override { return m_pickup_space; }
    // Holds the loader weakly: a request after the level is gone does nothing.
    boost::function<void(const char*)> message_request() override;

    // Chooses the level's particle banks, keeps the player (who joins the living list) and the
    // scene, and collects the scene's routes, the first of a name kept.
    void begin_level(const level_player& player, const Ostrel::Reference<Ostrel::Scene>& scene);

    // The first two steps of every world update: the entities taken last frame go, then the
    // message asked for last frame is shown, at most one a frame.
    void release_taken() { m_release_list.clear(); }
    void show_pending_message();
    // A later request in the same frame replaces an earlier one.
    void set_message(const char* key) { m_pending_message = key; }

    const Ostrel::Reference<Ostrel::Scene>& scene() const { return m_scene; }
    std::size_t living_count() const { return m_living_list.size(); }
    bool keeps(const mortal* entity) const;

private:
    std::uint32_t m_next_id = 0;
    std::string m_pending_message;
    std::deque<boost::shared_ptr<const mortal>> m_living_list;
    std::deque<boost::shared_ptr<const mortal>> m_release_list;
    boost::shared_ptr<tal::objectives> m_objectives;
    boost::shared_ptr<tal::locality_control> m_locality_control;
    boost::shared_ptr<tal::uv_scroll> m_uv_scroll;
    boost::shared_ptr<tal::event_system> m_event_system;
    boost::shared_ptr<tal::particle_system> m_particle_system;
    Ostrel::Reference<Ostrel::ProcessSpace> m_global_process_space;
    Ostrel::Reference<Ostrel::ProcessSpace> m_process_space;
    Ostrel::Reference<Ostrel::VisibleSpace3> m_visible_space;
    Ostrel::Reference<Ostrel::Solid::Space3> m_body_space;
    Ostrel::Reference<Ostrel::Solid::Space3> m_trigger_space;
    boost::shared_ptr<tal::sound_engine> m_sound_engine;
    boost::shared_ptr<tal::pickup_space> m_pickup_space;
    boost::shared_ptr<tal::animation_events_handler> m_animation_events_handler;
    Ostrel::Reference<Ostrel::Scene> m_scene;
    std::map<std::string, Ostrel::Reference<Ostrel::Spline>> m_routes;
    level_player m_player;
    message_hook m_request_hook;
    coin_scatter m_scatter_coins;
};

}  // namespace tal
