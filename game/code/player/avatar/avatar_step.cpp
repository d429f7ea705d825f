// The avatar's per-frame step and the animation graph's two callbacks into it.

#include "Win/Hash/Random.h"
#include "player/avatar/anvil.h"
#include "player/avatar/avatar.h"
#include "player/avatar/avatar_names.h"
#include "player/basis/basis.h"

namespace tal {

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

void avatar::update()
{
    m_floating = false;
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
        m_blob_shadow->set_anchor(graph().bone_transform("Avatar Spine1").t + vec3{0, -0.25f, 0});
    if (m_anvil_prepare_request) {
        if (m_anvil)
            m_anvil->prepare_graph(process_space(), visible_space(), m_creature->collision_space(),
                                   m_creature->trigger_space());
        m_anvil_prepare_request = false;
    }
    const bool grounded = m_creature->grounded();
    if (grounded != m_trigger_in_space) {
        m_trigger_in_space = grounded;
        // In the trigger space only while standing on something.
        if (grounded)
            m_trigger_body->SetSpace(m_creature->trigger_space());
        else
            m_trigger_body->SetSpace(nullptr);
    }
    if (grounded)
        m_may_float = true;
    if (--m_invulnerability == -1) {
        graph().reset_collision_contacts();
        graph().set_flicker(1, 0);
    }

    const int left = m_creature->step();
    if (m_anvil)
        m_anvil->check_finished();
    m_armed = m_armed && m_strong_held;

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
    if (m_finished) {
        if (m_jump || m_weak || m_strong || m_interact || m_drop)
            m_leave_requested = true;
    } else {
        ++m_frames;
    }

    serve_left_state(left);
    serve_state(state(), left, grounded);
    decide(grounded);
    move_body();

    if (carrying())
        m_carried->hold_at(graph().bone_transform(avatar_names::hand_node));
    else if (m_weapon_kind != no_weapon && m_weapon)
        m_weapon->attach(graph().bone_transform(avatar_names::hand_node));

    track_focus(grounded);

    m_input_x = m_input_z = 0;
    m_jump = m_weak = m_strong = m_interact = false;
    m_shrink_request = false;
    m_trigger_body->SetPosition(body_position());

    const float limit = m_floating ? -3.0f : scale() < shrunk_scale ? -15.0f : -25.0f;
    const vec3 velocity = body().GetVelocity();
    if (velocity.y < limit)
        body().SetVelocity({velocity.x, limit, velocity.z});
}

void avatar::serve_left_state(int left)
{
    const int now = state();
    const auto close_umbrella = [&] {
        if (!one_of(now, {13, 14, 16, 17})) {
            m_armed = false;
            if (m_weapon)
                m_weapon->close();
        }
    };
    switch (left) {
    case state_anvil_charge:
        if (m_charge_sound != 0 && sounds())
            stop_sound(sounds(), m_charge_sound);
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
    case state_shrink:
        m_shrink_request = false;
        m_in_duct = false;
        m_walk_speed = 0.09f * (m_ability == 1 ? 1.5f : 1.0f);
        m_jump_speed = (scale() < 1.0f ? 8.0f : 12.0f) * (m_ability == 2 ? 1.2f : 1.0f);
        break;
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
        if (now != state_death)
            respawn();
        break;
    default:
        break;
    }
}

void avatar::serve_state(int s, int left, bool grounded)
{
    const bool entered = left >= 0;
    const auto open_umbrella = [&] {
        if (entered && !one_of(left, {13, 14, 15, 16, 17}) && m_weapon)
            m_weapon->open();
    };
    switch (s) {
    case state_jump:
        if (entered && grounded)
            body().SetVelocity({0, m_jump_speed, 0});
        break;
    case state_anvil_weak:
        if (entered)
            drop_anvil(2.0f, 1.0f);
        break;
    case state_anvil_strong:
        if (entered)
            drop_anvil(4.0f, 2.0f);
        break;
    case state_anvil_charge:
        ++m_charge;
        if (entered) {
            if (sounds())
                m_charge_sound = play_sound(sounds(), "Weapon_Anvil_Charge_LP.wave");
            drop_anvil(1.25f, 0.5f);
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
            m_focus_point = body_position();
            m_duct_travel = true;
        }
        body().SetVelocity({0, 0.2f, 0});
        break;
    case state_duct_out:
        if (m_duct_travel && move_focus_toward(m_duct_exit.t))
            m_duct_travel = false;
        break;
    default:
        break;
    }
}

void avatar::run_death()
{
    const int s = state();
    const auto squash_or_lift = [&] {
        if (m_death_cause == cause_lava)
            body().SetVelocity({0, 9, 0});
        if (m_death_cause == cause_flatten)
            body().SetShape(Ostrel::Solid::Shape::CreateSphere({0, 0.2f, 0}, 0.2f));
    };
    if (s == state_pit_death && m_death_cause != cause_fall_out) {
        squash_or_lift();
        graph().request_state(state_death);
    } else if (m_death_begun) {
        if (m_death_cause == cause_water)
            body().SetVelocity({0, -2, 0});
        graph().request_state(state_idle);
    } else {
        m_death_begun = true;
        if (m_invulnerability <= 0)
            drop_coins();
        drop_weapon();
        throw_item(0, 2, 2.5f);
        m_death_position = body_position();
        squash_or_lift();
        graph().request_state(m_death_cause == cause_fall_out ? state_pit_death : state_death);
    }
}

void avatar::decide(bool grounded)
{
    const int s = state();
    const float vy = body().GetVelocity().y;
    const bool moving = m_input_x != 0 || m_input_z != 0;
    if (m_finished) {
        graph().request_state(state_dance);
    } else if (m_health <= 0) {
        run_death();
    } else if (m_shrink_request) {
        drop_weapon();
        throw_item(0, 2, 2.5f);
        graph().request_state(state_shrink);
        m_shrink_request = false;
    } else if (m_hurt) {
        m_hurt = false;
        const float up = vy > 0.1f ? 0.0f : 7.0f;
        body().AddVelocity({m_knock_x * 1.44f, up * 1.2f, m_knock_z * 1.2f});
        m_knock_x = m_knock_z = 0;
        graph().request_state(state_hit);
        begin_invulnerability();
    } else if (m_drop && one_of(s, {0, 1, 2, 4, 20})) {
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
            const int by_weapon[] = {state_attack, state_hammer_special, state_umbrella_special, state_anvil_strong};
            graph().request_state(by_weapon[m_weapon_kind]);
        } else if (m_weapon_kind == umbrella && m_may_float) {
            graph().request_state(state_float_intro);
        }
    } else if (m_strong_held && m_armed) {
        if (m_weapon_kind == anvil_weapon && m_charge >= 100)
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
    } else if (vy < -1.0f && !grounded) {
        graph().request_state(m_armed && m_weapon_kind == umbrella ? state_float : state_fall);
    } else if (m_jump && can_jump()) {
        graph().request_state(state_jump);
    } else if (m_creature->take_jumped()) {
        graph().request_state(state_jump);
    } else if (moving) {
        graph().request_state(state_walk);
    } else {
        graph().request_state(s == state_fall ? state_land : state_idle);
    }
}

