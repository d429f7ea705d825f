/*
 * Holds what the avatar's source files share. Contacts write health, death cause, knock and
 * respawn point; carrying writes the weapon, the item and the coins; the focus code eases a
 * separate point after the body. A change of state is asked for through the animation graph, which
 * is reached through m_creature, so nearly every action needs that pointer set. Once m_finished is
 * set, pickups are ignored and the avatar is no longer targetable.
 */
#pragma once
// The character the person plays: a walking body animated through 35 states, with at most one
// weapon and one carried item, the main receiver of the level's contacts. The player hands it a
// camera-relative direction and six buttons each frame; its own step in the level's process
// space turns them into states, movement and actions in the next frame. Game thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <utility>
#include <vector>

#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Gfx/Resource/Resource.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "entities/carryable/item_pickup.h"
#include "player/avatar/avatar_states.h"
#include "player/avatar/avatar_tuning.h"
#include "player/blob_shadow/blob_shadow.h"
#include "player/creature/creature.h"
#include "player/weapons/weapon.h"
#include "services/re/name.h"
#include "services/sound/sound_engine.h"
#include "world/entity/cast_base.h"
#include "world/entity/mortal.h"
#include "world/entity/picker_upper.h"
#include "world/entity/point.h"
#include "world/entity/target.h"
#include "world/reactions/collider.h"

