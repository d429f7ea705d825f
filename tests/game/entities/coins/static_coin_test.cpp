// Static coins in a level rig: the kind table, the model shown only while the pickup space keeps
// the coin active, its spin, what a collect hands over and who may take it, and rows of coins
// along routes walked through by a probe that collects as the avatar does.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/function/function_base.hpp>
#include <stdexcept>

#include "coin_level.h"
#include "entities/coins/coin_spline.h"
#include "entities/coins/pickup_kinds.h"
#include "entities/coins/static_coin.h"

namespace {

TEST(PickupKinds, EachKnownKindHasItsSoundAndEffect)
{
    const struct {
        const char* kind;
        const char* sound;
        const char* effect;
    } table[] = {
        {"coin", "SFX_Coin_Pickup.wave", "Full_Coin_Collect_Reg"},
        {"gold coin", "Pickup_gold_coin.wave", "Full_Coin_Collect_Gold"},
        {"platinum coin", "Pickup_platinum_coin.wave", "Full_Coin_Collect_Platinum"},
        {"health", "Pickup_Health.wave", "Full_Collect_Health"},
        {"LevelCoin", "Pickup_Final_Chest.wave", "Full_Coin_Collect_Reg"},
        {"hammer", "Pickup_Weapon.wave", "Full_Coin_Collect_Reg"},
        {"umbrella", "Pickup_Weapon.wave", "Full_Coin_Collect_Reg"},
        {"anvil4d", "Pickup_Weapon.wave", "Full_Coin_Collect_Reg"},
        {"random_clothing", "pickup_clothing.wave", "Full_Coin_Collect_Clothes"},
        {"Gold Coin", "Pickup_gold_coin.wave", "Full_Coin_Collect_Gold"},  // names ignore case
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.kind);
        const tal::pickup_kind_style style = tal::style_of(row.kind);
        EXPECT_STREQ(style.sound, row.sound);
        EXPECT_STREQ(style.effect, row.effect);
    }
    // An unknown kind gets null for both names, not a default style, so a caller has to check
    // before using them as strings. Such a pickup can still be collected, as the button row
    // further down shows.
    EXPECT_EQ(tal::style_of("button").sound, nullptr);
    EXPECT_EQ(tal::style_of("button").effect, nullptr);
}

class StaticCoin : public CoinLevel, public testing::Test {
protected:
    // The owner gets the coin and the test keeps a second reference, so the pointer passed to
    // owner.keeps() is still valid after the owner has let the coin go.
    boost::shared_ptr<tal::static_coin> place(const char* kind, const vec3& at)
    {
        const auto coin = tal::make_static_coin(kind, model("Coin"), pickups, at);
        rig->owner.add(coin);
        return coin;
    }
};

TEST_F(StaticCoin, ShowsASpinningModelOnlyWhileActive)
{
    const auto coin = place("coin", {1, 0, 0});
    EXPECT_EQ(coin->position(), (vec3{1, 0, 0}));
    EXPECT_EQ(rig->visibles->VisibleCount(), 0u) << "no drawable before activation";

    // The coin gets its drawable when the pickup space activates it during a frame, not when it is
    // placed.
    frame();
    {
        // Scoped so that this reference is gone before the coin is deactivated; the count of
        // visibles further down should not depend on a drawable the test itself holds.
        const boost::shared_ptr<tal::coin_visible> shown = coin->shown();
        ASSERT_TRUE(shown);
        EXPECT_EQ(rig->visibles->VisibleCount(), 1u);
        EXPECT_EQ(shown->visible().GetTransform().t, (vec3{1, 0, 0}));
        const float before = shown->angle();
        rig->draw();
        // Each draw turns the coin by 0.07 and wraps at 6.28338, slightly more than a full turn.
        // From 6.25, for example, the sum 6.32 wraps to about 0.0366.
        EXPECT_NEAR(shown->angle(), std::fmod(before + 0.07f, 6.28338f), 1e-6f);
        // These entries are those of a rotation about the y axis, so the model has to turn by
        // exactly the angle it reports.
        const Ostrel::Matrix<3, 3, float>& basis = shown->visible().GetTransform().basis;
        EXPECT_NEAR(basis.m[0][0], std::cos(shown->angle()), 1e-6f);
        EXPECT_NEAR(basis.m[0][2], -std::sin(shown->angle()), 1e-6f);
        EXPECT_NEAR(basis.m[2][0], std::sin(shown->angle()), 1e-6f);
    }

    // Puts the camera about 100 from the coin at {1, 0, 0}. The next frame deactivates the coin,
    // which drops its model but leaves it with the owner.
    camera = {0, 5, 100};
    frame();
    EXPECT_FALSE(coin->shown()) << "dropped beyond the activation radius";
    EXPECT_EQ(rig->visibles->VisibleCount(), 0u);
    EXPECT_TRUE(collect({1, 0, 0}).empty()) << "an inactive coin is not taken";
    EXPECT_TRUE(rig->owner.keeps(coin.get()));
}

