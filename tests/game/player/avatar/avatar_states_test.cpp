// The avatar's state table and transition rules, read as tables.

#include <gtest/gtest.h>

#include <string>

#include "player/avatar/avatar_states.h"

namespace {

using tal::transition_facts;

// Grounded and finished have no default, so a row must state both. The rest default to standing
// still, empty-handed, unarmed and a charge of -1.
transition_facts facts(bool grounded, bool finished, float vy = 0, bool carrying = false, bool armed = false,
                       int charge = -1)
{
    transition_facts f;
    f.grounded = grounded;
    f.clips_finished = finished;
    f.vertical_velocity = vy;
    f.carrying = carrying;
    f.armed = armed;
    f.charge = charge;
    return f;
}

// Rows are filled by position, so the order of the fields matters. In {25, 0, done, 0, false,
// false, true} the last value is to_respawn, after arm and reset_charge.
struct chooser_row {
    int current;
    int requested;
    transition_facts facts;
    int expected;  // -1: wait
    // The four flags default to false and are compared for each row, so a row that leaves them out
    // also checks that the choice sets none of them.
    bool arm = false;
    bool reset_charge = false;
    bool to_respawn = false;
    bool charge_anvil = false;
};

TEST(AvatarChooser, FollowsItsRulesInOrder)
{
    // rising is on the ground with its clips finished but still moving up at 3. It shows that
    // ground contact alone does not end a jump: state 2 waits with it, yet goes to 1 when grounded
    // at speed 0.
    const transition_facts air = facts(false, false), ground = facts(true, false), done = facts(true, true),
                           rising = facts(true, true, 3.0f);
    // Neighbouring rows often differ in one fact to mark a boundary. State 10 asked for 0 while
    // armed stays in 10 at charge 100 and sets charge_anvil, but goes to 11 at 101; unarmed it
    // goes to 11 even at 5. State 23 ends in 24 whether 0 or 7 was requested, though a request for
    // 25 cuts it short. State 6 waits on a request for 0 until its clips finish, but takes 20 at
    // once.
    const chooser_row rows[] = {
        // 1: shrink, ducts, death and dance finish their clips; only a death goes through at once.
        {34, 0, ground, -1},
        {34, 25, ground, 25},
        {34, 26, ground, 26},
        {22, 0, done, 0},
        {23, 0, done, 24},
        {23, 7, done, 24},
        {23, 25, ground, 25},
        {24, 1, ground, -1},
        {25, 0, ground, -1},
        {25, 0, done, 0, false, false, true},
        // 2: the pit death.
        {26, 25, ground, 25},
        {26, 0, ground, -1},
        {26, 0, done, 0, false, false, true},
        // 3: hits, shrink, ducts, deaths and the dance interrupt anything else.
        {6, 20, ground, 20},
        {18, 17, ground, 17},
        {10, 25, ground, 25, false, true},
        {11, 34, ground, 34},
        {2, 23, air, 23},
        // 4: landing.
        {4, 0, ground, -1},
        {4, 0, done, 0},
        {4, 1, ground, 1},
        {4, 13, ground, 13, true},
        {4, 10, air, 10, true},
        // 5: the moving states.
        {0, 32, facts(true, false, 0, true), 32},
        {3, 27, facts(false, false, 0, true), 27},
        {0, 10, ground, 10, true},
        {0, 10, air, 10},  // accepted unarmed as any move
        {1, 15, air, 15, true},
        {0, 7, ground, 7},
        {2, 31, ground, 31},
        {1, 6, air, 6},
        {2, 0, air, -1},
        {2, 0, rising, -1},
        {2, 1, facts(true, false, 0), 1},
        {2, 3, air, 3},
        {16, 4, air, -1},
        {15, 0, facts(true, false, -2.0f), 0},
        {3, 4, air, 4},
        {13, 1, air, 1},
        // 6: the anvil charge.
        {10, 12, ground, 12},
        {10, 0, facts(true, false, 0, false, true, 100), 10, false, false, false, true},
        {10, 0, facts(true, false, 0, false, true, 101), 11},
        {10, 0, facts(true, false, 0, false, false, 5), 11},
        // 7: actions finish their clips.
        {6, 0, ground, -1},
        {6, 0, done, 0},
        {32, 1, done, 1},
        {20, 3, air, -1},
        // 8: anything else.
        {5, 1, air, 1},
        {33, 0, air, 0},
    };
    for (const chooser_row& row : rows) {
        const tal::transition_choice choice = tal::choose_avatar_transition(row.current, row.requested, row.facts);
        // Rows with the same pair share this text. The three charge rows all print "10 -> 0" and
        // have to be told apart by the values in the failure.
        const std::string where = std::to_string(row.current) + " -> " + std::to_string(row.requested);
        EXPECT_EQ(choice.state, row.expected) << where;
        EXPECT_EQ(choice.arm, row.arm) << where;
        EXPECT_EQ(choice.reset_charge, row.reset_charge) << where;
        EXPECT_EQ(choice.to_respawn_point, row.to_respawn) << where;
        EXPECT_EQ(choice.charge_anvil, row.charge_anvil) << where;
    }
}

TEST(AvatarClips, EachStateQueuesItsClip)
{
    // A play count of -1 loops the clip and 1 plays it once.
    struct row {
        int state;
        bool carrying;
        int weapon;
        int cause;
        const char* clip;  // null: none
        int play_count;
    };
    // State 6 picks its clip by weapon: 0 gives Attack_01, 1 the hammer, 2 the umbrella and 3
    // none. State 25 picks by cause instead, and a cause without a clip of its own, such as 42,
    // gets "Death", the same as cause 8. Carrying swaps in the Carry_ clips where a row has them.
    const row rows[] = {
        {0, false, 0, 0, "Idle", -1},
        {0, true, 0, 0, "Carry_Idle", -1},
        {1, true, 0, 0, "Carry_Walk", -1},
        {2, false, 0, 0, "Jump_Intro", 1},
        {4, true, 0, 0, "Carry_Land", 1},
        {5, false, 0, 0, nullptr, 0},
        {6, false, 0, 0, "Attack_01", 1},
        {6, false, 1, 0, "Hammer_Swing", 1},
        {6, false, 2, 0, "Umbrella_Swing", 1},
        {6, false, 3, 0, nullptr, 0},
        {9, false, 3, 0, "Anvil_Weak_Attack", 1},
        {10, false, 3, 0, "Anvil_Charge", -1},
        {16, false, 2, 0, "Umbrella_Float", -1},
        {19, false, 0, 0, "GetHit", 1},
        {21, false, 0, 0, nullptr, 0},
        {25, false, 0, 0, "Death_Hit", 1},
        {25, false, 0, 2, "Death_Lava", 1},
        {25, false, 0, 5, "Death_Flatten", 1},
        {25, false, 0, 7, "Hugged", 1},
        {25, false, 0, 8, "Death", 1},
        {25, false, 0, 9, "Duct_In", 1},
        {25, false, 0, 42, "Death", 1},
        {26, false, 0, 3, "Death_Pit", 1},
        {32, true, 0, 0, "Throw", 1},
        {33, false, 0, 0, nullptr, 0},
    };
    for (const row& r : rows) {
        // The last argument chooses the dance. It stays 0 here and is varied in the dance test
        // below.
        const tal::avatar_clip clip = tal::avatar_state_clip(r.state, r.carrying, r.weapon, r.cause, 0);
        const std::string where = "state " + std::to_string(r.state);
        // A state without a clip is checked by its null name alone. The play count in such a row
        // is not compared, and the loop moves on before the string comparison.
        if (r.clip == nullptr) {
            EXPECT_EQ(clip.name, nullptr) << where;
            continue;
        }
        // Ends the test at the first missing clip, whereas a wrong name or count is reported and
        // the loop goes on.
        ASSERT_NE(clip.name, nullptr) << where;
        EXPECT_STREQ(clip.name, r.clip) << where;
        EXPECT_EQ(clip.play_count, r.play_count) << where;
    }
}

TEST(AvatarClips, TheDanceIsDrawnFromElevenLoopingClips)
{
    // Pins names to fixed indices. The second loop compares against the same table the state code
    // is expected to use, so it would still pass if entries changed places. Indices 2 and 10 are
    // not named here.
    const std::pair<int, const char*> named[] = {{0, "Bollywood"},  {1, "BreakDance"},        {3, "CountryDance"},
                                                 {4, "Dance_Idle"}, {5, "PopDance"},          {6, "Popping_Dance"},
                                                 {7, "RiverDance"}, {8, "Riverdance_Finish"}, {9, "RunningMan"}};
    for (const auto& [index, name] : named)
        EXPECT_STREQ(tal::dance_clips[index], name) << index;
    // Covers the full range of dance numbers, from 0 to dance_count - 1, and checks that each one
    // loops.
    for (int dance = 0; dance < tal::dance_count; ++dance) {
        const tal::avatar_clip clip = tal::avatar_state_clip(tal::state_dance, false, 0, 0, dance);
        EXPECT_STREQ(clip.name, tal::dance_clips[dance]);
        EXPECT_EQ(clip.play_count, -1);
    }
}

}  // namespace
