// The level loader as the entities use it: its owner operations, ids, routes, scene nodes,
// dynamic collision meshes, the player and message requests.

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Solid/Shape.h"
#include "test_level.h"
#include "world/entity_data/node_properties.h"
#include "world/locality/locality_control.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;
using strings = std::vector<std::string>;

class LoaderTest : public testing::Test {
protected:
    test_level level;
    boost::shared_ptr<tal::world> world = level.make_world();
    // This refers into the world, so it may be used only while the world lives. The members are
    // initialized in the order written, which the reference depends on.
    tal::loader& loader = *world->loader();
};

TEST_F(LoaderTest, ATakenEntityLivesUntilTheNextWorldUpdate)
{
    level.load(*world);
    auto crate = boost::make_shared<logging_entity>(level.log, "extra");
    loader.add(crate);
    EXPECT_EQ(crate->keeper, &loader);
    const tal::mortal* raw = crate.get();
    // From here the loader holds the only reference; raw serves just as the key to ask for the
    // entity.
    crate.reset();

    // The returned pointer is dropped at once, so only the loader's list of released entities
    // keeps the crate alive after this line.
    EXPECT_TRUE(loader.take(raw));
    EXPECT_FALSE(loader.take(raw)) << "a second take in the same frame finds nothing";
    EXPECT_FALSE(loader.keeps(raw));
    // Had the crate ended at the take, its "end extra" would be wiped here and missing from the
    // check after the update.
    level.log.clear();
    world->update();
    EXPECT_EQ(level.log, strings{"end extra"});

    auto stray = boost::make_shared<logging_entity>(level.log, "stray");
    // remove puts the entity on the release list even though it finds nothing to take out, so the
    // reset below does not end it.
    loader.remove(stray);
    stray.reset();
    EXPECT_EQ(level.log, strings{"end extra"}) << "a removed entity that was never kept lasts the frame too";
    world->update();
    EXPECT_EQ(level.log, (strings{"end extra", "end stray"}));
}

TEST_F(LoaderTest, DyingWithCoinsScattersFiveOverTheFullTurnAndKeepsThePickups)
{
    struct scatter {
        vec3 position;
        int count;
        float first, last;
    };
    std::vector<scatter> scatters;
    boost::shared_ptr<logging_entity> pickup = boost::make_shared<logging_entity>(level.log, "coin");
    tal::entity_factory_data* scattered_for = nullptr;
    // The fixture's world has no coin hook, so this test makes its own. The hook notes its
    // arguments and passes one pickup to spawn, as a real scatter would for each coin.
    const auto coin_world = level.make_world([&](tal::entity_factory_data& data, const vec3& position, int count,
                                                 float first, float last, const tal::spawn_function& spawn) {
        scattered_for = &data;
        scatters.push_back({position, count, first, last});
        spawn(pickup);
    });
    tal::loader& coins = *coin_world->loader();
    auto crate = boost::make_shared<logging_entity>(level.log, "crate");
    coins.add(crate);

    EXPECT_TRUE(crate->die_dropping_coins(vec3{4, 5, 6}));
    // The local pointer keeps the crate alive, so this second call is valid; it returns false
    // because the loader no longer keeps the crate, and the hook is not called again.
    EXPECT_FALSE(crate->die_dropping_coins(vec3{7, 8, 9})) << "nothing is dropped by an entity no longer kept";
    ASSERT_EQ(scatters.size(), 1u);
    // The cast picks the loader's entity_factory_data base, so that both sides are addresses of
    // the same base object.
    EXPECT_EQ(scattered_for, static_cast<tal::entity_factory_data*>(&coins));
    EXPECT_EQ(scatters[0].position, (vec3{4, 5, 6}));
    EXPECT_EQ(scatters[0].count, 5);
    EXPECT_EQ(scatters[0].first, 0.0f);
    EXPECT_EQ(scatters[0].last, 6.28f);
    // The pickup was given to spawn and nowhere else, so being kept here shows that spawn adds
    // what it receives to this loader.
    EXPECT_TRUE(coins.keeps(pickup.get()));
    EXPECT_EQ(pickup->keeper, &coins);
}

TEST_F(LoaderTest, IdsStartAtOneAndNeverRepeat)
{
    EXPECT_EQ(loader.next_id(), 1);
    EXPECT_EQ(loader.next_id(), 2);
    EXPECT_EQ(loader.next_id(), 3);
}

TEST_F(LoaderTest, TheFirstRouteOfANameIsKept)
{
    level.load(*world);
    const Ostrel::Reference<Ostrel::Spline> patrol = loader.route("patrol");
    ASSERT_TRUE(patrol);
    // The spline starts at its own origin and the node lifts it by 5. The second "patrol" starts
    // at (0, 0, 0) and runs along z, so the position and the direction below each tell the two
    // apart.
    EXPECT_EQ(patrol->Evaluate(0), (vec3{0, 5, 0})) << "the first \"patrol\", placed by its node";
    EXPECT_GT(patrol->GetDirection(0).x, 0.99f);
    // The crate names "rail" as its parent node, and that name is looked up among the routes. The
    // player start names no parent, so it has no route.
    EXPECT_EQ(loader.parent_route(level.node(crate_node)), loader.route("rail"));
    EXPECT_TRUE(loader.route("rail"));
    EXPECT_FALSE(loader.route("nowhere"));
    EXPECT_FALSE(loader.parent_route(level.node(player_start)));
}

