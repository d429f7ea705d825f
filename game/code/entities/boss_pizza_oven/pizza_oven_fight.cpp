// The pizza oven's step: its graph, the barrage sound, the spent pizzas, then its fight state.

#include <array>

#include "Win/Hash/Random.h"
#include "entities/boss_pizza_oven/boss_pizza_oven.h"
#include "entities/sound_source/sound_source.h"
#include "world/level_particles/one_shot_effect.h"

namespace tal {

namespace {

const event zoom_in_enter("CAMERA_EnterZoomIn");
const event zoom_out_enter("CAMERA_EnterZoomOut");
// The number after the ! is a delay in seconds, as in the tile sequences below, so control comes
// back 2 s after this is fired.
const event free_control("Free_Control!2");

constexpr const char* barrage_sound = "boss_pizza_oven_pizza_barrage.wave";
constexpr const char* hit_effect = "Full_Pizza_Hit";
constexpr const char* fan_sound = "Enemy_Fan_Move_LP";

// Compared with the counter's value before it is raised, so it falls on the 11th waiting step;
// intro_zoom_step is compared after the raise and falls on the 10th.
constexpr int zoom_in_step = 10;
constexpr int intro_zoom_step = 10;
constexpr int intro_length = 150;
// This and fan_release_step are also compared with the old value, which makes them the 51st and
// the 150th vulnerable step.
constexpr int vulnerable_tiles_step = 50;
constexpr int fan_release_step = 149;
constexpr int meter_hide_step = 10;
constexpr int tile_sequence_step = 50;
constexpr int recovery_length = 650;
constexpr float pin_weight = 0.3f;

constexpr int fire_request_step = 130;
constexpr int fire_least_steps = 135;
constexpr int pairs_period = 40;
// Must not go above 680: at 680 the pairs pattern would reach k = 16, one past the last direction.
constexpr int pairs_length = 650;

// The tiles by row, columns A to D within a row.
std::array<event, 16> tile_events(char sign)
{
    // Index is row * 4 + column, counted from 0: entry 6 is row 1, column 2, which spells TileC2
    // after the sign. The loops over tiles further down rely on this order.
    std::array<event, 16> events;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const char text[] = {sign, 'T', 'i', 'l', 'e', char('A' + column), char('1' + row), '\0'};
            events[row * 4 + column] = event(text);
        }
    return events;
}

const std::array<event, 16> tile_sets = tile_events('+');
const std::array<event, 16> tile_clears = tile_events('-');

// The two sequences the tiles play after a phase end, all fired at once and delivered by their
// delays: a wave along row 1, back along row 2 and along row 3, each tile cleared 2 s after it
// rose; then column by column over the three rows.
const std::array<std::array<event, 24>, 2> tile_sequences = {{
    {event("+TileA1!1"),   event("+TileB1!1.5"), event("+TileC1!2"), event("+TileD1!2.5"), event("+TileA2!4.5"),
     event("+TileB2!4"),   event("+TileC2!3.5"), event("+TileD2!3"), event("+TileA3!5"),   event("+TileB3!5.5"),
     event("+TileC3!6"),   event("+TileD3!6.5"), event("-TileA1!3"), event("-TileB1!3.5"), event("-TileC1!4"),
     event("-TileD1!4.5"), event("-TileA2!6.5"), event("-TileB2!6"), event("-TileC2!5.5"), event("-TileD2!5"),
     event("-TileA3!7"),   event("-TileB3!7.5"), event("-TileC3!8"), event("-TileD3!8.5")},
    {event("+TileA1!1"),   event("+TileB1!2.5"), event("+TileC1!4"),   event("+TileD1!5.5"), event("+TileA2!1"),
     event("+TileB2!2.5"), event("+TileC2!4"),   event("+TileD2!5.5"), event("+TileA3!1"),   event("+TileB3!2.5"),
     event("+TileC3!4"),   event("+TileD3!5.5"), event("-TileA1!2"),   event("-TileB1!3.5"), event("-TileC1!5.5"),
     event("-TileD1!7"),   event("-TileA2!2"),   event("-TileB2!3.5"), event("-TileC2!5.5"), event("-TileD2!7"),
     event("-TileA3!2"),   event("-TileB3!3.5"), event("-TileC3!5.5"), event("-TileD3!7")},
}};

}  // namespace

void boss_pizza_oven::step()
{
    if (!m_graph)
        return;
    // The graph is updated first, so the state steps below see its current state and clip. They
    // also run after play_barrage, so pizzas they throw are heard on the next step.
    m_graph->update();
    play_barrage();
    drop_spent_pizzas();
    switch (m_fight.state) {
    case boss_fight::intro:
        step_intro();
        break;
    case boss_fight::calm:
        step_attack();
        break;
    case boss_fight::vulnerable:
        step_vulnerable();
        break;
    case recovering:
        step_recovering();
        break;
    case boss_fight::defeated:
        m_graph->request_state(idle);
        break;
    case boss_fight::waiting:
        step_waiting();
        break;
    }
}

