/*
 * Assembles the avatar from the level's save record: skin, model, collision, creature, abilities
 * and worn items, then sets its animation graph going. Process and graph call static functions
 * that cast the self pointer back to the avatar. The creature and a separate trigger sphere both
 * stand for it in the level, so placing, scaling and entering the world have to treat the two
 * together. Input is merely stored by set_input.
 */
#include "player/avatar/avatar.h"

#include <boost/make_shared.hpp>
#include <optional>

#include "Gfx/Material/Material.h"
#include "Gx/Texture/Texture.h"
#include "entities/anvil/anvil.h"
#include "services/items/items.h"
#include "services/level_data/save_game_level_data.h"
#include "world/dynamic_collision/collision_value_override.h"
#include "world/dynamic_effects/dynamic_vfx.h"

namespace tal {

namespace {

// Every purpose of the avatar's model but the world sphere: reaction, touch, action, hit,
// shield and the two alternates.
constexpr std::uint32_t avatar_collision_purposes = 0x1FC;

void skin_materials(const Ostrel::Model& model, const Ostrel::Reference<Ostrel::Texture>& skin)
{
    for (std::uint32_t fragment = 0; fragment < model.GetFragmentCount(); ++fragment)
        (*model.GetMaterial(int(fragment)))->SetDiffuse(0xFFFFFFFF, skin, 0, 0);
}

// Bit n of an item's covered parts is body part n, the part's index within its species' ten.
int body_part_of(const item_record& item)
{
    // The item is found by address, not by content, so it has to be the table's own record; a copy
    // would not be found. Row 23, for example, is part 3 of the third species.
    for (int row = 0; row < item_count(body_category); ++row)
        if (get_item(body_category, row) == &item)
            return row % 10;
    return -1;
}

void step_avatar(void* self)
{
    static_cast<avatar*>(self)->update();
}

int choose(void* self, int current, int requested)
{
    return static_cast<avatar*>(self)->choose_transition(current, requested);
}

void entered(void* self, anim_graph*, int state)
{
    static_cast<avatar*>(self)->select_animation(state);
}

}  // namespace

avatar::avatar(save_game_level_data* record, const boost::shared_ptr<debug_options>& debug,
               const boost::shared_ptr<pickup_space>& pickups,
               const boost::shared_ptr<animation_events_handler>& handler, const boost::function<void()>& show_progress)
    : collider(0),
      m_record(record),
      m_process({}, {this, &step_avatar}),
      m_debug(debug),
      m_pickups(pickups),
      m_handler(handler)
{
    // The first avatar of a run loads its content, which takes longer than a frame altogether.
    const auto step = [&show_progress] {
        // The callback may be empty, in which case the loading stages simply run without
        // reporting.
        if (show_progress)
            show_progress();
    };
    touched = this;
    m_anvil = make_anvil(handler, 0);
    step();
    const Ostrel::Reference<Ostrel::Texture> skin = Ostrel::GetTextureByName(level_skin_texture(record));
    step();
    {
        // In force until this block ends, so the collision has to be built inside it.
        const collision_value_override reaction_sphere("ColSphere1_Reaction", avatar_tuning::reaction_sphere_value);
        // The chips 0 to 4 give the abilities after none.
        const int chip = level_equipped_chip(record);
        // Chip 2, for example, makes m_ability 3, while a number outside 0 to 4 leaves the
        // default. This is settled before build_collision, which reads the ability.
        if (chip >= 0 && chip <= 4)
            m_ability = chip + 1;
        load_model(record, skin);
        step();
        build_collision();
        m_creature = make_creature(m_collision, make_dynamic_vfx(), handler, this, avatar_tuning::body_radius);
        step();
    }
    m_trigger_body =
        Ostrel::Solid::Object3::CreateIn({}, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, avatar_tuning::body_radius),
                                         Ostrel::Xfm<3, float>().Identity());
    m_coins = level_coins(record);
    m_blob_shadow = make_blob_shadow();
    step();
    // A null handler is accepted: the avatar then has no particle system, and sounds() gives null.
    if (handler)
        m_particles = handler->particle_system();
    // m_ability holds a single value, so at most one of these two speeds is raised.
    if (m_ability == ability_fast_walk)
        m_walk_speed = avatar_tuning::fast_walk_speed;
    if (m_ability == ability_high_jump)
        m_jump_speed = avatar_tuning::high_jump_speed;

    tal::anim_graph& g = graph();
    // The callbacks are registered before the first set_state, so that select_animation can
    // already answer for the idle state.
    g.configure(m_model, {this, &choose}, {this, &entered}, {});
    g.set_manual_draw();
    g.set_state(state_idle);
    m_respawn_point = m_focus_point = m_previous_position = body_position();

    // Coverage is gathered in a pass of its own, because a garment listed later may hide a body
    // part listed earlier.
    std::uint32_t covered = 0;
    for_each_equipped_item(record, [&](const item_record& item, int category) {
        if (is_wearable_category(category))
            covered |= item.covered_parts;
    });
    for_each_equipped_item(record, [&](const item_record& item, int category) {
        // With covered at 6, bits 1 and 2 are set: the body item in row 12 is part 2, 6 >> 2 is 1,
        // and it is left off. Row 13 is part 3, gives 0 and is worn.
        if (is_body_category(category) && ((covered >> body_part_of(item)) & 1) != 0)
            return;
        wear_item(item, category, skin);
        step();
    });

