/*
 * Turns a current and a requested state into the state to enter, and a state into the clip it
 * plays. Nothing is kept between calls, so an answer depends on the arguments alone, and whatever
 * must change in the avatar comes back as flags for the caller to carry out. The chooser tests its
 * rules in order and the first match answers, so moving a test changes behaviour even when its
 * condition stays the same. Free movement has its own helper, which works the same way.
 */
#include "player/avatar/avatar_states.h"

namespace tal {

namespace {

transition_choice accept(int state)
{
    transition_choice choice;
    choice.state = state;
    return choice;
}

transition_choice wait()
{
    return {};
}

transition_choice accept_armed(int state)
{
    transition_choice choice = accept(state);
    choice.arm = true;
    return choice;
}

// Carried-item actions and umbrella raising are tested before the airborne rule, so a throw or an
// opened umbrella can break into a jump that would otherwise hold until landing.
transition_choice from_moving(int current, int requested, const transition_facts& facts)
{
    using namespace transition_sets;
    if (facts.carrying && carried_item_actions.has(requested))
        return accept(requested);
    if (requested == state_anvil_charge && facts.grounded)
        return accept_armed(requested);
    if (umbrella_raising.has(requested))
        return accept_armed(requested);
    if (grounded_only.has(requested) && facts.grounded)
        return accept(requested);
    if (requested == state_attack)
        return accept(requested);
    if (airborne.has(current)) {
        // Ground contact alone does not end a jump: if contact is still reported just after
        // take-off, with a velocity of 12, the state holds until the body is no longer rising.
        if ((facts.grounded && facts.vertical_velocity <= 0.0f) || requested == state_fall)
            return accept(requested);
        return wait();
    }
    return accept(requested);
}

}  // namespace

const char* const dance_clips[dance_count] = {
    "Bollywood",     "BreakDance", "Chicken_Dance",     "CountryDance", "Dance_Idle",  "PopDance",
    "Popping_Dance", "RiverDance", "Riverdance_Finish", "RunningMan",   "Robot_Dance",
};

// For state_dance, dance indexes its table unchecked and must lie in 0 to dance_count - 1;
// weapon_kind and cause are checked before use. A state without a case gives a null name.
avatar_clip avatar_state_clip(int state, bool carrying, int weapon_kind, int cause, int dance)
{
    const auto once = [](const char* name) { return avatar_clip{name, 1}; };
    const auto loop = [](const char* name) { return avatar_clip{name, -1}; };
    switch (state) {
    case state_idle:
        return loop(carrying ? "Carry_Idle" : "Idle");
    case state_walk:
        return loop(carrying ? "Carry_Walk" : "Walk");
    case state_jump:
        return once(carrying ? "Carry_Jump" : "Jump_Intro");
    case state_fall:
        return once(carrying ? "Carry_Fall" : "Fall");
    case state_land:
        return once(carrying ? "Carry_Land" : "Land");
    case state_attack: {
        const char* const swings[] = {"Attack_01", "Hammer_Swing", "Umbrella_Swing"};
        return weapon_kind >= 0 && weapon_kind < 3 ? once(swings[weapon_kind]) : avatar_clip{};
    }
    case state_hammer_special:
        return once("Hammer_Special");
    case state_anvil_weak:
    case state_anvil_strong:
        return once("Anvil_Weak_Attack");
    case state_anvil_charge:
        return loop("Anvil_Charge");
    case state_anvil_release:
        return once("Anvil_Release");
    case state_anvil_cancel:
        return once("Anvil_Cancel");
    case state_umbrella_walk:
        return loop("Umbrella_Walk");
    case state_umbrella_special:
        return loop("Umbrella_Special");
    case state_float_intro:
        return once("Umbrella_Float_Intro");
    case state_float:
        return loop("Umbrella_Float");
    case state_umbrella_hit:
        return once("Umbrella_GetHit");
    case state_push_button:
        return once("Push_Button");
    case state_hit_unused:
    case state_hit:
        return once("GetHit");
    case state_shrink:
        return once("Shrink");
    case state_duct_in:
        return once("Duct_In");
    case state_duct_out:
        return once("Duct_Out");
    case state_death: {
        // Indexed by death_cause, so a new cause needs its clip at the matching place and a higher
        // bound in the check below.
        const char* const deaths[] = {"Death_Hit",     "Death_Pit",         "Death_Lava", "Death_Water", "Death",
                                      "Death_Flatten", "Death_Electrocute", "Hugged",     "Death",       "Duct_In"};
        return once(cause >= 0 && cause < 10 ? deaths[cause] : "Death");
    }
    case state_pit_death:
        return once("Death_Pit");
    case state_drop_item:
        return once("Drop");
    case state_place_item:
        return once("Place");
    case state_take_item:
        return once("Take");
    case state_load_item:
        return once("Load");
    case state_pick_up:
        return once("Pickup");
    case state_throw:
        return once("Throw");
    case state_dance:
        return loop(dance_clips[dance]);
    default:
        return {};
    }
}

transition_choice choose_avatar_transition(int current, int requested, const transition_facts& facts)
{
    using namespace transition_sets;
    const bool dying = requested == state_death || requested == state_pit_death;
    if (played_out.has(current)) {
        if (dying)
            return accept(requested);
        if (!facts.clips_finished)
            return wait();
        // The way in leads to the way out whatever was requested.
        if (current == state_duct_in)
            return accept(state_duct_out);
        transition_choice choice = accept(requested);
        // The body goes back once the death clip has finished; a repeated death request took the
        // branch above and leaves it where it lies.
        choice.to_respawn_point = current == state_death;
        return choice;
    }
    if (current == state_pit_death) {
        // No return to the respawn point yet: the death state asks for that when its own clip
        // ends.
        if (requested == state_death)
            return accept(requested);
        if (!facts.clips_finished)
            return wait();
        transition_choice choice = accept(requested);
        choice.to_respawn_point = true;
        return choice;
    }
    if (interrupting.has(requested)) {
        transition_choice choice = accept(requested);
        // The caller sets the count to -1 and serve_state adds one on entry, so the next charge
        // starts from 0.
        choice.reset_charge = current == state_anvil_charge;
        return choice;
    }
    if (current == state_land) {
        // Only idle waits for the landing clip; other requests cut it short.
        if (requested == state_idle)
            return facts.clips_finished ? accept(requested) : wait();
        if (arming_from_landing.has(requested))
            return accept_armed(requested);
        return accept(requested);
    }
    if (moving.has(current))
        return from_moving(current, requested, facts);
    if (current == state_anvil_charge) {
        if (requested == state_anvil_cancel)
            return accept(requested);
        // While armed, a charge of 100 still holds the state and 101 releases it. Letting go of
        // the button disarms the avatar, so a charge of 60 is then released as it stands.
        if (facts.armed && facts.charge <= 100) {
            transition_choice choice = accept(state_anvil_charge);
            choice.charge_anvil = true;
            return choice;
        }
        return accept(state_anvil_release);
    }
    if (clip_bound.has(current))
        return facts.clips_finished ? accept(requested) : wait();
    // Reached by states that belong to no rule above, such as state_hit_unused.
    return accept(requested);
}

}  // namespace tal
