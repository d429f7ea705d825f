#pragma once
// The avatar's 35 animation states, the clip each one plays and the rules by which the graph
// moves from one to another. Pure functions of the facts the avatar hands in, so that the table
// can be read and checked on its own.

#include <initializer_list>

namespace tal {

// Whether the value (a state) is one of the values.
inline bool one_of(int value, std::initializer_list<int> values)
{
    for (int v : values)
        if (v == value)
            return true;
    return false;
}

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