    // The trigger body looks for nothing itself; its category 2 is what a tutorial_point's mask
    // matches.
    m_trigger_body->SetCollideMask(0);
    m_trigger_body->SetCategoryMask(2);
    m_trigger_body->SetMass(0);
    // The cast picks out the cast_base part before the pointer loses its type. With several bases,
    // a bare this could be a different address, and code reading the user data as a cast_base
    // would go wrong.
    m_trigger_body->SetUserData(static_cast<cast_base*>(this));
}

avatar::~avatar()
{
    m_trigger_body->SetUserData(nullptr);
    m_trigger_body->SetSpace(nullptr);
    // Zero means no charge sound was started. One still playing is stopped here, since its id is
    // lost with the avatar.
    if (m_charge_sound != 0 && sounds())
        stop_sound(sounds(), m_charge_sound);
}

void avatar::load_model(save_game_level_data* record, const Ostrel::Reference<Ostrel::Texture>& skin)
{
    m_model = Ostrel::Model::GetByName(level_character_model(record), 0);
    skin_materials(*m_model, skin);
    m_resource = *m_model->GetResource();
}

void avatar::build_collision()
{
    const auto handler = [this](const Ostrel::Solid::CollideInfo3& info) { on_contact(info); };
    // Declared outside the if so that the overrides last until the collision is built below;
    // inside it they would end at the closing brace, before they had any effect.
    std::optional<collision_value_override> first_hit, second_hit;
    if (m_ability == ability_wide_hits) {
        first_hit.emplace("ColSphere1_Hit", avatar_tuning::wide_hit_sphere_value);
        second_hit.emplace("ColSphere2_Hit", avatar_tuning::wide_hit_sphere_value);
    }
    m_collision = build_model_collision_with_handler(avatar_collision_purposes, this, handler);
}

// Clothing is put on as it is; a body part takes the skin. Parts a worn item covers are left
// off, so that they do not show through it.
void avatar::wear_item(const item_record& item, int category, const Ostrel::Reference<Ostrel::Texture>& skin)
{
    // Equipped items of other categories also come through here and are passed over, as they have
    // no model to attach to the body.
    if (!is_body_category(category) && !is_wearable_category(category))
        return;
    const Ostrel::Reference<Ostrel::Model> model = Ostrel::Model::GetByName(item.model, 0);
    if (is_body_category(category))
        skin_materials(*model, skin);
    m_worn_models.push_back(model);
    graph().attach_model(model);
}

sound_engine* avatar::sounds() const
{
    return m_handler ? m_handler->sound_engine().get() : nullptr;
}

void avatar::give_back(const boost::shared_ptr<mortal>& entity)
{
    if (keeper && entity)
        spawn(entity);
}

void avatar::set_input(float x, float z, bool jump, bool weak, bool strong, bool strong_held, bool interact, bool drop)
{
    m_input_x = x;
    m_input_z = z;
    m_jump = jump;
    m_weak = weak;
    m_strong = strong;
    m_strong_held = strong_held;
    m_interact = interact;
    m_drop = drop;
}

void avatar::set_scale(float s)
{
    m_shrink_request = true;
    // The factor applies to the base radius, not to the current one, so calls do not add up: 0.5
    // given twice still leaves half the base radius.
    m_trigger_body->SetShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, s * avatar_tuning::body_radius));
    m_creature->set_scale(s);
}

// Places the avatar outright instead of moving it. Both bodies go to the point, and the motion
// delta and previous position are reset with them, so the jump does not count as movement in the
// next step. The respawn point moves too.
void avatar::set_position(const vec3& p)
{
    m_respawn_point = p;
    m_trigger_body->SetPosition(p);
    m_creature->set_position(p);
    m_focus_point = p;
    m_motion_delta = {0, 0, 0};
    m_previous_position = p;
}

void avatar::enter_world(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                         const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                         const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                         const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    m_process.SetSpace(process_space);
    // While the flag is false the trigger body is left as it is, whatever space is given; the
    // creature and the shadow enter regardless.
    if (m_trigger_in_space)
        m_trigger_body->SetSpace(trigger_space);
    m_creature->enter_world(process_space, visible_space, body_space, trigger_space);
    m_blob_shadow->enter_world(process_space, visible_space, body_space);
}

void avatar::set_anchor(const vec3& position, float weight)
{
    // The last call wins: a new anchor replaces the position and weight of the one before.
    m_anchor_position = position;
    m_anchor_weight = weight;
    m_anchor_active = true;
}

boost::shared_ptr<avatar> make_avatar(save_game_level_data* record, const boost::shared_ptr<debug_options>& debug,
                                      const boost::shared_ptr<pickup_space>& pickups,
                                      const boost::shared_ptr<animation_events_handler>& handler,
                                      const boost::function<void()>& show_progress)
{
    return boost::make_shared<avatar>(record, debug, pickups, handler, show_progress);
}

}  // namespace tal
