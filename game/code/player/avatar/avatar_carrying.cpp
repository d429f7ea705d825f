// Collecting, weapons, carrying and throwing.

#include <algorithm>

#include "Win/Hash/Random.h"
#include "entities/carryable/item_types.h"
#include "entities/coins/loot.h"
#include "player/avatar/avatar.h"
#include "player/avatar/avatar_names.h"
#include "player/basis/basis.h"
#include "world/level_names/pickup_kinds.h"
#include "world/level_names/reaction_kinds.h"

namespace tal {

namespace {

// The first model is held in the hand; the other two fields describe the pickup left when the
// weapon is dropped.
struct weapon_content {
    const char* model;
    const char* pickup_kind;
    const char* pickup_model;
};

// By weapon kind 1 to 3.
const weapon_content weapon_contents[] = {
    {"Hammer.model", "hammer", "Hammer_Pickup.model"},
    {"Umbrella.model", "umbrella", "Umbrella_Pickup.model"},
    {"Controller.model", "anvil4d", "Anvil4D_Pickup.model"},
};

// Guards the table lookup: no_weapon is 0 and would index before the first row.
bool is_weapon_kind(int kind)
{
    return kind >= hammer && kind <= anvil_weapon;
}

}  // namespace

void avatar::collect(const re::name& kind)
{
    // A finished run's coins are already in the level's record: what arrives later would be shown
    // and never saved.
    if (m_finished)
        return;
    using namespace avatar_tuning;
    // Coins, health and the level coin are taken at any size. Weapons and clothing come after the
    // scale test below and are left alone by a shrunken avatar.
    if (kind == pickup_kind::coin)
        m_coins += coin_value;
    else if (kind == pickup_kind::gold_coin)
        m_coins += gold_coin_value;
    else if (kind == pickup_kind::platinum_coin)
        m_coins += platinum_coin_value;
    else if (kind == pickup_kind::health)
        m_health = std::min(m_health + health_pickup, avatar_tuning::max_health);
    else if (kind == pickup_kind::level_coin) {
        // Added before finish_level, because the finished run's coins go into the record and later
        // ones are refused.
        m_coins += level_coin_value;
        finish_level(true);
    } else if (scale() < shrunk_scale)
        return;
    else if (kind == pickup_kind::hammer)
        equip_weapon(hammer);
    else if (kind == pickup_kind::umbrella)
        equip_weapon(umbrella);
    else if (kind == pickup_kind::anvil4d)
        equip_weapon(anvil_weapon);
    else if (kind == pickup_kind::random_clothing)
        m_clothing += 1;
}

// The kind must be 1 to 3, since it indexes the table unchecked when the hands are free.
void avatar::equip_weapon(int kind)
{
    if (carrying()) {
        // Hands full: the weapon goes straight back out as a pickup.
        m_weapon_kind = kind;
        // drop_weapon builds its pickup from m_weapon_kind, so setting the kind first sends out
        // the new weapon without ever making its model.
        drop_weapon();
        return;
    }
    // The old weapon must leave as a pickup before its kind is overwritten. With no weapon in hand
    // this launches nothing.
    drop_weapon();
    m_weapon_kind = kind;
    m_weapon = make_weapon(visible_space(), weapon_contents[kind - 1].model,
                           m_handler ? m_handler->sound_engine() : boost::shared_ptr<sound_engine>());
}

void avatar::drop_weapon()
{
    // A whole degree from 0 to 359 turned into radians, so 90 becomes about 1.5708. It is passed
    // as both the first and the last angle, which gives the single pickup one direction.
    const float angle = float(Ostrel::Random() % 360) * 3.14159f / 180.0f;
    if (is_weapon_kind(m_weapon_kind)) {
        const weapon_content& content = weapon_contents[m_weapon_kind - 1];
        launch_pickups(content.pickup_kind, content.pickup_model, 1, angle, angle);
    }
    // Cleared only after the launch, which needs the kind to find its row.
    m_weapon_kind = no_weapon;
    m_weapon.reset();
    m_armed = false;
}

void avatar::launch_pickups(const char* kind, const char* model_file, int count, float first_angle, float last_angle)
{
    // A count of zero is normal: drop_coins passes it when there are no coins to lose.
    if (count <= 0 || !keeper)
        return;
    // The callback holds a bare pointer to this avatar, so the avatar must still exist whenever it
    // is called.
    launch_coins(kind, Ostrel::Model::GetByName(model_file, 0), m_pickups, process_space(),
                 m_creature->collision_space(), body_position(), count, {first_angle, last_angle},
                 [this](const boost::shared_ptr<mortal>& pickup) { give_back(pickup); });
}

void avatar::throw_item(const vec3& velocity)
{
    if (!carrying())
        return;
    const Ostrel::Xfm<3, float> hand = graph().bone_transform(avatar_names::hand_node);
    const Ostrel::Matrix<3, 3, float>& basis = graph().transform().basis;
    // Weights the body's three axes by the velocity's parts: (0, 0, 1) becomes the forward row, so
    // a throw follows the way the avatar faces.
    const vec3 in_level =
        basis_row(basis, 0) * velocity.x + basis_row(basis, 1) * velocity.y + basis_row(basis, 2) * velocity.z;
    // Moved out first, so the hands are already empty while the item is being thrown. The local
    // pointer keeps the item alive until give_back has it.
    const boost::shared_ptr<item_pickup> item = std::move(m_carried);
    item->throw_from(hand, in_level);
    item->set_spaces(m_creature->collision_space(), m_creature->trigger_space());
    give_back(item);
}

void avatar::on_global_throw()
{
    // Must come before throw_item, which empties m_carried. A cauldron that is merely dropped is
    // not armed.
    if (carrying() && m_carried->kind() == item_cauldron)
        m_carried->arm_burst();
    throw_item(avatar_tuning::throw_velocity);
}

void avatar::on_global_drop()
{
    throw_item(avatar_tuning::drop_velocity);
}

int avatar::interact_state() const
{
    using avatar_tuning::interact_reach;
    // A shrunken avatar can only push buttons, whatever lies in reach.
    if (scale() < avatar_tuning::shrunk_scale)
        return state_push_button;
    const Ostrel::Xfm<3, float>& t = graph().transform();
    // The sphere's centre lies one reach ahead and its radius is one reach, so it spans from the
    // avatar's origin to twice the reach in front.
    const Ostrel::Matrix<1, 3, float> centre = t.t + basis_row(t.basis, 2) * interact_reach;
    // The answer when nothing in reach decides otherwise: a carried item is put down, empty hands
    // push.
    int result = carrying() ? state_drop_item : state_push_button;
    const Ostrel::Reference<Ostrel::Solid::Space3>& triggers = m_creature->trigger_space();
    if (!triggers)
        return result;
    Ostrel::Reference<Ostrel::Solid::Object3> hits[5];
    const int count =
        triggers->QueryShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, interact_reach), centre, 0x48, hits, 5);
    for (int i = 0; i < count; ++i) {
        const collider* other = collider_of(*hits[i]);
        if (other == nullptr)
            continue;
        // With a weapon in hand, the first collider found settles it: nothing can be picked up or
        // placed.
        if (m_weapon_kind != no_weapon)
            return state_push_button;
        // The first hit with a fitting reaction wins, so the order of the query's results decides
        // between two neighbours.
        const tal::reaction r = other->reaction();
        if (carrying()) {
            if (r.kind == reaction_kind::totem_dropoff)
                return state_place_item;
            if (r.kind == reaction_kind::cannon_load)
                return state_load_item;
        } else {
            if (r.kind == reaction_kind::totem_pickup)
                return state_take_item;
            if (item_kind_of(r.kind) != no_item)
                return state_pick_up;
            result = state_push_button;
        }
    }
    // Reached when no hit matched, so a carrying avatar beside an unrelated trigger drops its
    // item.
    return result;
}

}  // namespace tal
