// What touching the level does to the avatar, and what touching the avatar means to the level.

#include <algorithm>
#include <cmath>
#include <utility>

#include "entities/carryable/item_types.h"
#include "player/avatar/avatar.h"
#include "player/avatar/avatar_names.h"
#include "player/basis/basis.h"
#include "world/level_names/reaction_kinds.h"

namespace tal {

namespace {

// Contact categories the avatar's collision meets.
constexpr std::uint32_t enemy_hit_bits = 0x8 | 0x40;
// on_contact tests these bits in a fixed order: shield, death zone, checkpoint, damage, duct. A
// contact that carries several is handled only as the first of them.
constexpr std::uint32_t shield_bit = 0x10;
constexpr std::uint32_t duct_bit = 0x80;
constexpr std::uint32_t damage_bit = 0x200;
constexpr std::uint32_t checkpoint_bit = 0x1000;
constexpr std::uint32_t death_zone_bit = 0x2000;

// A reaction can answer to more than one kind; any strength other than zero counts as a match.
bool is(const tal::reaction& r, const re::name& kind)
{
    return r.strength_for(kind) != 0.0f;
}

// The death zone's cause, or unchanged for a kind the avatar does not know.
int death_zone_cause(const tal::reaction& r, int unchanged)
{
    const std::pair<const re::name*, int> causes[] = {{&avatar_names::pit, cause_pit},
                                                      {&avatar_names::lava, cause_lava},
                                                      {&avatar_names::water, cause_water},
                                                      {&avatar_names::steam, cause_steam},
                                                      {&avatar_names::electrocute, cause_electrocute},
                                                      {&avatar_names::soft_death, cause_fall_out}};
    // The first match wins, so the table's order decides for a zone that answers to several kinds.
    for (const auto& [kind, cause] : causes)
        if (is(r, *kind))
            return cause;
    return unchanged;
}

// The unit vector from p towards q; zero where they coincide.
Ostrel::Matrix<1, 3, float> unit_from(const Ostrel::Matrix<1, 3, float>& p, const Ostrel::Matrix<1, 3, float>& q)
{
    const Ostrel::Matrix<1, 3, float> d = q - p;
    const float length = Ostrel::Length(d);
    // Guards the division below. Otherwise, from (0, 0, 0) towards (3, 0, 4) the length is 5 and
    // the result (0.6, 0, 0.8).
    if (length == 0.0f)
        return {0, 0, 0};
    return {d.x / length, d.y / length, d.z / length};
}

}  // namespace

// Tells the other side what this contact means right now. The interaction states come first and
// override the weapon, but each only while the hands suit it: empty to take, full to place or
// load.
tal::reaction avatar::reaction() const
{
    // The method is const, but the receiver needs a picker_upper it can call exchange() on, and
    // that changes what is carried.
    picker_upper* user = const_cast<avatar*>(this);
    const int s = state();
    if (scale() > avatar_tuning::shrunk_scale && s == state_pick_up && !carrying())
        return grab_reaction(user);
    if (s == state_place_item && carrying())
        return place_item_totem_reaction(user, float(m_carried->kind()));
    if (s == state_load_item && carrying() && m_carried->kind() == item_cannonball)
        return cannon_load_reaction(user);
    if (s == state_take_item && !carrying())
        return grab_item_totem_reaction(user);
    // Without a weapon the avatar answers as a player of strength 1, with any weapon as an armed
    // player of strength 2.
    switch (m_weapon_kind) {
    case no_weapon:
        return player_reaction(1.0f);
    case hammer:
    case umbrella:
    case anvil_weapon:
        return player_weapon_reaction(2.0f);
    default:
        return standard_reaction(1.0f);
    }
}

boost::shared_ptr<item_pickup> avatar::exchange(const boost::shared_ptr<item_pickup>& offered)
{
    // Both directions in one call: the old item goes to the caller, who gets null if the hands
    // were empty. Offering null just takes the item away.
    boost::shared_ptr<item_pickup> given = std::move(m_carried);
    m_carried = offered;
    if (offered)
        m_item_received = true;
    return given;
}

void avatar::on_contact(const Ostrel::Solid::CollideInfo3& info)
{
    // Contacts without an object or without a collider behind it end here, so the code below can
    // use info.other freely.
    const collider* other = info.other ? collider_of(*info.other) : nullptr;
    if (other == nullptr)
        return;
    const tal::reaction r = other->reaction();
    const std::uint32_t bits = info.bits;
    // Both bits must be present; a contact with 0x8 alone makes no sound.
    if ((bits & enemy_hit_bits) == enemy_hit_bits && sounds())
        play_sound(sounds(), "enemy_generic_gethit.wave");

    if (bits & shield_bit) {
        // Needs health above zero, so a dead avatar does not start the umbrella's reaction.
        if (is(r, reaction_kind::anvil_flatten) && m_health > 0)
            graph().request_state(state_umbrella_hit);
    } else if (bits & death_zone_bit) {
        m_health = 0;
        m_death_cause = death_zone_cause(r, m_death_cause);
    } else if (bits & checkpoint_bit) {
        // Two uses of one category, told apart by the second name: a level transition ends the
        // run, anything else is a place to respawn.
        if (r.second_name == avatar_names::level_transition) {
            // The campaign keeps this record for its next level: the result is committed later.
            m_finished = m_leave_requested = true;
            record_run();
        } else {
            // Only the translation is kept; the checkpoint's orientation is dropped.
            m_respawn_point = r.first.t;
        }
    } else if (bits & damage_bit) {
        // The deadly kinds stand before the invulnerability test, so the protected frames do not
        // save the avatar from them.
        if (is(r, reaction_kind::death)) {
            m_health = 0;
        } else if (is(r, reaction_kind::anvil_flatten) && m_health > 0) {
            // In the umbrella's shielding states the anvil does nothing at all: the return also
            // skips the hurt and the knock below.
            if (umbrella_shield_states.has(state()))
                return;
            m_death_cause = cause_flatten;
            m_health = 0;
        } else if (is(r, reaction_kind::flatten) && m_health > 0) {
            m_death_cause = cause_flatten;
            m_health = 0;
        } else if (is(r, reaction_kind::burn) || is(r, avatar_names::vacuum)) {
            m_death_cause = cause_hit;
            m_health = 0;
        } else if (is(r, reaction_kind::hug)) {
            m_death_cause = cause_hugged;
            m_health = 0;
        }
        // From here on only ordinary blows are handled, and they are ignored while the count runs.
        // This also keeps a lasting contact from hurting on every frame of it.
        if (m_invulnerability >= 0)
            return;
        const bool standard = is(r, reaction_kind::standard), push = is(r, reaction_kind::push),
                   knockaway = is(r, reaction_kind::knockaway);
        if (!standard && !push && !knockaway)
            return;
        m_hurt = true;
        m_death_cause = cause_hit;
        take_damage(r.strength);
        using avatar_tuning::knock_strength;
        // Points from the other object to the body, so the knock drives the avatar off whatever
        // struck it.
        const Ostrel::Matrix<1, 3, float> away = unit_from(info.other->GetPosition(), body_position());
        if (push) {
            // A push follows its own direction when that is long enough to mean something,
            // otherwise it falls back to straight away from the object.
            const Ostrel::Matrix<1, 3, float> along =
                Ostrel::LengthSquared(r.direction) >= avatar_tuning::least_push_squared ? r.direction : away;
            m_knock_x = along.x * knock_strength;
            m_knock_z = along.z * knock_strength;
        } else if (knockaway) {
            // Here the direction's length is used as a strength and its heading is ignored: length
            // 2 with away (0.6, 0, 0.8) gives 1.2 and 1.6 times knock_strength.
            const float length = Ostrel::Length(r.direction);
            m_knock_x = away.x * length * knock_strength;
            m_knock_z = away.z * length * knock_strength;
        }
    } else if (bits & duct_bit) {
        // Only a shrunken avatar that is not already in a duct may enter.
        if (!is(r, reaction_kind::duct) || m_in_duct || scale() >= avatar_tuning::shrunk_scale)
            return;
        // The basis carries the size as well as the heading, so the duct's basis is scaled again
        // to keep the avatar small.
        graph().set_basis(scaled_basis(r.first.basis, scale()));
        m_creature->set_position(r.first.t);
        m_creature->clear_body_flag_step();
        m_in_duct = true;
        // A half turn, about 180 degrees, is set first and then combined with the duct's second
        // transform.
        m_duct_exit.YawRotation(3.14159f);
        m_duct_exit.MulAssign(r.second);
        graph().request_state(state_duct_in);
    }
}

void avatar::take_damage(float d)
{
    // Health is not held at zero, so a strong blow can leave it negative; test for zero or less,
    // not for zero.
    m_health -= m_ability == ability_half_damage ? d * avatar_tuning::half_damage_factor : d;
}

// Makes the body ready to play again: stopped, idle, with health and a spell of protection. It
// does not move the body to m_respawn_point.
void avatar::respawn()
{
    body().SetVelocity({0, 0, 0});
    // The duct flags are cleared too, since a death inside a duct would otherwise bar the avatar
    // from entering another.
    m_death_begun = m_in_duct = m_duct_travel = false;
    const float radius = scale() * avatar_tuning::body_radius;
    // The sphere is raised by its own radius, so its lowest point sits at the body's origin. The
    // radius follows the scale, so a shrunken avatar gets a smaller sphere.
    body().SetShape(Ostrel::Solid::Shape::CreateSphere({0, radius, 0}, radius));
    m_knock_x = m_knock_z = 0;
    m_hurt = false;
    graph().request_state(state_idle);
    m_health = avatar_tuning::respawn_health;
    graph().set_flicker(2, 2);
    m_invulnerability = avatar_tuning::invulnerable_frames;
}

void avatar::begin_invulnerability()
{
    // Gives the same flicker and protection as respawn(), but costs coins and leaves health and
    // state alone.
    graph().set_flicker(2, 2);
    m_invulnerability = avatar_tuning::invulnerable_frames;
    drop_coins();
}

void avatar::drop_coins()
{
    // Never more than the avatar has, so the count cannot go below zero, and never more than the
    // cap, however rich it is.
    const int lost = std::min(m_coins, avatar_tuning::most_coins_lost);
    m_coins -= lost;
    // Turns value into pickups: with a coin worth 5, losing 20 throws out 4. The angles span a
    // full circle, 0 to 6.28318 radians, so the coins scatter all round.
    launch_pickups("coin", "Coin.model", lost / avatar_tuning::coin_value, 0.0f, 6.28318f);
}

}  // namespace tal
