/*
 * Pins the exact text of the HUD's numbers with tables that sit on the borders of each format:
 * digit groups, signs and the minute.
 */
#include "player/hud/number_text.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(NumberText, CoinsAreGroupedByThreeDigitsFromTheRight)
{
    // INT_MIN is here because its magnitude does not fit in an int, so plain negation would
    // overflow; -999 shows that the sign takes no comma.
    const struct {
        int coins;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1234, "1,234"},
                 {100000, "100,000"},
                 {1234567, "1,234,567"},
                 {1000000, "1,000,000"},
                 {-1234, "-1,234"},
                 {-999, "-999"},
                 {INT_MIN, "-2,147,483,648"}};
    for (const auto& c : cases)
        EXPECT_EQ(tal::grouped_number(c.coins), c.text) << c.coins;
}

TEST(NumberText, TheTimerShowsMinutesAndSecondsOfAtLeastTwoDigits)
{
    // Minutes are not carried into hours: 6000 / 60 gives 100.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {9, "00:09"}, {65, "01:05"}, {307, "05:07"}, {3599, "59:59"}, {6000, "100:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(tal::timer_text(c.seconds), c.text) << c.seconds;
}

TEST(NumberText, IntToStringIsPlainDecimal)
{
    EXPECT_EQ(tal::int_to_string(1234567), "1234567");
    EXPECT_EQ(tal::int_to_string(INT_MIN), "-2147483648");
}

}  // namespace
