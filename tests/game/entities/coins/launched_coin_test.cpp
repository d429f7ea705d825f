// Launched coins in a level rig: the catch window after launch, the expiry of ordinary coins
// (silent when never shown, a blink-out when shown) against the level coin that stays, the body
// released once the coin rests, and the fan and loot rule with their seeded draws.

#include <gtest/gtest.h>

#include <boost/function/function_base.hpp>
#include <boost/make_shared.hpp>
#include <cmath>

#include "Solid/Object3.h"
#include "Win/Hash/Random.h"
#include "coin_level.h"
#include "entities/coins/launched_coin.h"
#include "entities/coins/loot.h"

namespace {

// The loot rule depends on the target's health, so life is left open for a test to set.
struct player : tal::target {
    bool targetable() const override { return true; }
    vec3 position() const override { return {0, 0, 0}; }
    Ostrel::Xfm<3, float> transform() const override { return Ostrel::Xfm<3, float>().Identity(); }
    float health() const override { return life; }
    float life = 100;
};

class LaunchedCoin : public CoinLevel, public testing::Test {
protected:
    boost::shared_ptr<tal::launched_coin> launch(const char* kind, const vec3& velocity = {0, 0, 0},
                                                 const vec3& at = {0, 0, 0})
    {
        const auto coin =
            tal::make_launched_coin(kind, model("Coin"), pickups, rig->entity_processes, rig->bodies, at, velocity);
        rig->owner.add(coin);
        return coin;
    }
    // A floor that carries category 1, its top at y = 0.
    void lay_floor()
    {
        // A sphere of radius 100 centred at y = -100 is nearly flat at its top: one unit out it
        // has sunk by only 0.005. The largest float as mass and no gravity keep it in place when
        // coins land.
        Ostrel::Xfm<3, float> below;
        below.Identity().t = {0, -100, 0};
        floor =
            Ostrel::Solid::Object3::CreateIn(rig->bodies, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 100), below);
        floor->SetCategoryMask(1);
        floor->SetCollideMask(0);
        floor->SetMass(3.4028235e38f);
        floor->SetGravityEnabled(false);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }

    Ostrel::Reference<Ostrel::Solid::Object3> floor;
};

TEST_F(LaunchedCoin, CannotBeCaughtUntilFortyNineFramesHaveGone)
{
    lay_floor();
    const auto coin = launch("coin");
    // Even a probe at the coin's own position gets nothing after 48 frames; the 49th opens the
    // window. The test's pointer keeps the coin alive once the owner lets go, so its visible can
    // still be checked.
    frames(48);
    EXPECT_TRUE(collect(coin->visible().GetTransform().t).empty());
    EXPECT_TRUE(rig->owner.keeps(coin.get()));
    frame();
    const std::vector<tal::coin_info> taken = collect(coin->visible().GetTransform().t);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, re::name("coin"));
    EXPECT_FALSE(rig->owner.keeps(coin.get()));
    EXPECT_EQ(coin->visible().Space(), nullptr);
}

TEST_F(LaunchedCoin, RestsOnTheWorldAndReleasesItsBody)
{
    lay_floor();
    const auto coin = launch("coin", {0, 5, 0}, {0, 1, 0});
    frames(120);
    EXPECT_FALSE(coin->body()) << "a shown coin lying still costs no collide steps";
    EXPECT_NEAR(coin->visible().GetTransform().t.y, 0.0f, 0.05f);
}

TEST_F(LaunchedCoin, OrdinaryCoinsExpireThreeHundredFramesAfterLaunch)
{
    lay_floor();
    // A shown coin is still counted at frame 300 because its blink has begun, and is destroyed by
    // 361. One never shown has left the owner at 300 already, and its last reference is gone by
    // 301.
    const struct {
        const char* kind;
        bool shown;
        int living_after_300;  // the coin, and its fader while it blinks
        int gone_after;        // frames after launch when nothing is left; 0 for never
    } cases[] = {
        {"coin", true, 1, 361},
        {"coin", false, 0, 301},
        {"LevelCoin", true, 1, 0},
        {"LevelCoin", false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.shown ? " shown" : " never shown"));
        // A camera 500 units off is far beyond the drawing distance, so the pickup update never
        // switches the coin on.
        camera = c.shown ? vec3{0, 3, 12} : vec3{0, 5, 500};
        // A weak pointer, so that the test itself does not keep the coin alive and expired() shows
        // that nothing else does.
        const boost::weak_ptr<tal::launched_coin> coin = launch(c.kind);
        const unsigned int start = rig->frame();
        frames(299);
        EXPECT_TRUE(rig->owner.keeps(coin.lock().get()));
        frame();
        EXPECT_EQ(rig->owner.living_count(), std::size_t(c.living_after_300));
        if (c.gone_after == 0) {
            frames(100);
            EXPECT_TRUE(rig->owner.keeps(coin.lock().get())) << "a level coin never expires";
        } else {
            while (rig->frame() - start < unsigned(c.gone_after))
                frame();
            EXPECT_TRUE(coin.expired());
        }
        new_level();
    }
}