namespace tal {

class anvil;
class pickup_space;
class save_game_level_data;
struct debug_options;
struct item_record;

// The target and the point both have a position: the avatar answers each under its own name.
class avatar_target : public target {
public:
    // Sealed here and forwarded to a new name, because target and point both declare position()
    // and a single override in the avatar would have to serve both. Through a target the caller
    // gets the body's position.
    Ostrel::Matrix<1, 3, float> position() const final { return target_position(); }
    Ostrel::Xfm<3, float> transform() const final { return target_transform(); }
    float health() const final { return target_health(); }
    virtual Ostrel::Matrix<1, 3, float> target_position() const = 0;
    virtual Ostrel::Xfm<3, float> target_transform() const = 0;
    virtual float target_health() const = 0;

protected:
    // Protected, so nobody can delete an avatar through a pointer to this adapter.
    ~avatar_target() = default;
};

class avatar_point : public point {
public:
    // Through a point the caller gets the trailing focus point, which can lie well away from the
    // body.
    Ostrel::Matrix<1, 3, float> position() const final { return focus_point(); }
    virtual Ostrel::Matrix<1, 3, float> focus_point() const = 0;

protected:
    ~avatar_point() = default;
};

// The values from hammer to anvil_weapon, less one, index the weapon table in avatar_carrying.cpp.
// A new kind needs a row there, a wider range check in is_weapon_kind and a case in reaction().
enum weapon_kind { no_weapon = 0, hammer = 1, umbrella = 2, anvil_weapon = 3 };

class avatar : public collider,
               public avatar_target,
               public avatar_point,
               public picker_upper,
               public cast_base,
               public mortal {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    // show_progress (may be empty) is called between the stages of loading the avatar's content.
    avatar(save_game_level_data* record, const boost::shared_ptr<debug_options>& debug,
           const boost::shared_ptr<pickup_space>& pickups, const boost::shared_ptr<animation_events_handler>& handler,
           const boost::function<void()>& show_progress = {});
    ~avatar();
    // A copy would share the creature, the weapon and the carried item through their shared
    // pointers, so two avatars would drive one body. Launched pickups also keep a callback to this
    // very object.
    avatar(const avatar&) = delete;
    avatar& operator=(const avatar&) = delete;

    // --- What the player hands over and reads.
    void set_input(float x, float z, bool jump, bool weak, bool strong, bool strong_held, bool interact, bool drop);
    float scale() const { return m_creature->scale(); }
    vec3 body_position() const { return m_creature->position(); }
    void set_scale(float s);
    void set_position(const vec3& p);
    void enter_world(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                     const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                     const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                     const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space);
    bool finished() const { return m_finished; }
    // Set by request_leave(), or directly by touching a level transition, which finishes the run
    // and asks to leave at once.
    bool leave_requested() const { return m_leave_requested; }
    // The player has confirmed the finished level's end.
    void request_leave() { m_leave_requested = true; }
    float max_health() const { return avatar_tuning::max_health; }
    int coins() const { return m_coins; }
    // Counts 60 frames to the second and cuts the remainder: 119 frames give 1, 120 give 2.
    int play_seconds() const { return m_frames / 60; }
    int frames() const { return m_frames; }
    int ability() const { return m_ability; }
    bool objective_arrow_hidden() const { return m_objective_arrow_hidden; }
    float boss_meter() const { return m_boss_meter; }
    bool boss_meter_shown() const { return m_boss_meter_shown; }
    // One ability is held at a time, so an avatar with the long reach does not also have the
    // halved damage.
    float pickup_reach() const
    {
        return m_ability == ability_long_reach ? avatar_tuning::long_pickup_reach : avatar_tuning::pickup_reach;
    }
    Ostrel::Reference<Ostrel::VisibleSpace3> visible_space() const { return m_creature->visible_space(); }
    Ostrel::Reference<Ostrel::ProcessSpace> process_space() const { return m_creature->process_space(); }

    // --- What bosses and level entities call.
    void set_anchor(const vec3& position, float weight);
    // Clears just the flag; the position and weight keep their last values, and the flag alone
    // switches the anchor's effect in update_focus.
    void clear_anchor() { m_anchor_active = false; }
    void hide_objective_arrow() { m_objective_arrow_hidden = true; }
    void set_boss_meter(float value) { m_boss_meter = value; }
    void show_boss_meter(bool shown) { m_boss_meter_shown = shown; }
    // Appended at the back, so targets added earlier keep their place.
    void add_walk_target(Ostrel::Xfm<3, float> target) { m_walk_targets.push_back(target); }

    // --- The interfaces of its bases.
    tal::reaction reaction() const override;
    // The type is written tal::creature because inside the class the bare name means this method.
    // The same holds for reaction, weapon, anim_graph and blob_shadow. The pointer is lent; the
    // avatar keeps the ownership.
    tal::creature* creature() override { return m_creature.get(); }
    // The resting value is -1, so a count of 0 still protects, in step with the test in
    // on_contact.
    bool targetable() const override { return m_invulnerability < 0 && !m_finished; }
    vec3 target_position() const override { return body_position(); }
    Ostrel::Xfm<3, float> target_transform() const override { return graph().transform(); }
    float target_health() const override { return m_health; }
    vec3 focus_point() const override { return m_focus_point; }
    boost::shared_ptr<item_pickup> exchange(const boost::shared_ptr<item_pickup>& offered) override;

    // --- Contacts, damage, death (avatar_contacts.cpp).
    void on_contact(const Ostrel::Solid::CollideInfo3& info);
    void take_damage(float d);
    void respawn();
    void begin_invulnerability();
    void drop_coins();

    // --- Pickups, weapons and carrying (avatar_carrying.cpp).
    void collect(const re::name& kind);
    void equip_weapon(int kind);
    void drop_weapon();
    void launch_pickups(const char* kind, const char* model_file, int count, float first_angle, float last_angle);
    // Velocity in the avatar's own axes.
    void throw_item(const vec3& velocity);
    void on_global_throw();
    void on_global_drop();
    int interact_state() const;

    // --- The end of the level's run (avatar_level_end.cpp).
    void finish_level(bool completed);

    // --- Where the stick and a scripted walk take the body (avatar_moving.cpp).
    bool walk_toward(const vec3& target);
    bool can_jump() const;

    // --- The anvil attacks (avatar_anvil.cpp).
    bool anvil_path_clear(float distance);
    void drop_anvil(const avatar_tuning::anvil_drop& drop);
    bool charge_anvil();

    // --- The focus point (avatar_focus.cpp).
    void update_focus(const vec3& position, const vec3& look_ahead);
    // Returns true once the point is less than one unit away, where only a height difference above
    // 0.4 is still eased. Further off it steps by the squared distance times 0.00125 plus 0.45: at
    // 20 units that is 0.5 + 0.45 = 0.95. The step is cut to the remaining distance, so the focus
    // never overshoots.
    bool move_focus_toward(const vec3& point);

    // --- The graph's callbacks and the per-frame step (avatar_step.cpp).
    int choose_transition(int current, int requested);
    void select_animation(int state);
    void update();

    // What tests and the HUD read.
    int state() const { return graph().state(); }
    const tal::anim_graph& anim_graph() const { return graph(); }
    float health_value() const { return m_health; }
    int death_cause() const { return m_death_cause; }
    int invulnerability() const { return m_invulnerability; }
    int weapon_kind() const { return m_weapon_kind; }
    const boost::shared_ptr<tal::weapon>& weapon() const { return m_weapon; }
    const boost::shared_ptr<item_pickup>& carried() const { return m_carried; }
    bool carrying() const { return m_carried != nullptr; }
    bool armed() const { return m_armed; }
    bool hurt() const { return m_hurt; }
    bool death_begun() const { return m_death_begun; }
    bool in_duct() const { return m_in_duct; }
    int clothing() const { return m_clothing; }
    float walk_speed() const { return m_walk_speed; }
    float jump_speed() const { return m_jump_speed; }
    vec3 respawn_point() const { return m_respawn_point; }
    vec3 motion_delta() const { return m_motion_delta; }
    std::pair<float, float> knock() const { return {m_knock_x, m_knock_z}; }
    const Ostrel::Reference<Ostrel::Model>& model() const { return m_model; }
    const Ostrel::Reference<Ostrel::Solid::Object3>& trigger_body() const { return m_trigger_body; }
    const boost::shared_ptr<tal::blob_shadow>& blob_shadow() const { return m_blob_shadow; }
    // The worn items' models in the order they were put on.
    const std::vector<Ostrel::Reference<Ostrel::Model>>& worn_models() const { return m_worn_models; }

private:
    // Tests set the health, the death cause, the invulnerability and the coins through it.
    friend struct avatar_test_access;

    // Const, yet returns a graph that can be changed: the constness covers the pointer and not
    // what it points to. Neither pointer is checked, so the creature and its graph must exist
    // before any call.
    tal::anim_graph& graph() const { return *m_creature->anim_graph(); }
    // Two dereferences: the creature hands out a pointer to its reference, and the reference leads
    // to the object.
    Ostrel::Solid::Object3& body() const { return **m_creature->body(); }
    // May be null, so test the result before playing a sound, as on_contact does.
    sound_engine* sounds() const;
    void play_clip(const char* name, int play_count);
    void wear_item(const item_record& item, int category, const Ostrel::Reference<Ostrel::Texture>& skin);
    void load_model(save_game_level_data* record, const Ostrel::Reference<Ostrel::Texture>& skin);
    // The common way out for things the avatar makes or lets go of: the effect of a blocked anvil,
    // launched pickups and thrown items.
    void give_back(const boost::shared_ptr<mortal>& entity);
    // The run's time, coins and unlocks into the level's record.
    void record_run();
    void build_collision();
    void run_death();
    void decide(bool grounded);
    void serve_left_state(int left);
    void serve_state(int state, int left, bool grounded);
    void move_body();
    void track_focus(bool grounded);

    // A plain pointer that keeps nothing alive: the record must stay valid for as long as the
    // avatar uses it.
    save_game_level_data* m_record;
    // While set, collect() returns early, targetable() is false and update_focus puts the focus
    // straight on the body instead of easing it.
    bool m_finished = false;
    bool m_run_recorded = false;
    bool m_leave_requested = false;
    bool m_shrink_request = false;
    Ostrel::Process m_process;
    int m_frames = 0;
    vec3 m_anchor_position{0, 0, 0};
    // While set, update_focus takes an extra step when the squared distance m lies between 0.05
    // and 1. The step is (m - 0.05) * 0.05, so m = 0.25 adds 0.01 towards the target.
    bool m_anchor_active = false;
    float m_anchor_weight = 1.0f;
    boost::shared_ptr<debug_options> m_debug;
    // Raised by a blow that gets past invulnerability, lowered by respawn().
    bool m_hurt = false;
    bool m_death_begun = false;
    // Set on entering a duct. It makes on_contact ignore further duct contacts, which would
    // otherwise restart the entry while the body still touches the mouth.
    bool m_in_duct = false;
    bool m_duct_travel = false;
    bool m_anvil_prepare_request = true;
    // With m the squared distance to its target, the focus steps by m * 0.0035 + 0.0465 when m is
    // 1 or more: 2 units away gives m = 4 and a step of 0.0605. Nearer than that, only a height
    // difference above 0.4 is corrected, which keeps small bumps out of the camera.
    vec3 m_focus_point{0, 0, 0};
    // Given its value when a duct is entered, so it has a meaning only from then on.
    Ostrel::Xfm<3, float> m_duct_exit;
    // Horizontal parts only. A new push replaces the old one instead of adding to it, and
    // respawn() clears both.
    float m_knock_x = 0, m_knock_z = 0;
    vec3 m_motion_delta{0, 0, 0};
    vec3 m_previous_position{0, 0, 0};
    vec3 m_death_position{0, 0, 0};
    std::vector<Ostrel::Xfm<3, float>> m_walk_targets;
    // Written by ordinary blows as well as deadly ones, so a value here does not mean the avatar
    // is dead; look at the health for that.
    int m_death_cause = 0;
    // At -1 the avatar can be hurt; from 0 up, ordinary blows are ignored. Deadly contacts do not
    // ask for it.
    int m_invulnerability = -1;
    float m_health = avatar_tuning::max_health;
    // Set together with m_weapon by equip_weapon and cleared together by drop_weapon. The kind
    // decides the reaction and the pickup left behind.
    int m_weapon_kind = no_weapon;
    boost::shared_ptr<tal::weapon> m_weapon;
    bool m_armed = false;
    // charge_anvil divides this by full_charge to scale distance and size, so it must be zero or
    // more there; a negative count would fall short of the least drop.
    int m_charge = -1;
    // May be null; both anvil attacks test it before use.
    boost::shared_ptr<tal::anvil> m_anvil;
    // Null means empty hands, and carrying() looks at nothing else. Moving the pointer out is what
    // frees the hands.
    boost::shared_ptr<item_pickup> m_carried;
    int m_ability = ability_none;
    bool m_trigger_in_space = false;
    bool m_floating = false;
    bool m_may_float = false;
    // Raised by exchange() when an item really arrives, not when an item is merely taken away.
    bool m_item_received = false;
    float m_boss_meter = -1.0f;
    Ostrel::SoundHandle m_charge_sound = 0;
    boost::shared_ptr<dynamic_collision> m_collision;
    boost::shared_ptr<tal::creature> m_creature;
    float m_walk_speed = avatar_tuning::walk_speed;
    float m_jump_speed = avatar_tuning::jump_speed;
    Ostrel::Reference<Ostrel::Model> m_model;
    Ostrel::Reference<Ostrel::Resource> m_resource;
    std::vector<Ostrel::Reference<Ostrel::Model>> m_worn_models;
    Ostrel::Reference<Ostrel::Solid::Object3> m_trigger_body;
    // Replaced by each checkpoint touched. It starts at the origin until something sets it.
    vec3 m_respawn_point{0, 0, 0};
    float m_input_x = 0, m_input_z = 0;
    bool m_jump = false, m_weak = false, m_strong = false, m_strong_held = false, m_interact = false, m_drop = false;
    int m_coins = 0;
    int m_clothing = 0;
    boost::shared_ptr<pickup_space> m_pickups;
    boost::shared_ptr<tal::blob_shadow> m_blob_shadow;
    // May be null; a weapon is then made with an empty sound engine pointer.
    boost::shared_ptr<animation_events_handler> m_handler;
    bool m_objective_arrow_hidden = false;
    bool m_boss_meter_shown = false;
    // May be null; a blocked anvil then shows no effect but is still refused.
    boost::shared_ptr<particle_system> m_particles;
};

boost::shared_ptr<avatar> make_avatar(save_game_level_data* record, const boost::shared_ptr<debug_options>& debug,
                                      const boost::shared_ptr<pickup_space>& pickups,
                                      const boost::shared_ptr<animation_events_handler>& handler,
                                      const boost::function<void()>& show_progress = {});

}  // namespace tal
