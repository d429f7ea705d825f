#pragma once
// A boss fight's log for golden tests: one line for each change a frame brought, in the order the
// log looks: what the avatar was asked for (its objective arrow, walk targets, anchor and boss
// meter), the counts of plain level events and the set and cleared flags, then whatever the test
// notes of the boss itself.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"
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

class boss_log {
public:
    // Plain events are logged once per unit they rose, flags as "+Name" and "-Name".
    boss_log(std::vector<std::string> plain_events, std::vector<std::string> flag_events);

    void record(int frame, const tal::avatar& player, const tal::event_system& events);
    // Logs the text when it differs from the one last noted under the key; the first is not logged.
    void note(int frame, const std::string& key, const std::string& text);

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
};

}  // namespace boss_test