TEST_F(StaticCoin, ATakenCoinHandsOverItsRecordAndLeaves)
{
    const auto coin = place("gold coin", {1, 0, 0});
    frame();
    // Read just before the collect with no draw in between, which is why the record's angle can be
    // compared exactly; one draw would move it by 0.07.
    const float angle = coin->shown()->angle();
    const std::vector<tal::coin_info> taken = collect({1, 0, 0});
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, re::name("gold coin"));
    EXPECT_EQ(taken[0].position, (vec3{1, 0, 0}));
    EXPECT_EQ(taken[0].angle, angle);
    EXPECT_EQ(taken[0].model, model("Coin"));
    // The taken coin leaves the owner within the collect call, and its effect is already there in
    // its place, so the living count is 1 before another frame runs.
    EXPECT_FALSE(rig->owner.keeps(coin.get()));
    EXPECT_EQ(rig->owner.living_count(), 1u) << "its collect effect";
    frame();
    EXPECT_EQ(rig->owner.living_count(), 0u) << "an effect no bank defines is over at once";
    EXPECT_TRUE(collect({1, 0, 0}).empty()) << "taken once";
}

// The limit for weapons lies between the scales 0.79, refused, and 0.8, taken. The other kinds are
// taken at 0.5, even the button, which has no sound or effect.
TEST_F(StaticCoin, AShrunkenCollectorTakesNoWeapon)
{
    const struct {
        const char* kind;
        float scale;
        bool taken;
    } cases[] = {
        {"hammer", 0.5f, false}, {"umbrella", 0.79f, false},      {"anvil4d", 0.5f, false},
        {"hammer", 1.0f, true},  {"anvil4d", 0.8f, true},         {"coin", 0.5f, true},
        {"health", 0.5f, true},  {"random_clothing", 0.5f, true}, {"button", 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at scale " + std::to_string(c.scale));
        // A refused weapon stays where it is. Without a fresh level, the hammer left by the first
        // row would be taken along with a later row's pickup and spoil the count.
        new_level();
        place(c.kind, {0, 0, 0});
        frame();
        EXPECT_EQ(collect({0, 0, 0}, c.scale).size(), c.taken ? 1u : 0u);
    }
}

// Straight routes of that length along +x, or a closed square of that perimeter.
Ostrel::Reference<Ostrel::Spline> route(float length, bool closed)
{
    Ostrel::Xfm<3, float> placement;
    placement.Identity();
    if (!closed) {
        // All three vectors of a point are equal, so no handle pulls the curve away from the
        // straight line between points.
        const Ostrel::BezierPoint ends[] = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                            {{length, 0, 0}, {length, 0, 0}, {length, 0, 0}}};
        return Ostrel::Spline::Create(ends, 2, false, placement);
    }
    // The closed flag supplies the fourth side back to the first corner. A length of 10 gives
    // sides of 2.5, so 5 along the route is the corner {2.5, 0, 2.5}.
    const float side = length / 4;
    const Ostrel::BezierPoint corners[] = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                           {{side, 0, 0}, {side, 0, 0}, {side, 0, 0}},
                                           {{side, 0, side}, {side, 0, side}, {side, 0, side}},
                                           {{0, 0, side}, {0, 0, side}, {0, 0, side}}};
    return Ostrel::Spline::Create(corners, 4, true, placement);
}

