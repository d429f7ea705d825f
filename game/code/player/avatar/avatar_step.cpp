// The avatar's per-frame step and the animation graph's two callbacks into it.

#include "Win/Hash/Random.h"
#include "entities/anvil/anvil.h"
#include "player/avatar/avatar.h"
#include "player/avatar/avatar_names.h"
#include "player/basis/basis.h"

namespace tal {

// Collects the facts, lets the pure chooser answer and then carries out its flags, which is where
// a choice touches the avatar. When a death ends, the body is moved to the respawn point here, and
// respawn() follows from serve_left_state once the state has been left.
int avatar::choose_transition(int current, int requested)
{
    transition_facts facts;
    facts.grounded = m_creature->grounded();
    facts.clips_finished = graph().clip_finished();
    facts.vertical_velocity = body().GetVelocity().y;
    facts.carrying = carrying();
    facts.armed = m_armed;
    facts.charge = m_charge;
    const transition_choice choice = choose_avatar_transition(current, requested, facts);
    if (choice.arm)
        m_armed = true;
    if (choice.reset_charge)
        m_charge = -1;
    if (choice.to_respawn_point)
        m_creature->set_position(m_respawn_point);
    if (choice.charge_anvil)
        charge_anvil();
    return choice.state;
}

void avatar::select_animation(int state)
{
    // The random number is drawn for a dance alone; the remainder keeps it within the clip table.
    const int dance = state == state_dance ? Ostrel::Random() % dance_count : 0;
    const avatar_clip clip = avatar_state_clip(state, carrying(), m_weapon_kind, m_death_cause, dance);
    if (state == state_hammer_special && m_weapon)
        m_weapon->play_special();
    if (clip.name)
        play_clip(clip.name, clip.play_count);
}

// A clip the model lacks plays as an empty clip.
void avatar::play_clip(const char* name, int play_count)
{
    graph().push_clip(clip_request(find_clip(m_resource, name), 1.0f, play_count));
}

// Runs one frame: upkeep, the creature's step, the work of the state left and the state entered,
// then the request for the next state and the movement. Button presses and the stick are used up
// by the end, so input has to be set again before the next call.
void avatar::update()
{
    using namespace avatar_tuning;
    // Set again by serve_state while a floating state lasts, and read at the end of this step to
    // pick the fall limit.
    m_floating = false;
    // The health test keeps the cause of a death already under way, such as lava, from being
    // overwritten when the body sinks below the height.
    if (m_health > 0 && body_position().y < fall_out_height) {
        m_death_cause = cause_fall_out;
        m_health = 0;
    }
    if (m_item_received) {
        m_item_received = false;
        if (carrying())
            m_carried->set_spaces({}, {});
    }
    if (m_blob_shadow)
        m_blob_shadow->set_anchor(graph().bone_transform("Avatar Spine1").t - vec3{0, shadow_below_spine, 0});
    if (m_anvil_prepare_request) {
        if (m_anvil)
            m_anvil->prepare_graph(process_space(), visible_space(), m_creature->collision_space(),
                                   m_creature->trigger_space());
        m_anvil_prepare_request = false;
    }
    // Read once, before the creature steps; the state handling, the decision and the focus below
    // share this value, while choose_transition asks the creature afresh.
    const bool grounded = m_creature->grounded();
    if (grounded != m_trigger_in_space) {
        m_trigger_in_space = grounded;
        // In the trigger space only while standing on something.
        if (grounded)
            m_trigger_body->SetSpace(m_creature->trigger_space());
        else
            m_trigger_body->SetSpace(nullptr);
    }
    // Touching ground gives back the float that serve_left_state takes away when a float ends, so
    // float_intro can be requested from decide once per time in the air.
    if (grounded)
        m_may_float = true;
    // Acts on the one step that takes the count from 0 to -1. It runs on below that, so the
    // flicker is not reset again; a count of 180 ends on the 181st step.
    if (--m_invulnerability == -1) {
        graph().reset_collision_contacts();
        graph().set_flicker(1, 0);
    }

    // The number of the state just left, or a negative value when the state did not change.
    const int left = m_creature->step();
    if (m_anvil)
        m_anvil->check_finished();
    m_armed = m_armed && m_strong_held;

    // A scripted walk replaces the player's input. Targets are taken from the back, so the list
    // holds them in reverse order; on arrival the avatar takes the target's facing and stands
    // still for this step.
    if (!m_walk_targets.empty()) {
        m_input_x = m_input_z = 0;
        m_jump = m_weak = m_strong = m_strong_held = m_interact = false;
        m_shrink_request = false;
        const Ostrel::Xfm<3, float>& target = m_walk_targets.back();
        if (walk_toward(target.t)) {
            graph().set_basis(scaled_basis(target.basis, scale()));
            m_walk_targets.pop_back();
        }
    }
    // The frame count is the run's time in the level record, so it stops once the level is
    // finished, and a button press then asks to leave.
    if (m_finished) {
        if (m_jump || m_weak || m_strong || m_interact || m_drop)
            m_leave_requested = true;
    } else {
        ++m_frames;
    }

    // The old state is cleared up before the new one starts. decide has to read the stick before
    // move_body, which zeroes it in states that do not steer: from idle, a pushed stick would
    // otherwise never lead to a walk.
    serve_left_state(left);
    serve_state(state(), left, grounded);
    decide(grounded);
    move_body();

    // Placed after decide, which may let go of either. A carried item takes the hand ahead of the
    // weapon.
    if (carrying())
        m_carried->hold_at(graph().bone_transform(avatar_names::hand_node));
    else if (m_weapon_kind != no_weapon && m_weapon)
        m_weapon->attach(graph().bone_transform(avatar_names::hand_node));

    track_focus(grounded);

    m_input_x = m_input_z = 0;
    m_jump = m_weak = m_strong = m_interact = false;
    m_shrink_request = false;
    m_trigger_body->SetPosition(body_position());

    // Floating takes precedence over size. At a vertical velocity of -20, a floating avatar is
    // held to -3, a shrunk one to -15, and a full-sized one keeps its speed because its limit is
    // -25.
    const float limit = m_floating ? float_fall_limit : scale() < shrunk_scale ? shrunk_fall_limit : fall_limit;
    const vec3 velocity = body().GetVelocity();
    if (velocity.y < limit)
        body().SetVelocity({velocity.x, limit, velocity.z});
}

void avatar::serve_left_state(int left)
{
    const int now = state();
    // Moving between states that keep the umbrella open, such as from umbrella walk to umbrella
    // special, leaves it open and armed. Leaving them disarms as well as closes.
    const auto close_umbrella = [&] {
        if (!umbrella_open_states.has(now)) {
            m_armed = false;
            if (m_weapon)
                m_weapon->close();
        }
    };
    switch (left) {
    case state_anvil_charge:
        if (m_charge_sound != 0 && sounds())
            stop_sound(sounds(), m_charge_sound);
        // Zero stands for no sound playing, so the same handle is not stopped twice.
        m_charge_sound = 0;
        break;
    case state_float_intro:
    case state_float:
        m_may_float = false;
        close_umbrella();
        break;
    case state_umbrella_walk:
    case state_umbrella_special:
    case state_umbrella_hit:
        close_umbrella();
        break;
    case state_shrink: {
        using avatar_tuning::fast_walk_factor, avatar_tuning::high_jump_factor;
        m_shrink_request = false;
        m_in_duct = false;
        // Both speeds are worked out again from the new scale and the chip: 0.09 becomes 0.135
        // with fast walk, and a small avatar with high jump gets 8 * 1.2 = 9.6.
        m_walk_speed = avatar_tuning::walk_speed * (m_ability == ability_fast_walk ? fast_walk_factor : 1.0f);
        m_jump_speed = (scale() < 1.0f ? avatar_tuning::small_jump_speed : avatar_tuning::jump_speed) *
                       (m_ability == ability_high_jump ? high_jump_factor : 1.0f);
        break;
    }
    case state_duct_in:
        graph().set_basis(scaled_basis(m_duct_exit.basis, scale()));
        m_creature->set_position(m_duct_exit.t);
        break;
    case state_duct_out:
        m_in_duct = m_duct_travel = false;
        break;
    case state_death:
        respawn();
        break;
    case state_pit_death:
        // A pit death that passes into state_death is not over; respawning is left to the end of
        // that state, so it happens once.
        if (now != state_death)
            respawn();
        break;
    default:
        break;
    }
}

// Runs on each step for the current state. A left value of 0 or more marks the step of entry,
// which keeps one-time actions such as dropping an anvil from repeating.
void avatar::serve_state(int s, int left, bool grounded)
{
    const bool entered = left >= 0;
    const auto open_umbrella = [&] {
        // Coming from another umbrella state, the umbrella has already been opened.
        if (entered && !umbrella_states.has(left) && m_weapon)
            m_weapon->open();
    };
    switch (s) {
    case state_jump:
        // A jump entered off the ground gets no push, only its clip. The sideways velocity is
        // cleared because walking goes through the creature's move.
        if (entered && grounded)
            body().SetVelocity({0, m_jump_speed, 0});
        break;
    case state_anvil_weak:
        if (entered)
            drop_anvil(avatar_tuning::weak_anvil_drop);
        break;
    case state_anvil_strong:
        if (entered)
            drop_anvil(avatar_tuning::strong_anvil_drop);
        break;
    case state_anvil_charge:
        ++m_charge;
        if (entered) {
            if (sounds())
                m_charge_sound = play_sound(sounds(), "Weapon_Anvil_Charge_LP.wave");
            drop_anvil(avatar_tuning::charge_start_drop);
        } else if (!charge_anvil()) {
            graph().request_state(state_anvil_cancel);
        }
        break;
    case state_float_intro:
    case state_float:
        m_floating = true;
        open_umbrella();
        break;
    case state_umbrella_walk:
    case state_umbrella_special:
        open_umbrella();
        break;
    case state_shrink:
        m_blob_shadow->set_scale(scale());
        graph().request_state(state_idle);
        break;
    case state_duct_in:
        if (entered) {
            // The focus starts from the body and travels to the exit during duct_out;
            // m_duct_travel keeps track_focus from pulling it back meanwhile.
            m_focus_point = body_position();
            m_duct_travel = true;
        }
        // Set again on each step, so the slow rise holds against other changes to the velocity.
        body().SetVelocity({0, avatar_tuning::duct_rise_speed, 0});
        break;
    case state_duct_out:
        if (m_duct_travel && move_focus_toward(m_duct_exit.t))
            m_duct_travel = false;
        break;
    default:
        break;
    }
}

// Called on each step while health is gone. The first call drops what the avatar has and requests
// a death state; later calls request idle, which the chooser holds back until the clip ends, and
// leaving the state then respawns the avatar.
void avatar::run_death()
{
    const int s = state();
    using namespace avatar_tuning;
    const auto squash_or_lift = [&] {
        if (m_death_cause == cause_lava)
            body().SetVelocity({0, lava_lift, 0});
        // The sphere's centre is raised by its own radius, 0.2, so its lowest point stays at the
        // body's origin.
        if (m_death_cause == cause_flatten)
            body().SetShape(Ostrel::Solid::Shape::CreateSphere({0, flattened_radius, 0}, flattened_radius));
    };
    if (s == state_pit_death && m_death_cause != cause_fall_out) {
        squash_or_lift();
        graph().request_state(state_death);
    } else if (m_death_begun) {
        if (m_death_cause == cause_water)
            body().SetVelocity({0, water_sink, 0});
        graph().request_state(state_idle);
    } else {
        m_death_begun = true;
        // Dying while still invulnerable from a hit costs no coins.
        if (m_invulnerability <= 0)
            drop_coins();
        drop_weapon();
        throw_item(drop_velocity);
        // The focus stays at this point while the body sinks, rises or falls.
        m_death_position = body_position();
        squash_or_lift();
        graph().request_state(m_death_cause == cause_fall_out ? state_pit_death : state_death);
    }
}

// The first matching branch wins and at most makes a request; choose_transition settles when it is
// granted. Finishing comes before death, so a finished avatar dances even without health. Some
// branches request nothing, and the press is then simply spent.
void avatar::decide(bool grounded)
{
    using namespace avatar_tuning;
    const int s = state();
    const float vy = body().GetVelocity().y;
    const bool moving = m_input_x != 0 || m_input_z != 0;
    if (m_finished) {
        graph().request_state(state_dance);
    } else if (m_health <= 0) {
        run_death();
    } else if (m_shrink_request) {
        drop_weapon();
        throw_item(drop_velocity);
        graph().request_state(state_shrink);
        m_shrink_request = false;
    } else if (m_hurt) {
        m_hurt = false;
        // A knock of 5 adds 7.2 along x or 6 along z. The lift of 8.4 is left out when the body
        // already rises faster than 0.1, so it does not pile onto a jump.
        body().AddVelocity(
            {m_knock_x * knock_factor_x, vy > rising_speed ? 0.0f : hurt_lift, m_knock_z * knock_factor_z});
        m_knock_x = m_knock_z = 0;
        graph().request_state(state_hit);
        begin_invulnerability();
    } else if (m_drop && weapon_drop_states.has(s)) {
        drop_weapon();
    } else if (m_interact) {
        graph().request_state(interact_state());
    } else if (m_weak) {
        if (m_weapon_kind == anvil_weapon) {
            if (grounded)
                graph().request_state(state_anvil_weak);
        } else {
            graph().request_state(carrying() ? state_throw : state_attack);
        }
    } else if (m_strong && !carrying()) {
        if (grounded) {
            // m_weapon_kind is the index, so the kinds must stay within 0 to 3 and in this order.
            const int by_weapon[] = {state_attack, state_hammer_special, state_umbrella_special, state_anvil_strong};
            graph().request_state(by_weapon[m_weapon_kind]);
        } else if (m_weapon_kind == umbrella && m_may_float) {
            graph().request_state(state_float_intro);
        }
    } else if (m_strong_held && m_armed) {
        // Below full charge nothing is requested, which leaves alone a cancel that serve_state has
        // just asked for.
        if (m_weapon_kind == anvil_weapon && m_charge >= full_charge)
            graph().request_state(state_anvil_release);
        else if (m_weapon_kind == umbrella) {
            if (m_jump && can_jump())
                graph().request_state(state_jump);
            else if (moving && grounded)
                graph().request_state(state_umbrella_walk);
            else if (!grounded)
                graph().request_state(state_float);
            else
                graph().request_state(state_umbrella_special);
        }
    } else if (vy < falling_speed && !grounded) {
        graph().request_state(m_armed && m_weapon_kind == umbrella ? state_float : state_fall);
    } else if (m_jump && can_jump()) {
        graph().request_state(state_jump);
    } else if (m_creature->take_jumped()) {
        graph().request_state(state_jump);
    } else if (moving) {
        graph().request_state(state_walk);
    } else {
        // From a fall the request is land; on later steps it is idle, which the chooser grants
        // once the landing clip has ended.
        graph().request_state(s == state_fall ? state_land : state_idle);
    }
}

// The motion is measured on each call, even when the focus does not use it, so the lead does not
// leap after a pause. During duct travel no branch applies, because serve_state moves the focus
// then.
void avatar::track_focus(bool grounded)
{
    const vec3 p = body_position();
    m_motion_delta = p - m_previous_position;
    m_motion_delta.y = grounded ? m_motion_delta.y * avatar_tuning::grounded_vertical_share : 0.0f;
    m_previous_position = p;
    if (m_anchor_active) {
        if (!m_death_begun)
            update_focus(p * (1 - m_anchor_weight) + m_anchor_position * m_anchor_weight, {0, 0, 0});
    } else if (m_finished) {
        update_focus(p + avatar_tuning::dance_focus_offset, {0, 0, 0});
    } else if (!m_death_begun && !m_duct_travel) {
        // Walking at 0.09 a frame puts the lead 0.09 * 50 = 4.5 units ahead.
        update_focus(p, m_motion_delta * avatar_tuning::look_ahead_frames);
    } else if (m_death_begun) {
        update_focus(m_death_position, {0, 0, 0});
    }
}

}  // namespace tal