TEST_F(LaunchedCoin, AShownCoinBlinksOutOneFrameInFourAfterItsLastFrame)
{
    const boost::weak_ptr<tal::launched_coin> coin = launch("coin");
    int drawn_before_expiry = 0;
    std::vector<int> blinks;  // frames after launch, from the 300th, on which the coin's model reached the sorter
    // Does the work of frame() in separate steps, because the sorter's counts have to be read
    // after the visibles are drawn into it and before the flush.
    for (int after_launch = 1; after_launch <= 360; ++after_launch) {
        rig->step();
        pickups->update(camera);
        rig->sorter->SetView(rig->view);
        rig->visibles->Draw(rig->sorter);
        const Ostrel::FragmentSorter& sorter = *rig->sorter;
        const bool drawn =
            sorter.Count(Ostrel::FragmentSorter::kOpaque) + sorter.Count(Ostrel::FragmentSorter::kTranslucent) != 0;
        if (drawn && after_launch < 300)
            ++drawn_before_expiry;
        else if (drawn)
            blinks.push_back(after_launch);
        rig->sorter->Flush();
    }
    EXPECT_EQ(drawn_before_expiry, 299);
    std::vector<int> one_in_four;
    // Frames 300 and 301 are blank, then the coin shows on 302, 306 and so on up to 358, which
    // makes 15 blinks. The frame after the loop is the 361st, when the coin is gone.
    for (int after_launch = 302; after_launch <= 358; after_launch += 4)
        one_in_four.push_back(after_launch);
    EXPECT_EQ(blinks, one_in_four);
    frame();
    EXPECT_TRUE(coin.expired());
}

TEST_F(LaunchedCoin, AShownCoinNotDrawnOnItsLastFrameStillExpires)
{
    const boost::weak_ptr<tal::launched_coin> coin = launch("coin");
    frames(299);
    // Expiry must not depend on the coin being drawn on the very frame its time runs out.
    rig->step();  // frame 300 is not drawn
    frame();
    EXPECT_FALSE(rig->owner.keeps(coin.lock().get()));
}

TEST(CoinSpeed, JitterKeepsTheDirectionAndMovesTheSpeedByThreeAtMost)
{
    const vec3 v{2, 10, 2};
    for (const std::uint32_t state : {1u, 77u, 5057u}) {
        Ostrel::SetRandomState(state);
        // The state is set twice so that this draw and the one inside jitter_speed are the same
        // number. Draws from 0 to 32767 map onto -3 to 3: state 1 draws 41, which changes the
        // speed by about -2.99, from 10.39 to 7.40.
        const int draw = Ostrel::Random();
        Ostrel::SetRandomState(state);
        const vec3 jittered = tal::jitter_speed(v);
        EXPECT_NEAR(Ostrel::Length(jittered), Ostrel::Length(v) + float(draw) * 6.0f / 32767.0f - 3.0f, 1e-4f);
        EXPECT_NEAR(Ostrel::Dot(Ostrel::Normalize(jittered), Ostrel::Normalize(v)), 1.0f, 1e-5f);
    }
}

class Loot : public LaunchedCoin {
protected:
    struct thrown {
        std::string kind;
        float angle;
    };
    std::vector<thrown> scatter(float health, int count, std::uint32_t seed = 1)
    {
        target->life = health;
        Ostrel::SetRandomState(seed);
        std::vector<thrown> loot;
        const vec3 centre{0, 0, 0};
        tal::scatter_coins(target, pickups, rig->entity_processes, rig->bodies, centre, count, {0.0f, 6.28f},
                           [&](const boost::shared_ptr<tal::mortal>& made) {
                               const auto coin = boost::static_pointer_cast<tal::launched_coin>(made);
                               // Read before any step has moved the coin, so the angle is that of
                               // its starting place around the centre.
                               const vec3 at = coin->body()->GetPosition();
                               loot.push_back({coin->kind().text(), std::atan2(at.z, at.x)});
                               rig->owner.add(made);
                           });
        return loot;
    }
    static std::vector<std::string> kinds(const std::vector<thrown>& loot)
    {
        std::vector<std::string> result;
        for (const thrown& t : loot)
            result.push_back(t.kind);
        return result;
    }

