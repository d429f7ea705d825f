// The pizza oven's fight against the game's avatar, frame by frame: what it fires in the level,
// what it asks of the avatar, the pizzas it throws and the barrage sounds, the fans it releases
// and dismisses, its music and its reward. Its clips last the frames the kit gives them
// (Attack_Fire 45, GetHit 20, Angry 40; the fan's GetHit 40).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "pizza_oven_world.h"

namespace {

using boss_test::line;
using boss_test::vec3;
using tal::boss_pizza_oven;

// The direction a pizza flies, by its velocity.
int direction_of(const tal::pizza& thrown)
{
    const auto directions = tal::pizza_directions();
    const vec3 v = thrown.flying_body()->GetVelocity();
    for (int i = 0; i < tal::pizza_direction_count; ++i)
        if (std::abs(v.x - directions[i].x) < 1e-4f && std::abs(v.z - directions[i].z) < 1e-4f && v.y == 0)
            return i;
    return -1;
}

class PizzaOvenFight : public testing::Test, protected pizza_oven_test::oven_world {
protected:
    // Runs to the frame with blows after the frames listed, "Start Pizza" fired after frame 20
    // and the random state set to the seed before each frame given, logging what changed.
    void run_to(int last, const std::vector<int>& blows, const std::map<int, unsigned>& seeds = {})
    {
        arena::run_to(last, {{{20, "Start Pizza"}}, seeds, blows}, [this] { record(); });
    }

    void record()
    {
        log.record(frame(), *world.avatar, *world.level.events);
        record_tiles();
        record_throws();
        for (const std::string& wave : sounds)
            log.lines.push_back(
                {frame(), wave == "boss_pizza_oven_pizza_barrage.wave" ? "barrage sound" : "sound " + wave});
        sounds.clear();
        record_fans();
        log.record_fight(frame(), oven->fight());
    }

    // The grid row by row, columns A to D, 1 for a set tile.
    void record_tiles()
    {
        std::string tiles = "tiles";
        for (char row = '1'; row <= '4'; ++row) {
            tiles += ' ';
            for (char column = 'A'; column <= 'D'; ++column)
                tiles += world.level.events->value(re::name(std::string("Tile") + column + row)) ? '1' : '0';
        }
        if (tiles != m_tiles)
            log.lines.push_back({frame(), tiles});
        m_tiles = tiles;
    }

    // The directions of the pizzas thrown in the frame, in the order of the ring.
    void record_throws()
    {
        std::string thrown = "throw";
        for (int slot = m_ring_index; slot != oven->ring_index(); slot = (slot + 1) % boss_pizza_oven::ring_size)
            thrown += " " + std::to_string(direction_of(*oven->ring_slot(slot)));
        if (thrown != "throw")
            log.lines.push_back({frame(), thrown});
        m_ring_index = oven->ring_index();
    }

    void record_fans()
    {
        int live = 0, dismissed = 0;
        for (int index = 0; index < boss_pizza_oven::fan_count; ++index)
            if (const auto fan = oven->fan_at(index)) {
                ++live;
                dismissed += fan->dismissed() ? 1 : 0;
            }
        if (live != m_fans)
            log.lines.push_back({frame(), live ? std::to_string(live) + " fans" : "fans gone"});
        if (dismissed > m_dismissed)
            log.lines.push_back({frame(), std::to_string(dismissed) + " fans dismissed"});
        m_fans = live;
        m_dismissed = dismissed;
    }

