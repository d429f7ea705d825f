// The loot of a level: the level's player, pickups and spaces, and plain coins once the avatar is
// gone.

#include "entities/coins/level_loot.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include "Win/Hash/Random.h"
#include "coin_level.h"
#include "entities/coins/launched_coin.h"
#include "world/factory_adapters/game_entity_classes.h"

namespace {

// A player at the origin with 50 health. While the level knows it, the seeded scatters below
// include three health pickups; without it, they give plain coins.
struct hurt_player : tal::target {
    bool targetable() const override { return true; }
    vec3 position() const override { return {0, 0, 0}; }
    Ostrel::Xfm<3, float> transform() const override { return Ostrel::Xfm<3, float>().Identity(); }
    float health() const override { return 50; }
};

// Only what the loot reads; the rest is never asked for.
class level_services : public tal::entity_factory_data {
public:
    level_services(level_rig& rig, const boost::shared_ptr<tal::pickup_space>& pickups) : rig(rig), pickups(pickups) {}

    tal::owner& owner() override { return rig.owner; }
    tal::locality_control* locality_control() override { return rig.locality.get(); }
    boost::shared_ptr<tal::objectives> objectives() override { return rig.objectives; }
    int next_id() override { return 1; }
    boost::shared_ptr<const tal::point> player_point() override { return {}; }
    // Building a shared_ptr from an expired or empty weak_ptr throws boost::bad_weak_ptr, where
    // lock() would return null. A rule that asks for the target once the player is gone therefore
    // meets an exception, not an empty pointer.
    boost::shared_ptr<const tal::target> player_target() override
    {
        return boost::shared_ptr<const tal::target>(player);
    }
    boost::shared_ptr<tal::mortal> player_mortal() override { return {}; }
    boost::weak_ptr<tal::avatar> player_avatar() override { return {}; }
    boost::shared_ptr<tal::event_system> event_system() override { return rig.events; }
    boost::shared_ptr<tal::particle_system> particle_system() override { return rig.particles; }
    boost::shared_ptr<tal::sound_engine> sound_engine() override { return {}; }
    boost::shared_ptr<tal::uv_scroll> uv_scroll() override { return rig.uv_scroll; }
    boost::shared_ptr<tal::animation_events_handler> animation_events_handler() override { return {}; }
    void find_node(Ostrel::EntityData&, const char*) override {}
    Ostrel::Reference<Ostrel::Solid::Shape> dynamic_collision_mesh(const Ostrel::EntityData&, const char*) override
    {
        return {};
    }
    Ostrel::Reference<Ostrel::Spline> parent_route(const Ostrel::EntityData&) override { return {}; }
    Ostrel::Reference<Ostrel::Spline> route(const char*) override { return {}; }
    Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space() override { return rig.visibles; }
    Ostrel::Reference<Ostrel::ProcessSpace>& global_process_space() override { return rig.global_processes; }
    Ostrel::Reference<Ostrel::ProcessSpace>& process_space() override { return rig.entity_processes; }
    Ostrel::Reference<Ostrel::Solid::Space3>& body_space() override { return rig.bodies; }
    Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space() override { return rig.triggers; }
    boost::shared_ptr<tal::pickup_space> pickup_space() override { return pickups; }
    boost::function<void(const char*)> message_request() override { return {}; }

    level_rig& rig;
    boost::shared_ptr<tal::pickup_space> pickups;
    // Weak, so the test's own shared_ptr decides how long the player lives, and resetting this
    // field is enough to make the level forget it.
    boost::weak_ptr<hurt_player> player;
};

class LevelLoot : public CoinLevel, public testing::Test {
protected:
    // Runs the rule at the origin and returns the kinds in the order the rule makes them, so the
    // tests check the sequence as well as the counts.
    std::vector<std::string> scatter(const tal::coin_scatter& rule = tal::scatter_level_coins)
    {
        std::vector<std::string> kinds;
        rule(level, {0, 0, 0}, 2, 0.0f, 6.28f, [&](const boost::shared_ptr<tal::mortal>& made) {
            // The cast is unchecked: everything a rule makes must be a launched_coin, or reading
            // its kind is undefined behaviour.
            kinds.push_back(boost::static_pointer_cast<tal::launched_coin>(made)->kind().text());
            rig->owner.add(made);
        });
        return kinds;
    }

    // Built from the rig and pickups of the CoinLevel base, which is constructed before this
    // member.
    level_services level{*rig, pickups};
};

TEST_F(LevelLoot, ScattersForTheLevelsPlayerOrPlainCoinsWithoutOne)
{
    const auto player = boost::make_shared<hurt_player>();
    level.player = player;
    // The expected list belongs to this seed. A rule that draws random numbers in another order or
    // number can change it without being wrong in its odds.
    Ostrel::SetRandomState(1);
    EXPECT_EQ(scatter(), (std::vector<std::string>{"health", "health", "health", "coin", "coin"}));
    // Empties just the level's weak pointer; the local player is still alive. The second scatter
    // carries on from the random state the first one left, with no new seed.
    level.player.reset();
    EXPECT_EQ(scatter(), (std::vector<std::string>{"coin", "coin"}));
}

TEST_F(LevelLoot, TheGamesLevelsDropThisLoot)
{
    const tal::coin_scatter rule = tal::game_entity_classes().scatter_coins;
    // Stops here because calling an empty boost::function would throw bad_function_call and hide
    // this message.
    ASSERT_FALSE(rule.empty()) << "entities of the game's levels would die dropping nothing";
    const auto player = boost::make_shared<hurt_player>();
    level.player = player;
    // The same seed and player as in the test above, so the same list shows that the game's
    // registered rule behaves like scatter_level_coins.
    Ostrel::SetRandomState(1);
    EXPECT_EQ(scatter(rule), (std::vector<std::string>{"health", "health", "health", "coin", "coin"}));
}

}  // namespace