// However many pizzas a step throws, they share one flag and so one sound: a wall of fifteen plays
// it once.
void boss_pizza_oven::play_barrage()
{
    if (!m_barrage)
        return;
    play_sound(m_handler->sound_engine().get(), barrage_sound);
    m_barrage = false;
}

void boss_pizza_oven::drop_spent_pizzas()
{
    for (boost::shared_ptr<pizza>& slot : m_pizzas) {
        if (!slot || slot->alive())
            continue;
        // The effect takes its place from the pizza, so it has to be made before the slot is
        // emptied.
        spawn(make_particle_emitter_effect(m_particles, hit_effect, slot->transform(), m_graph->process_space,
                                           m_graph->visible_space));
        slot.reset();
    }
}

void boss_pizza_oven::step_waiting()
{
    // Both values are used: the raised counter hides the arrow on the first step, the old one
    // times the zoom.
    const int old = m_fight.step_counter++;
    if (m_fight.step_counter == 1)
        m_fight.with_avatar([](avatar& player) { player.hide_objective_arrow(); });
    if (old == zoom_in_step)
        m_fight.fire(zoom_in_enter);
    m_graph->request_state(idle);
}

void boss_pizza_oven::step_intro()
{
    m_graph->request_state(idle);
    ++m_fight.step_counter;
    // These moments are tested for equality, so each fires once, provided the counter goes up by
    // one a step and started below 10.
    if (m_fight.step_counter == intro_zoom_step) {
        m_fight.fire(zoom_out_enter);
        m_fight.with_avatar([this](avatar& player) { player.set_anchor(m_camera_centre.t, pin_weight); });
        m_fight.start_music(m_sound);
    }
    // begin_attack sets the counter back to 0 and leaves the intro, so nothing that still needs
    // the intro's count may follow it.
    if (m_fight.step_counter == intro_length) {
        m_fight.fire(free_control);
        begin_attack();
    }
}

// Rows 1 and 4 rise, rows 2 and 3 go down; the attack's first and last patterns are drawn, the
// middle one is always the fire.
void boss_pizza_oven::begin_attack()
{
    for (int tile = 0; tile < 16; ++tile) {
        // row counts from 0 here: tiles 4 to 11 give 1 or 2 and are cleared, tiles 0 to 3 and 12
        // to 15 are set.
        const int row = tile / 4;
        m_fight.fire(row == 1 || row == 2 ? tile_clears[tile] : tile_sets[tile]);
    }
    m_fight.step_counter = 0;
    m_pattern_step = 0;
    // The two draws are independent, so an attack can open and close with the same pattern.
    const int first = Ostrel::Random() % 3;
    const int last = Ostrel::Random() % 3;
    m_patterns = {first, fire_pattern, last};
    m_fight.state = boss_fight::calm;
}

void boss_pizza_oven::step_attack()
{
    // Reached on the step after the last pattern finished. The return is needed because
    // m_pattern_step is then no longer a valid index into m_patterns.
    if (m_pattern_step == pattern_count) {
        m_fight.invulnerable = false;
        m_fight.state = boss_fight::vulnerable;
        m_fight.step_counter = 0;
        m_fight.present_meter();
        return;
    }
    // Requested on each attack step, and before run_pattern, so on the step that asks for
    // attack_fire that request is the later one. The repeated request is also what calls the graph
    // back to attack afterwards.
    m_graph->request_state(attack);
    run_pattern(m_patterns[m_pattern_step]);
}

void boss_pizza_oven::run_pattern(int which)
{
    const int old = m_fight.step_counter++;
    // The three throwing patterns keep time by d, which starts at -pattern_offset; the fire
    // pattern uses the unshifted count.
    const int d = old - pattern_offset;
    // Each pattern has to call finish_pattern at some step, since the attack moves on in no other
    // way.
    switch (which) {
    case fans_pattern:
        // Eight pizzas in the even directions, answered at 150 and 250 by eight in the odd ones,
        // so each volley flies through the gaps of the one before.
        if (d == 50 || d == 200 || d == 300)
            for (int direction = 0; direction < pizza_direction_count; direction += 2)
                throw_pizza(direction);
        if (d == 150 || d == 250)
            for (int direction = 1; direction < pizza_direction_count; direction += 2)
                throw_pizza(direction);
        // The last volley and the end share a step; the counter returns to 0 after the throw, so
        // the next pattern starts with its full offset.
        if (d == 300)
            finish_pattern();
        break;
    case walls_pattern: {
        // A wall is fifteen pizzas with one direction left open; the opening shifts from wall to
        // wall, and the walls come 125 steps apart.
        struct wall {
            int at, left_out;
        };
        static constexpr wall walls[] = {{50, 8}, {175, 6}, {300, 9}, {425, 12}, {550, 8}, {675, 4}};
        for (const wall& each : walls)
            if (d == each.at)
                throw_all_but(each.left_out);
        // Has to match the time of the last wall: a smaller number would cut walls off, and a
        // larger one would add a pause.
        if (d == 675)
            finish_pattern();
        break;
    }
    case pairs_pattern: {
        // Counting from 1 puts the throws on multiples of 40. The first is at e = 80, since 40
        // itself is excluded.
        const int e = d + 1;
        if (e == pairs_length) {
            finish_pattern();
        } else if (e > pairs_period && e % pairs_period == 0) {
            // Runs from 1 at e = 80 to 15 at e = 640. The pairs close in from 1 and 14 to 7 and 8,
            // cross there and open again to 15 and 0.
            const int k = e / pairs_period - 1;
            throw_pizza(k);
            throw_pizza(pizza_direction_count - 1 - k);
        }
        break;
    }
    case fire_pattern:
        if (old == fire_request_step)
            m_graph->request_state(attack_fire);
        // The least step count gives the graph time to act on the request made at 130; before that
        // it could still be in attack and the pattern would end at once. After it, either the
        // return to attack or the end of the clip finishes the pattern.
        if (old + 1 > fire_least_steps && (m_graph->state() == attack || m_graph->clip_finished()))
            finish_pattern();
        break;
    default:
        break;
    }
}

