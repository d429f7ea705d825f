#pragma once
// A region of the level from which anvils drop on the avatar while it stands under it. The cloud's
// one anvil waits hidden far below the level; a drop moves it to a point on the ground near the
// avatar, where it plays its fall and flattens what its shapes touch, unless an umbrella knocks it
// aside, and then it hides again. Level events switch the cloud on and off; in boss mode it drops
// anywhere in its region, wherever the avatar is.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <string>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Solid/Object3.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/entity/target.h"
#include "world/reactions/collider.h"

namespace tal {

class anvil_cloud : public cast_base, public collider, public mortal, public local {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    static constexpr const char* model_name = "Falling_Anvil.model";
    enum graph_state { idle = 0, falling = 1, deflected = 3 };
    // Where the anvil waits while no drop is under way.
    static constexpr float hidden_height = -1000.0f;
    // The categories the drop rays look for: the clouds' regions, then the world.
    static constexpr std::uint32_t region_category = 4;
    static constexpr std::uint32_t world_category = 1;
    // The bit an umbrella's shield sets in the anvil's contacts.
    static constexpr std::uint32_t umbrella_bit = 0x10;

    anvil_cloud(const boost::shared_ptr<animation_events_handler>& handler, int id, float region_size,
                const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::Solid::Shape>& region_shape,
                const boost::weak_ptr<const target>& player, const char* fall_clip);
    anvil_cloud(const anvil_cloud&) = delete;
    anvil_cloud& operator=(const anvil_cloud&) = delete;
    ~anvil_cloud();

    void enable() { m_enabled = true; }
    void disable() { m_enabled = false; }
    void enable_boss_cloud() { m_boss_mode = true; }
    // Played as each fall begins.
    void set_fall_sound(const boost::function<void()>& sound) { m_fall_sound = sound; }

    tal::reaction reaction() const override;
    std::string type_name() const override { return "anvil_cloud"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    void update();
    void on_contact(const Ostrel::Solid::CollideInfo3& contact);

    // What tests read.
    const anim_graph& graph() const { return *m_graph; }
    const Ostrel::Reference<Ostrel::Solid::Object3>& region() const { return m_region; }
    int countdown() const { return m_countdown; }
    bool ready() const { return m_ready; }
    bool deflectable() const { return m_deflectable; }
    const vec3& drop_point() const { return m_drop_point; }

private:
    static void run(void* self) { static_cast<anvil_cloud*>(self)->update(); }
    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    void try_drop();
    // x is missing_value when there is none.
    vec3 choose_drop_point() const;
    vec3 find_drop_point(const vec3& centre, float size, int tries) const;
    // Whether the first cloud region down the ray is this one; where it met it.
    bool region_hit(const vec3& from, const vec3& to, vec3& hit) const;
    void place(const vec3& position);

    float m_region_size;
    Ostrel::Reference<Ostrel::Solid::Object3> m_region;
    boost::weak_ptr<const target> m_target;
    Ostrel::Process m_process;
    Ostrel::Reference<Ostrel::Model> m_model;
    Ostrel::Reference<Ostrel::Animation> m_idle;
    Ostrel::Reference<Ostrel::Animation> m_fall;
    Ostrel::Reference<Ostrel::Animation> m_hit_umbrella;
    int m_countdown;
    int m_fall_frames = 0;
    bool m_enabled = true;
    bool m_ready = true;
    bool m_deflectable = false;
    bool m_boss_mode = false;
    boost::shared_ptr<anim_graph> m_graph;
    vec3 m_drop_point{};
    boost::function<void()> m_fall_sound;
};

boost::shared_ptr<anvil_cloud> make_anvil_cloud(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                                float region_size, const Ostrel::Xfm<3, float>& transform,
                                                const Ostrel::Reference<Ostrel::Solid::Shape>& region_shape,
                                                const boost::weak_ptr<const target>& player, const char* fall_clip);

}  // namespace tal
