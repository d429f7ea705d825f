/*
 * Turns the state of an avatar, a level's events and a boss fight into lines of text by comparing
 * each value with the one kept from the call before. What differs is appended to one list and the
 * new value kept, so the list follows the order of the calls, and a test comparing it whole needs
 * them in a fixed order each frame.
 */
#include "boss_log.h"

#include <cstdio>
#include <utility>

#include "avatar_world.h"

namespace boss_test {

void PrintTo(const line& l, std::ostream* out)
{
    *out << l.frame << " " << l.text;
}

Ostrel::Xfm<3, float> at(const vec3& position)
{
    Ostrel::Xfm<3, float> placed = Ostrel::Xfm<3, float>().Identity();
    placed.t = position;
    return placed;
}

std::string number(float value)
{
    char text[32];
    // %g keeps six significant digits, so 8/9 becomes 0.888889 and 1.0 becomes 1.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

boss_log::boss_log(std::vector<std::string> plain_events, std::vector<std::string> flag_events)
    : m_plain(std::move(plain_events)),
      m_flags(std::move(flag_events))
{
}

void boss_log::record(int frame, const tal::avatar& player, const tal::event_system& events)
{
    auto add = [&](const std::string& text) { lines.push_back({frame, text}); };
    if (player.objective_arrow_hidden() != m_arrow_hidden)
        add("arrow hidden");
    m_arrow_hidden = player.objective_arrow_hidden();
    using access = avatar_test::access;
    // Only a rise is logged, as one line however many targets came; a fall just lowers the kept
    // count.
    if (access::walk_targets(player) > m_walk_targets)
        add("walk target");
    m_walk_targets = access::walk_targets(player);
    // Position and weight are read only when the anchored state flips, so an anchor that moves
    // while set logs nothing.
    if (access::anchored(player) != m_anchored) {
        const vec3 a = access::anchor(player);
        add(access::anchored(player) ? "anchor " + number(a.x) + " " + number(a.y) + " " + number(a.z) + " " +
                                           number(access::anchor_weight(player))
                                     : "anchor cleared");
    }
    m_anchored = access::anchored(player);
    if (player.boss_meter_shown() != m_meter_shown)
        add(player.boss_meter_shown() ? "meter shown" : "meter hidden");
    m_meter_shown = player.boss_meter_shown();
    // The kept meter starts at -1, so a first reading of 1 is already a change.
    if (player.boss_meter() != m_meter)
        add("meter " + number(player.boss_meter()));
    m_meter = player.boss_meter();
    for (const std::string& name : m_plain) {
        const int value = events.value(re::name(name.c_str()));
        // A name not yet in the map counts from 0: a first value of 2 gives two lines. A fall
        // gives none.
        for (int i = m_values[name]; i < value; ++i)
            add(name);
        m_values[name] = value;
    }
    for (const std::string& name : m_flags) {
        const int value = events.value(re::name(name.c_str()));
        // Any change of value counts, so a flag going from 1 to 2 logs "+" again.
        if (value != m_values[name])
            add((value ? "+" : "-") + name);
        m_values[name] = value;
    }
}

void boss_log::note(int frame, const std::string& key, const std::string& text)
{
    const auto known = m_notes.find(key);
    // Only the last text is compared, so one that returns after another is logged again.
    if (known != m_notes.end() && known->second != text)
        lines.push_back({frame, text});
    m_notes[key] = text;
}

void boss_log::record_fight(int frame, const tal::boss_fight& fight)
{
    if (fight.music_playing() != m_music)
        lines.push_back({frame, fight.music_playing() ? "music" : "music stopped"});
    m_music = fight.music_playing();
    if (fight.reward() && !m_reward)
        lines.push_back({frame, "reward"});
    m_reward = fight.reward() != nullptr;
}

}  // namespace boss_test
