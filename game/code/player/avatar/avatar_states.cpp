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

transition_choice from_grounded_move(int current, int requested, const transition_facts& facts)
{
    if (facts.carrying && one_of(requested, {27, 30, 32}))
        return accept(requested);
    if (requested == state_anvil_charge && facts.grounded)
        return accept_armed(requested);
    if (one_of(requested, {13, 14, 15, 16}))
        return accept_armed(requested);
    if (one_of(requested, {4, 7, 8, 9, 18, 27, 30, 31}) && facts.grounded)
        return accept(requested);
    if (requested == state_attack)
        return accept(requested);
    if (one_of(current, {2, 15, 16})) {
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

avatar_clip avatar_state_clip(int state, bool carrying, int weapon_kind, int cause, int dance)
{
    const auto once = [](const char* name) { return avatar_clip{name, 1}; };
    const auto loop = [](const char* name) { return avatar_clip{name, -1}; };
    switch (state) {
    case 0:
        return loop(carrying ? "Carry_Idle" : "Idle");
    case 1:
        return loop(carrying ? "Carry_Walk" : "Walk");
    case 2:
        return once(carrying ? "Carry_Jump" : "Jump_Intro");
    case 3:
        return once(carrying ? "Carry_Fall" : "Fall");
    case 4:
        return once(carrying ? "Carry_Land" : "Land");
    case 6: {
        const char* const swings[] = {"Attack_01", "Hammer_Swing", "Umbrella_Swing"};
        return weapon_kind >= 0 && weapon_kind < 3 ? once(swings[weapon_kind]) : avatar_clip{};
    }
    case 7:
        return once("Hammer_Special");
    case 8:
    case 9:
        return once("Anvil_Weak_Attack");
    case 10:
        return loop("Anvil_Charge");
    case 11:
        return once("Anvil_Release");
    case 12:
        return once("Anvil_Cancel");
    case 13:
        return loop("Umbrella_Walk");
    case 14:
        return loop("Umbrella_Special");
    case 15:
        return once("Umbrella_Float_Intro");
    case 16:
        return loop("Umbrella_Float");
    case 17:
        return once("Umbrella_GetHit");
    case 18:
        return once("Push_Button");
    case 19:
    case 20:
        return once("GetHit");
    case 22:
        return once("Shrink");
    case 23:
        return once("Duct_In");
    case 24:
        return once("Duct_Out");
    case 25: {
        const char* const deaths[] = {"Death_Hit",     "Death_Pit",         "Death_Lava", "Death_Water", "Death",
                                      "Death_Flatten", "Death_Electrocute", "Hugged",     "Death",       "Duct_In"};
        return once(cause >= 0 && cause < 10 ? deaths[cause] : "Death");
    }
    case 26:
        return once("Death_Pit");
    case 27:
        return once("Drop");
    case 28:
        return once("Place");
    case 29:
        return once("Take");
    case 30:
        return once("Load");
    case 31:
        return once("Pickup");
    case 32:
        return once("Throw");
    case 34:
        return loop(dance_clips[dance]);
    default:
        return {};
    }
}

transition_choice choose_avatar_transition(int current, int requested, const transition_facts& facts)
{
    const bool dying = requested == state_death || requested == state_pit_death;
    if (one_of(current, {22, 23, 24, 25, 34})) {
        if (dying)
            return accept(requested);
        if (!facts.clips_finished)
            return wait();
        if (current == state_duct_in)
            return accept(state_duct_out);
        transition_choice choice = accept(requested);
        choice.to_respawn_point = current == state_death;
        return choice;
    }
    if (current == state_pit_death) {
        if (requested == state_death)
            return accept(requested);
        if (!facts.clips_finished)
            return wait();
        transition_choice choice = accept(requested);
        choice.to_respawn_point = true;
        return choice;
    }
    if (one_of(requested, {17, 20, 22, 23, 24, 25, 26, 34})) {
        transition_choice choice = accept(requested);
        choice.reset_charge = current == state_anvil_charge;
        return choice;
    }
    if (current == state_land) {
        if (requested == state_idle)
            return facts.clips_finished ? accept(requested) : wait();
        if (one_of(requested, {10, 13, 14}))
            return accept_armed(requested);
        return accept(requested);
    }
    if (one_of(current, {0, 1, 2, 3, 13, 14, 15, 16}))
        return from_grounded_move(current, requested, facts);
    if (current == state_anvil_charge) {
        if (requested == state_anvil_cancel)
            return accept(requested);
        if (facts.armed && facts.charge <= 100) {
            transition_choice choice = accept(state_anvil_charge);
            choice.charge_anvil = true;
            return choice;
        }
        return accept(state_anvil_release);
    }
    if (one_of(current, {6, 7, 8, 9, 11, 12, 17, 18, 20, 27, 28, 29, 30, 31, 32}))
        return facts.clips_finished ? accept(requested) : wait();
    return accept(requested);
}

}  // namespace tal