void avatar::move_body()
{
    const int s = state();
    if (one_of(s, {1, 2, 3, 6, 13, 14, 15, 16}) && (m_input_x != 0 || m_input_z != 0) && !m_finished) {
        const float speed = s == state_umbrella_walk || s == state_umbrella_special ? 0.05f
                            : carrying()                                            ? 0.0675f
                                                                                    : m_walk_speed;
        m_creature->move(m_input_x * speed, m_input_z * speed);
    } else {
        m_input_x = m_input_z = 0;
    }
}

void avatar::track_focus(bool grounded)
{
    const vec3 p = body_position();
    m_motion_delta = p - m_previous_position;
    m_motion_delta.y = grounded ? m_motion_delta.y * 0.5f : 0.0f;
    m_previous_position = p;
    if (m_anchor_active) {
        if (!m_death_begun)
            update_focus(p * (1 - m_anchor_weight) + m_anchor_position * m_anchor_weight, {0, 0, 0});
    } else if (m_finished) {
        update_focus(p + vec3{-1.0f, 0, 0.3f}, {0, 0, 0});
    } else if (!m_death_begun && !m_duct_travel) {
        update_focus(p, m_motion_delta * 50.0f);
    } else if (m_death_begun) {
        update_focus(m_death_position, {0, 0, 0});
    }
}

}  // namespace tal
