// Which hatch opens: the draw walks the free hatches, three live robots close them all, and hatch
// B1 never opens while the robot rests.

#include "entities/boss_giant_robot/hatch_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr bool o = true;   // free
constexpr bool x = false;  // its robot lives

TEST(HatchChoice, TheDrawWalksTheFreeHatches)
{
    struct row {
        std::array<bool, tal::hatch_count> free;
        bool vulnerable;
        int draw;
        int chosen;
    };
    const row rows[] = {
        {{o, o, o, o, o, o}, false, 0, 0},
        {{o, o, o, o, o, o}, false, 41, 5},
        {{o, o, o, o, o, o}, false, 1, 1},
        {{x, o, x, o, o, o}, false, 1, 3},
        {{x, o, x, o, o, o}, false, 7, 5} /* 7 mod 4 */,
        // Resting: a draw on B1 goes to the next free hatch after it.
        {{o, o, o, o, o, o}, true, 1, 2},
        {{o, o, x, x, o, o}, true, 1, 4},
        {{o, o, o, o, o, o}, true, 0, 0},
        {{x, o, x, o, o, o}, true, 0, 3} /* B1 takes the one and passes on */,
        // Three robots alive: no hatch, whatever the draw.
        {{x, o, x, o, x, o}, false, 0, -1},
        {{x, x, x, o, o, o}, true, 2, -1},
    };
    for (const row& r : rows) {
        int alive = 0;
        for (const bool free : r.free)
            alive += free ? 0 : 1;
        int draws = 0;
        const int chosen = tal::choose_hatch(r.free, alive, r.vulnerable, [&] {
            ++draws;
            return r.draw;
        });
        SCOPED_TRACE("draw " + std::to_string(r.draw));
        EXPECT_EQ(chosen, r.chosen);
        EXPECT_EQ(draws, alive >= 3 ? 0 : 1);
    }
}

TEST(HatchChoice, WhileRestingB1NeverOpens)
{
    for (int draw = 0; draw < 6; ++draw) {
        for (int robots = 0; robots < 64; ++robots) {
            std::array<bool, tal::hatch_count> free{};
            int alive = 0;
            for (int hatch = 0; hatch < tal::hatch_count; ++hatch) {
                free[hatch] = (robots & (1 << hatch)) == 0;
                alive += free[hatch] ? 0 : 1;
            }
            const int chosen = tal::choose_hatch(free, alive, true, [draw] { return draw; });
            EXPECT_NE(chosen, tal::hatch_b1);
            if (chosen >= 0) {
                EXPECT_TRUE(free[chosen]);
            }
        }
    }
}

}  // namespace