class CoinSpline : public StaticCoin {
protected:
    // Returns the coins in the order they are laid, which the position checks rely on, and hands
    // each one to the owner as the level would. An exception from the placement passes through to
    // the test.
    std::vector<boost::shared_ptr<tal::static_coin>> lay(const Ostrel::Reference<Ostrel::Spline>& along, float spacing)
    {
        std::vector<boost::shared_ptr<tal::static_coin>> coins;
        tal::place_coins_along_spline("coin", model("Coin"), pickups, along, spacing,
                                      [&](const boost::shared_ptr<tal::mortal>& coin) {
                                          rig->owner.add(coin);
                                          coins.push_back(boost::static_pointer_cast<tal::static_coin>(coin));
                                      });
        return coins;
    }
};

// The rows fit a count of length / spacing rounded to the nearest whole, at least 2, spread evenly
// from end to end: 10 / 2.2 = 4.55 gives 5 coins 2.5 apart, and 10 / 2.4 = 4.17 gives 4. On the
// closed square 10 / 3 gives 3, but the last would land on the first, so two remain.
TEST_F(CoinSpline, PlacesAboutSpacingApartAndAtLeastTwo)
{
    const struct {
        float length;
        bool closed;
        float spacing;
        std::vector<float> xs;  // along the first side
    } cases[] = {
        {10, false, 3, {0, 5, 10}},
        {10, true, 3, {0, 2.5f}},  // the second at 5 along the square
        {10, false, 30, {0, 10}},
        {10, false, 2.4f, {0, 3.3333f, 6.6667f, 10}},
        {10, false, 2.2f, {0, 2.5f, 5, 7.5f, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.closed ? " closed" : " open") + " spacing " +
                     std::to_string(c.spacing));
        const auto coins = lay(route(c.length, c.closed), c.spacing);
        ASSERT_EQ(coins.size(), c.xs.size());
        for (std::size_t i = 0; i < coins.size(); ++i)
            EXPECT_NEAR(coins[i]->position().x, c.xs[i], 0.05f) << i;
    }
}

TEST_F(CoinSpline, RefusesNoSpacingAndAnEmptyAdd)
{
    EXPECT_THROW(lay(route(10, false), 0.0f), std::invalid_argument);
    EXPECT_THROW(lay(route(10, false), -1.0f), std::invalid_argument);
    // Over a length of 10, 5e-4 asks for 20000 coins and 1e-30 for about 1e31, more than a 64-bit
    // integer holds. The limit thus has to be tested before the count is converted to an integer.
    for (const float tiny : {1e-30f, 5e-4f}) {
        try {
            lay(route(10, false), tiny);
            ADD_FAILURE() << "spacing " << tiny << " was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("would be more than 10000")) << tiny;
        }
        // The refusal has to come before the first add, so a rejected spacing leaves no partial
        // row behind.
        EXPECT_EQ(rig->owner.living_count(), 0u) << "nothing placed";
    }
    // With a valid spacing, an empty add is found when it is called, and boost::function reports
    // that by throwing bad_function_call.
    EXPECT_THROW(tal::place_coins_along_spline("coin", {}, pickups, route(10, false), 3, {}), boost::bad_function_call);
}

// 12 / 3 gives 4 coins, and the three gaps between them are 4 long, so they lie at 0, 4, 8 and 12.
TEST_F(CoinSpline, AProbeWalkingTheRowCollectsEachCoinExactlyOnce)
{
    const auto coins = lay(route(12, false), 3);
    ASSERT_EQ(coins.size(), 4u);
    std::vector<float> taken_at;
    // Starts 2 before the first coin and ends about 2 past the last, in steps of 0.2, so each coin
    // is met over several steps. A coin that could be taken twice would make taken_at longer than
    // 4.
    for (float x = -2; x <= 14; x += 0.2f) {
        frame();
        for (const tal::coin_info& info : collect({x, 0, 0}))
            taken_at.push_back(info.position.x);
    }
    ASSERT_EQ(taken_at.size(), 4u);
    for (std::size_t i = 0; i < taken_at.size(); ++i)
        EXPECT_NEAR(taken_at[i], 4.0f * float(i), 0.05f);
    // One more frame lets the last collect effect end; after that neither coins nor effects are
    // left with the owner.
    frame();
    EXPECT_EQ(rig->owner.living_count(), 0u);
}

}  // namespace
