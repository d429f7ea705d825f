/*
 * Compares the four corners of the meter fills, position and texture coordinate together, with
 * values worked out by hand. The heart fill keeps its left edge and grows to the right, while the
 * boss fill keeps its right edge and moves the left one. Each case goes through expect_quad, which
 * names the corner and the value on failure.
 */
#include "player/hud/meter_fill.h"

#include <gtest/gtest.h>

namespace {

struct corner {
    float x, y, u, v;
};

// The colour check relies on four channels of 1 adding up to 4.
void expect_quad(const tal::meter_quad& quad, const corner (&expected)[4], float health)
{
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad[i].x, expected[i].x) << "corner " << i << " at " << health;
        EXPECT_FLOAT_EQ(quad[i].y, expected[i].y) << "corner " << i << " at " << health;
        EXPECT_FLOAT_EQ(quad[i].z, 0.0f);
        EXPECT_FLOAT_EQ(quad[i].u, expected[i].u) << "corner " << i << " at " << health;
        EXPECT_FLOAT_EQ(quad[i].v, expected[i].v) << "corner " << i << " at " << health;
        EXPECT_EQ(quad[i].r + quad[i].g + quad[i].b + quad[i].a, 4.0f) << "white and opaque";
    }
}

// A 256 x 64 fill texture: the fill shows its top 37 rows.
TEST(MeterFill, TheHeartFillGrowsWithASlantedRightEdge)
{
    const float bottom = 1.0f - 37.0f / 64.0f;
    // The lower right corner is at 177 times the fraction and the upper one 10 less: at 50 that is
    // 88.5 and 78.5, with u from 178 * 0.5 = 89 and 79. At zero or less both stop at 0 and the
    // quad has no area.
    const struct {
        float health;
        corner corners[4];
    } cases[] = {
        {0.0f, {{0, 0, 0, bottom}, {0, 36, 0, 1}, {0, 36, 0, 1}, {0, 0, 0, bottom}}},
        {-20.0f, {{0, 0, 0, bottom}, {0, 36, 0, 1}, {0, 36, 0, 1}, {0, 0, 0, bottom}}},
        {50.0f, {{0, 0, 0, bottom}, {0, 36, 0, 1}, {88.5f, 36, 89.0f / 256, 1}, {78.5f, 0, 79.0f / 256, bottom}}},
        {100.0f, {{0, 0, 0, bottom}, {0, 36, 0, 1}, {177, 36, 178.0f / 256, 1}, {167, 0, 168.0f / 256, bottom}}},
    };
    for (const auto& c : cases)
        expect_quad(tal::heart_fill_quad(tal::heart_fraction(c.health, 100.0f), 256.0f, 64.0f), c.corners, c.health);
}

// A 1024 x 32 fill texture: the fill shows its top 18 rows.
TEST(MeterFill, TheBossFillEmptiesFromTheLeft)
{
    const float bottom = 1.0f - 18.0f / 32.0f, right = 665.0f / 1024;
    // The left edge is at 665 * (1 - value), so 0.5 gives 332.5, and u is x / 1024.
    const struct {
        float value;
        corner corners[4];
    } cases[] = {
        {0.0f, {{665, 0, right, bottom}, {665, 17, right, 1}, {665, 17, right, 1}, {665, 0, right, bottom}}},
        {0.5f,
         {{332.5f, 0, 332.5f / 1024, bottom},
          {332.5f, 17, 332.5f / 1024, 1},
          {665, 17, right, 1},
          {665, 0, right, bottom}}},
        {1.0f, {{0, 0, 0, bottom}, {0, 17, 0, 1}, {665, 17, right, 1}, {665, 0, right, bottom}}},
    };
    for (const auto& c : cases)
        expect_quad(tal::boss_fill_quad(c.value, 1024.0f, 32.0f), c.corners, c.value);
}

}  // namespace