    boss_test::boss_log log{boss_test::camera_and_control, boss_test::wires};

private:
    std::string m_tiles = "tiles 0000 0000 0000 0000";
    int m_ring_index = 0;
    int m_fans = 0;
    int m_dismissed = 0;
};

// What the fight's timings give, written out: the frames at which each pattern throws, its
// pizzas' directions, and the barrage sound of the next frame.
void add(std::vector<line>& lines, int frame, const std::string& text)
{
    lines.push_back({frame, text});
}

void throw_at(std::vector<line>& lines, int frame, const std::vector<int>& directions)
{
    std::string text = "throw";
    for (int direction : directions)
        text += " " + std::to_string(direction);
    add(lines, frame, text);
    add(lines, frame + 1, "barrage sound");
}

const std::vector<int> even_fan = {0, 2, 4, 6, 8, 10, 12, 14}, odd_fan = {1, 3, 5, 7, 9, 11, 13, 15};

std::vector<int> all_but(int left_out)
{
    std::vector<int> directions;
    for (int direction = 0; direction < 16; ++direction)
        if (direction != left_out)
            directions.push_back(direction);
    return directions;
}

// A pattern's first step is at frame s, with its counter going from 0; each returns the frame at
// which the next pattern's first step comes. Pattern offset 120.
int fans(std::vector<line>& lines, int s)
{
    throw_at(lines, s + 170, even_fan);
    throw_at(lines, s + 270, odd_fan);
    throw_at(lines, s + 320, even_fan);
    throw_at(lines, s + 370, odd_fan);
    throw_at(lines, s + 420, even_fan);
    return s + 421;
}

int walls(std::vector<line>& lines, int s)
{
    const int left_out[] = {8, 6, 9, 12, 8, 4};
    for (int i = 0; i < 6; ++i)
        throw_at(lines, s + 170 + 125 * i, all_but(left_out[i]));
    return s + 796;
}

// Counter after the step 119 + 40 (k + 1): directions k and 15 - k.
int pairs(std::vector<line>& lines, int s)
{
    for (int k = 1; k <= 15; ++k)
        throw_at(lines, s + 159 + 40 * k, {k, 15 - k});
    return s + 770;
}

// "Attack_Fire" is asked for at the counter 130, entered a frame later and over 45 frames after
// that, when the graph is back in the attack state and the pattern ends.
int fire(std::vector<line>&, int s)
{
    return s + 177;
}

// The tile grid, row 1 to 4, columns A to D.
void tiles(std::vector<line>& lines, int frame, const char* grid)
{
    add(lines, frame, std::string("tiles ") + grid);
}

const char* const attack_tiles = "1111 0000 0000 1111";
const char* const vulnerable_tiles = "0000 0000 0000 1111";

// The first tile sequence, fired at frame t: a delay of s seconds is 60 s frames.
void first_sequence(std::vector<line>& lines, int t)
{
    const std::pair<int, const char*> steps[] = {
        {60, "1000 0000 0000 1111"},  {90, "1100 0000 0000 1111"},  {120, "1110 0000 0000 1111"},
        {150, "1111 0000 0000 1111"}, {180, "0111 0001 0000 1111"}, {210, "0011 0011 0000 1111"},
        {240, "0001 0111 0000 1111"}, {270, "0000 1111 0000 1111"}, {300, "0000 1110 1000 1111"},
        {330, "0000 1100 1100 1111"}, {360, "0000 1000 1110 1111"}, {390, "0000 0000 1111 1111"},
        {420, "0000 0000 0111 1111"}, {450, "0000 0000 0011 1111"}, {480, "0000 0000 0001 1111"},
        {510, "0000 0000 0000 1111"}};
    for (const auto& [delay, grid] : steps)
        tiles(lines, t + delay, grid);
}

void second_sequence(std::vector<line>& lines, int t)
{
    const std::pair<int, const char*> steps[] = {{60, "1000 1000 1000 1111"},  {120, "0000 0000 0000 1111"},
                                                 {150, "0100 0100 0100 1111"}, {210, "0000 0000 0000 1111"},
                                                 {240, "0010 0010 0010 1111"}, {330, "0001 0001 0001 1111"},
                                                 {420, "0000 0000 0000 1111"}};
    for (const auto& [delay, grid] : steps)
        tiles(lines, t + delay, grid);
}

// Frame 1 puts the oven in the level, frame 2 is its first step. "Start Pizza" is fired after
// frame 20 and reaches the oven in frame 21's events; the intro's step 1 is frame 22, its step 150
// frame 171, when the attack begins. The random state is set before each attack begins: seed 5
// draws the patterns (fans, fire, walls), seed 10 (pairs, fire, fans), seed 1 (pairs, fire,
// pairs). The attack's pattern step reaches 3 in the frame after the last pattern's end: the
// vulnerable state (V). Its step 51 clears rows 1 to 3 and its step 150 releases the fans. Blows
// come at V + 160, V + 170 and V + 180; the phase end (P) dismisses the fans, whose GetHit is over
// at P + 41: they go with the owner's release list in the next frame. The recovery's step 10 hides
// the meter, its step 50 fires the tile sequence and its step 650 begins the next attack. Blows in
// the intro (60), in an attack (400) and in a recovery (P0 + 100) count for nothing.
constexpr int b0 = 171;

struct timeline {
    int v0, p0, b1, v1, p1, b2, v2, kill;
};

timeline timings(std::vector<line>& lines)
{
    timeline t{};
    t.v0 = walls(lines, fire(lines, fans(lines, b0 + 1)));
    t.p0 = t.v0 + 180;
    t.b1 = t.p0 + 650;
    t.v1 = fans(lines, fire(lines, pairs(lines, t.b1 + 1)));
    t.p1 = t.v1 + 180;
    t.b2 = t.p1 + 650;
    t.v2 = pairs(lines, fire(lines, pairs(lines, t.b2 + 1)));
    t.kill = t.v2 + 180;
    return t;
}

void phase(std::vector<line>& lines, int v, int phase_end, const char* meters[3], const char* wire)
{
    add(lines, v, "meter shown");
    tiles(lines, v + 51, vulnerable_tiles);
    add(lines, v + 150, "3 fans");
    add(lines, v + 160, meters[0]);
    add(lines, v + 170, meters[1]);
    add(lines, phase_end, meters[2]);
    add(lines, phase_end, wire);
    add(lines, phase_end, "3 fans dismissed");
    add(lines, phase_end + 42, "fans gone");
}

std::vector<line> golden(timeline& t)
{
    std::vector<line> lines = {
        {2, "arrow hidden"},  {12, "CAMERA_EnterZoomIn"},        {21, "walk target"},
        {21, "Lock_Control"}, {31, "anchor 16 0 -4 0.3"},        {31, "CAMERA_EnterZoomOut"},
        {31, "music"},        {b0, "tiles 1111 0000 0000 1111"}, {b0 + 120, "Free_Control"},
    };
    t = timings(lines);
    add(lines, t.v0, "meter 1");
    const char* first[] = {"meter 0.888889", "meter 0.777778", "meter 0.666667"};
    phase(lines, t.v0, t.p0, first, "+Wire1");
    add(lines, t.p0 + 10, "meter hidden");
    first_sequence(lines, t.p0 + 50);
    tiles(lines, t.b1, attack_tiles);
    const char* second[] = {"meter 0.555556", "meter 0.444444", "meter 0.333333"};
    phase(lines, t.v1, t.p1, second, "+Wire2");
    add(lines, t.p1 + 10, "meter hidden");
    second_sequence(lines, t.p1 + 50);
    tiles(lines, t.b2, attack_tiles);
    const char* third[] = {"meter 0.222222", "meter 0.111111", "meter 0"};
    phase(lines, t.v2, t.kill, third, "+Wire3");
    add(lines, t.kill, "anchor cleared");
    tiles(lines, t.kill, "0000 0000 0000 0000");
    add(lines, t.kill, "music stopped");
    add(lines, t.kill, "reward");
    // The log's order within a frame: the avatar, the events, the tiles, the throws and sounds,
    // the fans, the music and the reward.
    const char* const order[] = {"arrow",   "walk",   "anchor", "meter shown", "meter hidden", "meter",
                                 "CAMERA",  "Lock",   "Free",   "+Wire",       "tiles",        "throw",
                                 "barrage", "3 fans", "fans",   "music",       "reward"};
    const auto rank = [&](const line& l) {
        for (int i = 0; i < int(std::size(order)); ++i)
            if (l.text.rfind(order[i], 0) == 0)
                return i;
        return int(std::size(order));
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const line& a, const line& b) {
        return a.frame != b.frame ? a.frame < b.frame : rank(a) < rank(b);
    });
    return lines;
}

