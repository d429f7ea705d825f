#pragma once
// Which hatch of the giant robot's arena opens next: with fewer than three of its sentry robots
// alive, a draw r = rand() mod (6 - alive) walks the hatches in order, each free hatch taking one
// from r, and the hatch where r goes below 0 opens. While the robot rests (vulnerable) hatch B1
// never opens: it still takes its one, and a draw that falls on it goes to the next free hatch.

#include <array>

namespace tal {

// In the order A1, B1, C1, A2, B2, C2.
constexpr int hatch_count = 6;
constexpr int hatch_b1 = 1;
constexpr int most_robots_alive = 3;

// The free hatches are those without a robot; alive counts the live robots. The hatch chosen, or
// -1 for none. draw is called only when a hatch may open.
template <class Draw>
int choose_hatch(const std::array<bool, hatch_count>& free, int alive, bool vulnerable, const Draw& draw)
{
    if (alive >= most_robots_alive)
        return -1;
    int r = draw() % (hatch_count - alive);
    bool passed_on = false;
    for (int hatch = 0; hatch < hatch_count; ++hatch) {
        if (!free[hatch])
            continue;
        if (passed_on)
            return hatch;
        if (--r >= 0)
            continue;
        if (vulnerable && hatch == hatch_b1) {
            passed_on = true;
            continue;
        }
        return hatch;
    }
    return -1;
}

}  // namespace tal
