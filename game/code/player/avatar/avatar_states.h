#pragma once
// The avatar's 35 animation states, the clip each one plays and the rules by which the graph
// moves from one to another. Pure functions of the facts the avatar hands in, so that the table
// can be read and checked on its own.

#include <cstdint>
#include <initializer_list>

namespace tal {

enum avatar_state : int {
    state_idle = 0,
    state_walk = 1,
    state_jump = 2,
    state_fall = 3,
    state_land = 4,
    state_attack = 6,
    state_hammer_special = 7,
    state_anvil_weak = 8,
    state_anvil_strong = 9,
    state_anvil_charge = 10,
    state_anvil_release = 11,
    state_anvil_cancel = 12,
    state_umbrella_walk = 13,
    state_umbrella_special = 14,
    state_float_intro = 15,
    state_float = 16,
    state_umbrella_hit = 17,
    state_push_button = 18,
    state_hit_unused = 19,  // plays the hit's clip but is never asked for
    state_hit = 20,
    state_shrink = 22,
    state_duct_in = 23,
    state_duct_out = 24,
    state_death = 25,
    state_pit_death = 26,
    state_drop_item = 27,
    state_place_item = 28,
    state_take_item = 29,
    state_load_item = 30,
    state_pick_up = 31,
    state_throw = 32,
    state_dance = 34,
    avatar_state_count = 35,
};

// A set of states, named once for each rule that tests it.
class state_set {
public:
    constexpr state_set(std::initializer_list<int> states)
    {
        for (int state : states)
            m_bits |= std::uint64_t(1) << state;
    }
    constexpr bool has(int state) const { return state >= 0 && state < 64 && ((m_bits >> state) & 1) != 0; }

private:
    std::uint64_t m_bits = 0;
};

// The umbrella's states: walking and standing under it, floating down and taking a blow on it.
inline constexpr state_set umbrella_states{state_umbrella_walk, state_umbrella_special, state_float_intro, state_float,
                                           state_umbrella_hit};
// The states that keep the umbrella open; one of the others closes it.
inline constexpr state_set umbrella_open_states{state_umbrella_walk, state_umbrella_special, state_float,
                                                state_umbrella_hit};
// The umbrella held up as a shield: a falling anvil does nothing.
inline constexpr state_set umbrella_shield_states{state_umbrella_walk, state_umbrella_special, state_umbrella_hit};
// The states in which the stick moves the body.
inline constexpr state_set steered_states{state_walk,        state_jump,          state_fall,
                                          state_attack,      state_umbrella_walk, state_umbrella_special,
                                          state_float_intro, state_float};
// The states from which the drop button lets the weapon go.
inline constexpr state_set weapon_drop_states{state_idle, state_walk, state_jump, state_land, state_hit};

// What the transition chooser tests.
namespace transition_sets {

// Played to the end whatever is asked, unless it is a death.
inline constexpr state_set played_out{state_shrink, state_duct_in, state_duct_out, state_death, state_dance};
// Requests that break off any other state at once.
inline constexpr state_set interrupting{state_umbrella_hit, state_hit,   state_shrink,    state_duct_in,
                                        state_duct_out,     state_death, state_pit_death, state_dance};
// Requests from landing that raise the umbrella or begin a charge.
inline constexpr state_set arming_from_landing{state_anvil_charge, state_umbrella_walk, state_umbrella_special};
// The states of free movement, on the ground and in the air.
inline constexpr state_set moving{state_idle,        state_walk,          state_jump,
                                  state_fall,        state_umbrella_walk, state_umbrella_special,
                                  state_float_intro, state_float};
// What the hands do with a carried item.
inline constexpr state_set carried_item_actions{state_drop_item, state_load_item, state_throw};
// Requests from moving that raise the umbrella.
inline constexpr state_set umbrella_raising{state_umbrella_walk, state_umbrella_special, state_float_intro,
                                            state_float};
// Requests from moving that need the ground under the feet.
inline constexpr state_set grounded_only{state_land,        state_hammer_special, state_anvil_weak, state_anvil_strong,
                                         state_push_button, state_drop_item,      state_load_item,  state_pick_up};
// The airborne moving states: they end on landing, or in a fall.
inline constexpr state_set airborne{state_jump, state_float_intro, state_float};
// The actions that wait for their clips to end.
inline constexpr state_set clip_bound{state_attack,        state_hammer_special, state_anvil_weak,   state_anvil_strong,
                                      state_anvil_release, state_anvil_cancel,   state_umbrella_hit, state_push_button,
                                      state_hit,           state_drop_item,      state_place_item,   state_take_item,
                                      state_load_item,     state_pick_up,        state_throw};

}  // namespace transition_sets

enum death_cause : int {
    cause_hit = 0,
    cause_pit = 1,
    cause_lava = 2,
    cause_water = 3,
    cause_steam = 4,
    cause_flatten = 5,
    cause_electrocute = 6,
    cause_hugged = 7,
    cause_fall_out = 8,  // soft death, or out of the world
    cause_duct = 9,
};

// The chip the slot wears, fixed when the avatar is made.
enum avatar_ability : int {
    ability_none = 0,
    ability_fast_walk = 1,
    ability_high_jump = 2,
    ability_long_reach = 3,  // for coins and health
    ability_half_damage = 4,
    ability_wide_hits = 5,  // larger hit spheres
};

constexpr int dance_count = 11;
extern const char* const dance_clips[dance_count];

struct avatar_clip {
    const char* name = nullptr;  // null: the state plays nothing
    int play_count = 1;          // -1 for ever
};

// The clip entering the state queues; dance picks the dance of state 34.
avatar_clip avatar_state_clip(int state, bool carrying, int weapon_kind, int cause, int dance);

// What the chooser reads of the avatar.
struct transition_facts {
    bool grounded = false;
    bool clips_finished = false;
    float vertical_velocity = 0;
    bool carrying = false;
    bool armed = false;
    int charge = -1;
};

// The chooser's answer and what the avatar does with it: state is the state to enter, or -1 to
// wait (the request stays and is asked again next step).
struct transition_choice {
    int state = -1;
    bool arm = false;
    bool reset_charge = false;
    bool to_respawn_point = false;
    bool charge_anvil = false;
};

transition_choice choose_avatar_transition(int current, int requested, const transition_facts& facts);

}  // namespace tal