void boss_pizza_oven::finish_pattern()
{
    // step_attack reads the new index on its next step, so no two patterns run in one step.
    ++m_pattern_step;
    m_fight.step_counter = 0;
}

void boss_pizza_oven::throw_all_but(int left_out)
{
    for (int direction = 0; direction < pizza_direction_count; ++direction)
        if (direction != left_out)
            throw_pizza(direction);
}

// The pizzas live in a ring: each throw takes the next slot and drops what was in it, even a pizza
// still flying, without a hit effect. direction must lie in 0 to 15.
void boss_pizza_oven::throw_pizza(int direction)
{
    m_barrage = true;
    boost::shared_ptr<pizza>& slot = m_pizzas[m_ring_index];
    // Lets go of the old pizza first; otherwise it would stay until the new one had been built.
    slot.reset();
    slot = make_pizza(m_graph->visible_space, m_graph->collision_space, m_graph->second_collision_space, m_pizza_point,
                      m_directions[direction], m_id);
    m_ring_index = (m_ring_index + 1) % ring_size;
}

// Drops pizzas in flight without a hit effect. m_ring_index stays where it is, which does no harm
// as the slots are used in a circle.
void boss_pizza_oven::empty_ring()
{
    for (boost::shared_ptr<pizza>& slot : m_pizzas)
        slot.reset();
}

void boss_pizza_oven::step_vulnerable()
{
    m_graph->request_state(idle);
    const int old = m_fight.step_counter++;
    if (old == vulnerable_tiles_step) {
        // Tiles 0 to 11 are rows 1 to 3, cleared here; 12 to 15 are row 4, which is set.
        for (int tile = 0; tile < 12; ++tile)
            m_fight.fire(tile_clears[tile]);
        for (int tile = 12; tile < 16; ++tile)
            m_fight.fire(tile_sets[tile]);
    }
    if (old == fan_release_step) {
        // The pizzas go before the fans come, so the two are not in the air together.
        empty_ring();
        release_fans();
    }
}

// Each fan flies its route with a humming sound that follows it, heard by the avatar.
void boss_pizza_oven::release_fans()
{
    for (int index = 0; index < fan_count; ++index) {
        const boost::shared_ptr<fan> released = make_fan(m_graph->events_handler(), m_id, m_routes[index]);
        spawn(released);
        // A weak pointer lets the sound follow the fan without keeping it alive.
        const boost::weak_ptr<const point> followed = boost::shared_ptr<const point>(released);
        spawn(make_attached_sound_source(m_sound, m_graph->process_space, 0, 1.0f, 5.0f, 1.0f, fan_sound,
                                         m_fight.avatar_listener(), followed));
        // Copies, so enter_locality gets these locals and not the graph's own members. The graph's
        // second collision space serves as the trigger space, as it does for the pizzas.
        Ostrel::Reference<Ostrel::ProcessSpace> process_space = m_graph->process_space;
        Ostrel::Reference<Ostrel::VisibleSpace3> visible_space = m_graph->visible_space;
        Ostrel::Reference<Ostrel::Solid::Space3> body_space = m_graph->collision_space;
        Ostrel::Reference<Ostrel::Solid::Space3> trigger_space = m_graph->second_collision_space;
        released->enter_locality(process_space, visible_space, body_space, trigger_space);
        m_fans[index] = released;
    }
}

void boss_pizza_oven::step_recovering()
{
    m_graph->request_state(idle);
    ++m_fight.step_counter;
    if (m_fight.step_counter == meter_hide_step)
        m_fight.show_meter(false);
    // Each sequence belongs to one recovery. Once m_tile_sequence reaches 2 the bound fails, and
    // later recoveries go by without one.
    if (m_fight.step_counter == tile_sequence_step && m_tile_sequence < int(tile_sequences.size()))
        for (const event& each : tile_sequences[m_tile_sequence])
            m_fight.fire(each);
    if (m_fight.step_counter == recovery_length) {
        begin_attack();
        // Raised at the end of the recovery, so the index stays the same throughout it.
        ++m_tile_sequence;
    }
}

}  // namespace tal