    boost::shared_ptr<player> target = boost::make_shared<player>();
};

TEST_F(Loot, HurtPlayersGetFruitAndEveryPieceIsEvenlySpaced)
{
    // Fruit comes on top of the count: health 50 with count 5 gives 3 + 5 = 8 pieces, and 79.9
    // with count 0 still gives 3. At full health a gold or platinum coin takes the place of the
    // first plain one, so the total stays 5 and a count of 0 gives nothing.
    const struct {
        float health;
        int count;
        std::uint32_t seed;
        std::vector<std::string> kinds;
    } cases[] = {
        // The first draws from state 1 are 41, 18467, 6334, 26500, 19169, 15724, 11478, ...: each
        // fruit draws its model (41 % 7 = 6, 26500 % 7 = 5, 11478 % 7 = 5), then its speed and spin.
        {50, 5, 1, {"health", "health", "health", "coin", "coin", "coin", "coin", "coin"}},
        {79.9f, 0, 1, {"health", "health", "health"}},
        {99, 2, 1, {"health", "coin", "coin"}},
        // 41 is below one half: a gold coin; 18467 is no platinum.
        {100, 5, 1, {"gold coin", "coin", "coin", "coin", "coin"}},
        // From state 5057: 16552 (no gold), then 298 (platinum).
        {100, 5, 5057, {"platinum coin", "coin", "coin", "coin", "coin"}},
        {0, 5, 1, {"coin", "coin", "coin", "coin", "coin"}},  // a dead player: plain coins only
        {100, 0, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health) + ", count " + std::to_string(c.count));
        const std::vector<thrown> loot = scatter(c.health, c.count, c.seed);
        EXPECT_EQ(kinds(loot), c.kinds);
        const float step = 6.28f / float(loot.size());
        for (std::size_t i = 0; i < loot.size(); ++i) {
            // atan2 answers within half a turn either way, so the expected angle is folded into
            // that range too. For 8 pieces the step is 0.785, and piece 5 at 3.925 becomes -2.358.
            // The second remainder below keeps angles on either side of the fold close together.
            // With no loot the loop does not run and the infinite step goes unused.
            const float expected = std::remainder(step * float(i), 6.2831853f);
            EXPECT_NEAR(std::remainder(loot[i].angle - expected, 6.2831853f), 0.0f, 1e-3f) << i;
        }
        new_level();
    }
}

TEST_F(Loot, FruitModelsComeFromTheSeededDraws)
{
    std::vector<Ostrel::Reference<Ostrel::Model>> models;
    target->life = 10;
    // With a count of 0 only the three fruits are launched. Their model draws are the 1st, 4th and
    // 7th, as speed and spin take the two between: 41 % 7 = 6 is the watermelon, 26500 % 7 and
    // 11478 % 7 are both 5, the strawberry.
    Ostrel::SetRandomState(1);
    tal::scatter_coins(target, pickups, rig->entity_processes, rig->bodies, {0, 0, 0}, 0, {0.0f, 6.28f},
                       [&](const boost::shared_ptr<tal::mortal>& made) {
                           rig->owner.add(made);
                           models.push_back(boost::static_pointer_cast<tal::launched_coin>(made)->model());
                       });
    EXPECT_EQ(models, (std::vector{model("Watermelon"), model("Strawberry"), model("Strawberry")}));
}

TEST_F(Loot, AnEmptyAddIsRefused)
{
    // Full health and a count of 0 would launch nothing, yet the empty callback still throws, so
    // the refusal does not wait for a first coin.
    EXPECT_THROW(
        tal::scatter_coins(target, pickups, rig->entity_processes, rig->bodies, {0, 0, 0}, 0, {0.0f, 6.28f}, {}),
        boost::bad_function_call);
    EXPECT_THROW(
        tal::launch_coins("coin", {}, pickups, rig->entity_processes, rig->bodies, {0, 0, 0}, 2, {0.0f, 6.28f}, {}),
        boost::bad_function_call);
}

}  // namespace
