// Registration of the entity classes: the table's order, only classes whose entity exists, and the
// variant each multi-name adapter is bound with.

#include "world/factory_adapters/register_entity_factories.h"

#include <gmock/gmock.h>

#include "adapter_fixture.h"
#include "world/factory_adapters/game_makers.h"

namespace {

using testing::ElementsAre;

// Offers just the one function that the registration calls on a factory, so no real factory is
// needed.
struct recording_factory {
    void register_type(const char* name, const tal::entity_create_function& create)
    {
        // The list keeps the order and would show a class registered twice; the map sorts its keys
        // and overwrites, so it could show neither.
        names.push_back(name);
        functions[name] = create;
    }

    std::vector<std::string> names;
    std::map<std::string, tal::entity_create_function> functions;
};

// Every class name a level may hold, in the order the factory registers them.
const std::vector<std::string> every_class = {
    "Rigid",
    "Animated",
    "Pinata",
    "Toggle",
    "Checkpoint",
    "Tutorial Point",
    "Trigger Zone",
    "DeathZone",
    "RotatingBridge",
    "Escalator",
    "Tire Pile",
    "Anvil Cloud",
    "Purple Juicer",
    "Red Juicer",
    "Fan",
    "Shrinker",
    "Air Duct",
    "Gorvane Head",
    "Cheese Chomper",
    "Boss Alien Device",
    "Boss Banshee",
    "Boss Gorvane Banshee",
    "Boss Giant Robot",
    "Boss Pizza Oven",
    "Vacuum",
    "Coin",
    "CoinSpline",
    "Pickup",
    "Toaster",
    "Agent",
    "Cop",
    "Robot",
    "Skull",
    "Ghost",
    "Emitter",
    "Cannon Rider",
    "Item Pickup",
    "Camera Control Sphere",
    "Sound Source",
    "Pirate Cannon",
};

TEST(RegisterEntityFactories, RegistersEveryClassInTableOrderWhenEveryEntityExists)
{
    // Has every create function, so no class may be left out and the whole table is compared,
    // order included.
    fakes::recording_makers makers;
    recording_factory factory;
    tal::register_entity_factories(factory, makers);
    EXPECT_EQ(factory.names, every_class);
}

// The first entities: rigid props, coins and sound sources with what their adapters need.
struct first_makers {
    fakes::entity_maker make_rigid{"rigid"}, make_static_coin{"static_coin"}, make_sound_source{"sound_source"},
        make_following_emitter{"following_emitter"};
    fakes::effect_maker make_particle_emitter;
};

TEST(RegisterEntityFactories, RegistersOnlyTheClassesWhoseCreateFunctionExists)
{
    first_makers makers;
    recording_factory factory;
    tal::register_entity_factories(factory, makers);
    // Five members give four classes. Pickup is there without a maker of its own because it is
    // created like Coin, and the two emitter makers add no class.
    EXPECT_THAT(factory.names, ElementsAre("Rigid", "Coin", "Pickup", "Sound Source"));
}

TEST(RegisterEntityFactories, TheGameRegistersEveryClassInTableOrder)
{
    recording_factory game;
    // Without a second argument the registration uses the game's own makers, so a create function
    // they lack would show here as an absent name.
    tal::register_entity_factories(game);
    EXPECT_EQ(game.names, every_class);
}

class RegisteredAdapters : public fakes::AdapterTest {
protected:
    RegisteredAdapters()
    {
        // The nodes are all plain "Node" entities with the same properties. create_call picks the
        // adapter by class name, so any difference in the journal comes from the adapter and not
        // from the data.
        for (const char* name : {"Red", "Purple", "Skull", "Agent", "Cop", "Coin", "Pickup"})
            place("Node", name).String("Model name", "Coin").String("ID", "coin");
        write_model("Coin");
        load_scene();
        tal::register_entity_factories(factory, makers);
    }

    std::string create_call(const char* class_name, const char* node_name)
    {
        // at() throws for a class that was not registered, which fails the test instead of calling
        // an empty function.
        factory.functions.at(class_name)(node(node_name), *this);
        return fakes::take_journal().front();
    }

    recording_factory factory;
};

TEST_F(RegisteredAdapters, MultiNameClassesDifferOnlyInTheirVariant)
{
    // The second argument is the id, which counts up over the calls of this test; the third is the
    // variant, 0, 1 and 2 for the juicers. Agent and Cop carry theirs last, as 0 and 1, and
    // reordering these lines would change the ids.
    EXPECT_EQ(create_call("Red Juicer", "Red"), "make_juicer(handler, 1, 0, none)");
    EXPECT_EQ(create_call("Purple Juicer", "Purple"), "make_juicer(handler, 2, 1, none)");
    EXPECT_EQ(create_call("Skull", "Skull"), "make_juicer(handler, 3, 2, none)");
    EXPECT_EQ(create_call("Agent", "Agent"), "make_agent(handler, 4, @0,0,0, target, 0)");
    EXPECT_EQ(create_call("Cop", "Cop"), "make_agent(handler, 5, @0,0,0, target, 1)");
    // Compares the two calls with each other: they carry no id, so they must match to the letter
    // whichever of them runs first.
    EXPECT_EQ(create_call("Coin", "Coin"), create_call("Pickup", "Pickup"));
}

}  // namespace
