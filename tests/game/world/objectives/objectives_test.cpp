/*
 * Checks the list of objective positions: setting one beyond the end grows the list with empty
 * slots, and removing one moves the later ones down.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "world/objectives/objectives.h"

namespace {

using position = tal::objectives::position;

// An empty slot is (+infinity, 0, 0); isinf also accepts minus infinity, hence the check of the
// sign.
bool is_empty_slot(const position& p)
{
    return std::isinf(p.x) && p.x > 0 && p.y == 0 && p.z == 0;
}

TEST(Objectives, SettingBeyondTheEndFillsEmptySlots)
{
    auto list = tal::make_objectives();
    list->set(3, {1, 2, 3});
    // Fatal on failure, because the lines below index up to 3.
    ASSERT_EQ(list->positions().size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(is_empty_slot(list->positions()[i])) << i;
    EXPECT_EQ(list->positions()[3], (position{1, 2, 3}));

    list->set(1, {4, 5, 6});
    EXPECT_EQ(list->positions().size(), 4u);
    EXPECT_EQ(list->positions()[1], (position{4, 5, 6}));
}

TEST(Objectives, RemovingErasesTheFirstExactMatchAndRenumbersTheRest)
{
    auto list = tal::make_objectives();
    const position a{1, 2, 3};
    const position b{7, 8, 9};
    list->set(0, a);
    list->set(1, b);
    list->set(2, a);

    const float above = std::nextafter(3.0f, 4.0f);
    // Each position differs from a in one coordinate by a single float step, so a match with even
    // the smallest tolerance would remove something and fail here.
    for (const position& near : {position{std::nextafter(1.0f, 2.0f), 2, 3}, position{1, std::nextafter(2.0f, 0.0f), 3},
                                 position{1, 2, above}}) {
        EXPECT_FALSE(list->remove(near));
    }
    EXPECT_EQ(list->positions().size(), 3u);

    EXPECT_TRUE(list->remove(a));
    ASSERT_EQ(list->positions().size(), 2u);
    EXPECT_EQ(list->positions()[0], b) << "later objectives move down one number";
    EXPECT_EQ(list->positions()[1], a) << "only the first match goes";
    EXPECT_TRUE(list->remove(a));
    EXPECT_FALSE(list->remove(a));
}

}  // namespace
