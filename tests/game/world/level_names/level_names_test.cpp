/*
 * Compares the reaction and pickup name constants with the texts they stand for, then checks that
 * names match without regard to case and that no two constants share a hash.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "world/level_names/pickup_kinds.h"
#include "world/level_names/reaction_kinds.h"

namespace {

// A new constant needs a row here to be covered. Reactions and pickups share one table, so a clash
// between the two groups is caught as well.
TEST(LevelNames, ConstantsHoldTheirTextsAndMatchDataInAnyCase)
{
    namespace rk = tal::reaction_kind;
    namespace pk = tal::pickup_kind;
    struct name_case {
        const re::name& constant;
        const char* text;
    };
    const name_case cases[] = {
        {rk::nothing, "nothing"},
        {rk::player, "player"},
        {rk::player_weapon, "player_weapon"},
        {rk::standard, "standard"},
        {rk::push, "push"},
        {rk::knockaway, "knockaway"},
        {rk::flatten, "flatten"},
        {rk::anvil_flatten, "anvil_flatten"},
        {rk::death, "death"},
        {rk::burn, "burn"},
        {rk::hug, "hug"},
        {rk::duct, "duct"},
        {rk::grab, "grab"},
        {rk::projectile, "projectile"},
        {rk::shot_cannonball, "shot_cannonball"},
        {rk::cauldron, "cauldron"},
        {rk::totem_pickup, "totem_pickup"},
        {rk::totem_dropoff, "totem_dropoff"},
        {rk::cannon_load, "cannon_load"},
        {rk::place_item_totem, "place_item_totem"},
        {rk::grab_item_totem, "grab_item_totem"},
        {rk::checkpoint, "checkpoint"},
        {pk::coin, "coin"},
        {pk::gold_coin, "gold coin"},
        {pk::platinum_coin, "platinum coin"},
        {pk::health, "health"},
    };
    std::set<std::uint32_t> hashes;
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text keeps its spelling, even though comparison ignores case.
        EXPECT_EQ(c.constant.text(), c.text);
        std::string shouted = c.text;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        for (char& ch : shouted)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(re::name(shouted), c.constant);
        // One hash per row: listing a constant twice would also make the final count fall short.
        hashes.insert(c.constant.hash());
    }
    EXPECT_EQ(hashes.size(), std::size(cases)) << "no two kinds may be taken for each other";
    EXPECT_EQ(re::name("Push"), rk::push);
    EXPECT_FALSE(re::name("Push") == rk::knockaway);
}

}  // namespace
