#pragma once
// A boss fight's log for golden tests: one line for each change a frame brought, in the order the
// log looks: what the avatar was asked for (its objective arrow, walk targets, anchor and boss
// meter), the counts of plain level events and the set and cleared flags, then whatever the test
// notes of the boss itself, and last the fight's music and reward.

#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"
#include "entities/boss_fight/boss_fight.h"
#include "player/avatar/avatar.h"
#include "world/level_events/event_system.h"

namespace boss_test {

using vec3 = Ostrel::Matrix<1, 3, float>;

struct line {
    int frame;
    std::string text;
    bool operator==(const line&) const = default;
};

void PrintTo(const line& l, std::ostream* out);

// Identity at the point.
Ostrel::Xfm<3, float> at(const vec3& position);
// As printf's %g writes it.
std::string number(float value);

// The parts one after the other.
template <class T>
std::vector<T> joined(std::initializer_list<std::vector<T>> parts)
{
    std::vector<T> all;
    for (const std::vector<T>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The camera's zooms and the player's control, which the fights beaten by hits fire.
inline const std::vector<std::string> camera_and_control = {"CAMERA_EnterZoomIn",  "CAMERA_ExitZoomIn",
                                                            "CAMERA_EnterZoomOut", "CAMERA_ExitZoomOut",
                                                            "Lock_Control",        "Free_Control"};
// The flags that show a fight's damage, one at the end of each phase.
inline const std::vector<std::string> wires = {"Wire1", "Wire2", "Wire3"};

class boss_log {
public:
    // Plain events are logged once per unit they rose, flags as "+Name" and "-Name".
    boss_log(std::vector<std::string> plain_events, std::vector<std::string> flag_events);

    void record(int frame, const tal::avatar& player, const tal::event_system& events);
    // Logs the text when it differs from the one last noted under the key; the first is not logged.
    void note(int frame, const std::string& key, const std::string& text);
    // The fight's music starting and stopping, and its reward once it is thrown out.
    void record_fight(int frame, const tal::boss_fight& fight);

    std::vector<line> lines;

private:
    std::vector<std::string> m_plain;
    std::vector<std::string> m_flags;
    bool m_arrow_hidden = false;
    std::size_t m_walk_targets = 0;
    bool m_anchored = false;
    bool m_meter_shown = false;
    float m_meter = -1.0f;
    std::map<std::string, int> m_values;
    std::map<std::string, std::string> m_notes;
    bool m_music = false;
    bool m_reward = false;
};

}  // namespace boss_test
