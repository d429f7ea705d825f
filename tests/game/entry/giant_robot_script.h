#pragma once
// The scripted keys that beat the giant robot in its hall ("Level_VEXCO_Test_Boss.lvl.scene" in
// "35.vol") and take the level coin it gives, for the game's headless runs.
//
// What they assume: the hall's level starts as the level runner starts it, its first step reading
// the keys of the frame `playable` (the keys of frame playable + s reach its step s), with nothing
// held; the avatar is a new slot's animal (the dog) at the hall's start, the middle of its floor,
// under the follow camera as the level sets it (up and right walk toward the robot, -z). Every
// moment of the fight follows from the avatar's own moves, so the whole sequence may start at any
// frame once the avatar has landed at the start (ten steps in); runs started 37 frames apart end
// alike.
//
// What they do: walk toward the robot, then left, and jump onto the left walkway, which starts the
// fight; the robot walks the avatar to its waypoint during its intro. Once free, two short steps
// put the avatar before the weak point, just clear of the robot's body. From then on it strikes
// every 36 steps (its attack takes a little over 30), whatever the robot does: a blow counts only
// while the weak point is open, from 31 steps after the robot begins to rest, and each swing there
// strikes it twice, so the three blows of a rest land within 77 steps of its opening, before the
// robot opens a hatch for a sentry robot (89 steps after it). Anvils drop over the middle of the
// hall, away from the avatar. The level coin the robot gives at about playable + 2,620 lands within
// the avatar's reach; Enter at playable + 3,000 leaves the score screen, which ends the level
// completed.

#include <algorithm>
#include <string>
#include <vector>

namespace talvenor_script {

// The frame, from `playable`, by which the level has ended.
constexpr int giant_robot_beaten = 3100;

inline std::string beat_the_giant_robot(int playable)
{
    struct key_event {
        int step;
        const char* action;
        const char* key;
    };
    std::vector<key_event> events;
    const auto hold = [&events](const char* key, int from, int to) {
        events.push_back({from, "down", key});
        events.push_back({to, "up", key});
    };
    // Up to the walkway: toward the robot, then left with a jump at its edge.
    hold("w", 10, 150);
    hold("d", 10, 55);
    hold("a", 55, 150);
    hold("space", 110, 114);
    // From the waypoint to just before the weak point.
    hold("d", 210, 231);
    hold("w", 224, 231);
    for (int blow = 250; blow < 2750; blow += 36)
        hold("p", blow, blow + 4);
    hold("enter", 3000, 3010);
    std::stable_sort(events.begin(), events.end(),
                     [](const key_event& a, const key_event& b) { return a.step < b.step; });
    std::string script;
    for (const key_event& each : events)
        script += std::to_string(playable + each.step) + " key " + each.action + " " + each.key + "\n";
    return script;
}

}  // namespace talvenor_script