TEST_F(PizzaOvenFight, ThreePhasesFromTheStartEventToTheReward)
{
    timeline t{};
    const std::vector<line> expected = golden(t);
    ASSERT_EQ(t.kill, 6493) << "the timings above, added up";
    run_to(t.kill + 50,
           {60, 400, t.v0 + 160, t.v0 + 170, t.v0 + 180, t.p0 + 100, t.v1 + 160, t.v1 + 170, t.v1 + 180, t.v2 + 160,
            t.v2 + 170, t.v2 + 180},
           {{b0, 5}, {t.b1, 10}, {t.b2, 1}});
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(oven->fight().state, tal::boss_fight::defeated);
    ASSERT_TRUE(oven->fight().reward());
    EXPECT_EQ(oven->fight().reward()->kind(), re::name("LevelCoin"));
}

// The avatar's blows reach the oven through the reaction spheres of its weak point: the avatar's
// hit spheres (category 8) meet them, its reaction sphere alone does not count.
TEST_F(PizzaOvenFight, TheAvatarsHitSpheresStrikeTheWeakPoint)
{
    timeline t{};
    std::vector<line> ignored;
    t = timings(ignored);
    run_to(t.v0 + 1, {}, {{b0, 5}});
    ASSERT_EQ(oven->fight().state, tal::boss_fight::vulnerable);
    const vec3 weak_point{oven_x - 1.4f, 0.9f, oven_z + 1.5f};
    touch(weak_point, boss_test::avatar_sphere::reaction);
    EXPECT_EQ(oven->fight().hit_points, 3);
    touch(weak_point, boss_test::avatar_sphere::hit);
    EXPECT_EQ(oven->fight().hit_points, 2);
}

}  // namespace