TEST_F(LoaderTest, NodesAreFoundByTheirFirstName)
{
    level.load(*world);
    // find_node writes its result over the node it is given, so this starts as the player start to
    // make a change visible.
    Ostrel::EntityData found = level.node(player_start);
    loader.find_node(found, "patrol");
    EXPECT_EQ(tal::get_node_transform(found).t, (vec3{0, 5, 0})) << "the first \"patrol\"";
    loader.find_node(found, "nowhere");
    // The type is "Route" from the search before, not "PlayerStart": a failed search keeps
    // whatever the node last held.
    EXPECT_STREQ(found.GetType(), "Route") << "a name no node has leaves the node as it was";
}

TEST_F(LoaderTest, DynamicCollisionMeshesBelongToANodeUpTheirParentChain)
{
    level.load(*world);
    const auto* hinge = tal::get_dynamic_collision_mesh(level.node(hinge_mesh));
    const struct {
        test_node owner;
        const char* name;
        bool found;
    } cases[] = {
        {lid_node, "Hinge", true},    // the mesh's parent, the digits of its name dropped
        {crate_node, "Hinge", true},  // its grandparent
        {crate_node, "Hinge01", false},
        {ghost_node, "Hinge", false},  // no chain reaches it; the one through a missing node ends there
        {ghost_node, "Loop", false},   // chains that come back on themselves end
    };
    // The search climbs from the mesh through its parents until it meets the asking node.
    // "Hinge01" goes to "Lid1" and then "Crate1", so both find it, but only as "Hinge", because
    // the digits are cut from the mesh's name and not from the name asked for.
    for (const auto& c : cases) {
        const Ostrel::Reference<Ostrel::Solid::Shape> shape =
            loader.dynamic_collision_mesh(level.node(c.owner), c.name);
        ASSERT_EQ(bool(shape), c.found) << tal::get_node_name(level.node(c.owner)) << " " << c.name;
        if (shape) {
            EXPECT_EQ(shape->mesh, hinge);
        }
    }
}

TEST_F(LoaderTest, ThePlayerIsKeptByTheLevelAndAskedForWeakly)
{
    level.load(*world);
    EXPECT_TRUE(loader.keeps(level.player.get()));
    EXPECT_EQ(level.player->keeper, &loader);
    // The player has three bases at different addresses, so each pointer is compared after a cast
    // to the base it is asked for as.
    EXPECT_EQ(loader.player_point().get(), static_cast<const tal::point*>(level.player.get()));
    EXPECT_EQ(loader.player_target().get(), static_cast<const tal::target*>(level.player.get()));
    EXPECT_EQ(loader.player_mortal().get(), static_cast<tal::mortal*>(level.player.get()));

    level.player->die();
    level.player.reset();
    // die moves the player to the release list and the reset drops the test's reference, so it is
    // this update that destroys the player. Before it the weak pointers would still lock.
    world->update();
    EXPECT_THROW(loader.player_point(), boost::bad_weak_ptr);
    EXPECT_THROW(loader.player_target(), boost::bad_weak_ptr);
    EXPECT_THROW(loader.player_mortal(), boost::bad_weak_ptr);
    // This one hands out the weak pointer itself, so a missing player is found by asking and not
    // by an exception.
    EXPECT_TRUE(loader.player_avatar().expired());
}

TEST_F(LoaderTest, AMessageAskedForIsShownByTheNextUpdateOnly)
{
    const boost::function<void(const char*)> request = loader.message_request();
    request("first_key");
    request("tutorial_jump");
    // Asking only stores the key; the hook runs in the update. The second update adds no line
    // because the first has used the request up.
    EXPECT_TRUE(level.log.empty());
    world->update();
    world->update();
    EXPECT_EQ(level.log, strings{"message tutorial_jump"}) << "the later request of a frame replaces the earlier";

    // The request function does not keep the world alive and may outlive it, as entities can hold
    // on to it.
    world.reset();
    request("too_late");  // the level is gone: nothing happens
    EXPECT_EQ(level.log, strings{"message tutorial_jump"});
}

TEST(LoaderMessages, AMessageWithoutAHookThrows)
{
    test_level level;
    // The third argument, the message hook, is left empty. Asking still works because it only
    // stores the key, and the throw comes when the update calls the empty function.
    const auto world = tal::make_world({}, tal::make_locality_control(), {}, {});
    world->loader()->message_request()("key");
    EXPECT_THROW(world->update(), boost::bad_function_call);
}

}  // namespace
