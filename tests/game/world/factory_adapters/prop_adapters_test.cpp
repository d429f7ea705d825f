// The adapters of props, pickups, emitters and sounds: what each reads of its node and passes to
// its create function, the markers, sounds and subscriptions it adds, and what it registers.

#include "world/factory_adapters/prop_adapters.h"

#include <gmock/gmock.h>

#include "adapter_fixture.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"

namespace {

using testing::ElementsAre;
using lines = std::vector<std::string>;
using makers_type = fakes::recording_makers;

// Builds the bytes of a resource with a single model, made of one triangle and one default
// material. The Crate node refers to it by index 0, which the journal shows as model
// level1.lvl.scene#0.
std::vector<std::uint8_t> crate_models()
{
    // One triangle is enough, since the tests only check which model is passed on and never its
    // geometry.
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::ResourceWriter resource;
    resource.AddMaterial(tools::WriteMaterial(tools::MaterialInput{}));
    resource.AddModel("Crate", -1, resource.AddMesh(tools::WriteMesh(triangle).record), {0});
    return resource.Write();
}

// Fixture with one scene for props, pickups, emitters and sounds. Besides complete nodes it holds
// some that lack a property or name a missing node, for the tests of defaults and failures.
class PropAdapters : public fakes::AdapterTest {
protected:
    PropAdapters()
    {
        // One collision triangle is shared by the crate, the tutorial point and the three belts,
        // which is why all of their lines read "shape of mesh0".
        const std::int32_t mesh = std::int32_t(writer.AddCollisionMesh(
            tools::WriteCollisionMesh({tools::CollisionTriangle{{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}}})));
        writer.SetModelBlock(crate_models());
        // A straight spline from z 0 to z 6. It has no name in the fakes' table, so it is
        // described by its length, 6.
        const std::int32_t row = std::int32_t(
            writer.AddSpline({{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 0, 6}, {0, 0, 6}, {0, 0, 6}}}, false));
        place("Pirate Cannon", "Cannon", {1, 0, 0}).Integer("Loaded", 1);
        place("Rigid", "Crate").Model("model", 0).CollisionMesh("collisionMesh3", mesh);
        place("Toaster", "Toaster");
        place("Emitter", "Torch").String("Emitter name", "Fire");
        place("Tutorial Point", "Hint").CollisionMesh("collisionMesh3", mesh).String("Localization key", "hint_jump");
        // Gold and Hammer go through the same adapter. Their IDs differ, and the journal expects
        // the marker effect for the hammer but not for the gold coin.
        place("Coin", "Gold").String("ID", "gold coin").String("Model name", "Coin");
        place("Pickup", "Hammer").String("ID", "Hammer").String("Model name", "Coin");
        place("Item Pickup", "Crystal").String("Pickup type", "red crystal");
        place("Fan", "Fan").String("parentNodeName", "FanTrack");
        // The priority of 0.5 is expected as 15 in the create line, while the distances and the
        // volume arrive unchanged.
        place("Sound Source", "Waterfall", {5, 0, 0})
            .Float("Distance 1", 3.0f)
            .Float("Distance 2", 30.0f)
            .Float("Volume", 0.8f)
            .Float("Priority", 0.5f)
            .String("Sound name", "Falls");
        // Has none of the sound properties. The expected line then shows priority 0, an empty
        // name, and 3.40282e+38, the largest float, for both distances and the volume.
        place("Sound Source", "Quiet");
        // A vent's size is its basis; the mesh's radius plays no part.
        writer.AddEntity("Air Duct")
            .String("nodeName", "DuctA")
            .Vector("pos", {0, 0, 0})
            .Matrix("basis", {2, 0, 0, 0, 2, 0, 0, 0, 2})
            .String("parentNodeName", "DuctB")
            .Integer("Vertical", 1)
            .Float("meshBoundingRadius", 3.0f)
            .String("Enable", "Ducts_On");
        // The far end of DuctA, which finds it through its parent name. It has no Vertical
        // property, so the second flag in the create line is false.
        place("Air Duct", "DuctB", {3, 0, 0});
        // Lonely names no parent and Lost names one that does not exist, so neither has a second
        // end.
        place("Air Duct", "Lonely");
        place("Air Duct", "Lost").String("parentNodeName", "Nowhere");
        place("CoinSpline", "Row")
            .String("ID", "coin")
            .String("Model name", "Coin")
            .Spline("spline", row)
            .Float("spacing", 2.0f);
        // Like Row but without the spline, to reach the path that reports a bad property.
        place("CoinSpline", "Bare").String("ID", "coin").String("Model name", "Coin");
        // The part of the name after the exclamation mark decides which speed events a belt
        // follows. The plain Belt is the case that follows none.
        for (const char* belt : {"Belt", "Belt!dual_conveyor", "Belt!conveyor002"})
            place("Escalator", belt).CollisionMesh("collisionMesh3", mesh).String("Force vector", "1,0,2");
        // The coins and the hammer name this model, and their lines show it as Coin.model#0.
        write_model("Coin");
        add_route("FanTrack", 10.0f);
        load_scene();
    }

    // Returns the lines an adapter wrote and the localities entered, after restarting the ids. The
    // localities are read first, because take_journal empties the journal that both go through.
    std::pair<lines, lines> made(const std::function<tal::entity_pointer()>& adapt)
    {
        last_id = 0;
        fakes::take_journal();
        adapt();
        const lines entered = entered_localities();
        return {fakes::take_journal(), entered};
    }
};

// Keep the order of the cases: entities of one kind are numbered through the whole test, so the
// hammer is static_coin#2 and the crystal's marker is following_emitter#3.
TEST_F(PropAdapters, EachAdapterPassesItsNodeToItsCreateFunction)
{
    // The same effect marks the tutorial point, the hammer and the crystal.
    const std::string marker_effect = "make_particle_emitter(particles, 'Full_Object_Interact_Const')";
    const std::string marker_owned = "owner.add(following_emitter)";  // the first of three
    const struct {
        const char* node;
        std::function<tal::entity_pointer()> adapt;
        lines journal;
        // Empty for coins, free sound sources and escalators, which are not switched by locality.
        // A duct enters once for each of its two ends, and a marker emitter enters separately from
        // the thing it follows.
        lines entered;
    } cases[] = {
        {"Cannon",
         [&] { return run(tal::pirate_cannon_adapter<makers_type>, "Cannon"); },
         {"make_pirate_cannon(1, @1,0,0, true, handler)", "owner.add(pirate_cannon)"},
         {"enter pirate_cannon"}},
        {"Crate",
         [&] { return run(tal::rigid_adapter<makers_type>, "Crate"); },
         {"make_rigid(@0,0,0, model level1.lvl.scene#0, shape of mesh0)", "owner.add(rigid)"},
         {"enter rigid"}},
        {"Toaster",
         [&] { return run(tal::toaster_adapter<makers_type>, "Toaster"); },
         {"make_toaster(handler, 1, @0,0,0)", "owner.add(toaster)"},
         {"enter toaster"}},
        {"Torch",
         [&] { return run(tal::emitter_adapter<makers_type>, "Torch"); },
         {"make_particle_emitter(particles, 'Fire')", "make_emitter(@0,0,0, effect 'Fire')", "owner.add(emitter)"},
         {"enter emitter"}},
        {"Hint",
         [&] { return run(tal::tutorial_point_adapter<makers_type>, "Hint"); },
         {"make_tutorial_point(@0,0,0, shape of mesh0, 'hint_jump', handler, callback)", "owner.add(tutorial_point)",
          marker_effect,
          "make_following_emitter(effect 'Full_Object_Interact_Const', "
          "tutorial_point)",
          marker_owned},
         {"enter following_emitter", "enter tutorial_point"}},
        {"Gold",
         [&] { return run(tal::coin_adapter<makers_type>, "Gold"); },
         {"make_static_coin(name 'gold coin', model Coin.model#0, pickups, (0,0,0))", "owner.add(static_coin)"},
         {}},
        {"Hammer",
         [&] { return run(tal::coin_adapter<makers_type>, "Hammer"); },
         {"make_static_coin(name 'Hammer', model Coin.model#0, pickups, (0,0,0))", "owner.add(static_coin#2)",
          marker_effect, "make_following_emitter(effect 'Full_Object_Interact_Const', static_coin#2)",
          "owner.add(following_emitter#2)"},
         {"enter following_emitter#2"}},
        {"Crystal",
         [&] { return run(tal::item_pickup_adapter<makers_type>, "Crystal"); },
         {"make_item_pickup(1, 'red crystal', @0,0,0, (0,0,0), handler)", "owner.add(item_pickup)", marker_effect,
          "make_following_emitter(effect 'Full_Object_Interact_Const', item_pickup)", "owner.add(following_emitter#3)"},
         {"enter following_emitter#3", "enter item_pickup"}},
        {"Fan",
         [&] { return run(tal::fan_adapter<makers_type>, "Fan"); },
         {"make_fan(handler, 1, route FanTrack)", "owner.add(fan)",
          "make_attached_sound_source(sound, global process, 15, 1, 5, 1, 'Enemy_Fan_Move_LP', listener, fan)",
          "owner.add(attached_sound_source)"},
         {"enter fan"}},
        {"Waterfall",
         [&] { return run(tal::sound_source_adapter<makers_type>, "Waterfall"); },
         {"make_sound_source(sound, global process, 15, 3, 30, 0.8, 'Falls', listener, (5,0,0))",
          "owner.add(sound_source)"},
         {}},
        {"Quiet",
         [&] { return run(tal::sound_source_adapter<makers_type>, "Quiet"); },
         {"make_sound_source(sound, global process, 0, 3.40282e+38, 3.40282e+38, 3.40282e+38, '', listener, "
          "(0,0,0))",
          "owner.add(sound_source#2)"},
         {}},
        {"DuctA",
         [&] { return run(tal::air_duct_adapter<makers_type>, "DuctA"); },
         {"make_air_duct(2, @0,0,0/2,2,2, true, 1, @3,0,0, false, particles)", "owner.add(air_duct)"},
         {"enter air_duct first end", "enter air_duct second end"}},
        {"Belt",
         [&] { return run(tal::escalator_adapter<makers_type>, "Belt"); },
         {"make_escalator(@0,0,0, (1,0,2), body space, shape of mesh0)", "owner.add(escalator)"},
         {}},
    };
    for (const auto& c : cases) {
        const auto [journal, entered] = made(c.adapt);
        // An EXPECT rather than an ASSERT, so one failing case does not hide the others; the
        // node's name tells which one failed.
        EXPECT_EQ(journal, c.journal) << c.node;
        EXPECT_EQ(entered, c.entered) << c.node;
    }
}

// A duct without its other end is skipped quietly: the adapter returns an empty pointer and does
// not throw, unlike the coin spline without its spline below.
TEST_F(PropAdapters, ADuctNeedsTheNodeItsParentNameNames)
{
    EXPECT_FALSE(run(tal::air_duct_adapter<makers_type>, "Lonely"));
    EXPECT_FALSE(run(tal::air_duct_adapter<makers_type>, "Lost"));
    // An empty matcher list accepts only an empty journal, so nothing was created or handed to the
    // owner for either duct.
    EXPECT_THAT(fakes::take_journal(), ElementsAre());
}

TEST_F(PropAdapters, ACoinSplineHandsItsCoinsToTheOwnerAndIsNoEntity)
{
    // The result is empty even on success, as a row of coins has no single entity to return. The
    // coins reach the owner through the callback instead.
    EXPECT_FALSE(run(tal::coin_spline_adapter<makers_type>, "Row"));
    // The two coins come from the fake placer, which adds two whatever it is given; they are not
    // worked out from the length 6 and the spacing 2.
    EXPECT_THAT(fakes::take_journal(),
                ElementsAre("place_coins_along_spline(name 'coin', model Coin.model#0, pickups, spline of length 6, 2, "
                            "callback)",
                            "owner.add(spline_coin)", "owner.add(spline_coin#2)"));
    EXPECT_THAT(owned(), ElementsAre("spline_coin", "spline_coin#2"));

    // The reporter writes its line and then throws, so the placer is never called and no coin is
    // added.
    EXPECT_THROW(run(tal::coin_spline_adapter<makers_type>, "Bare"), std::runtime_error);
    EXPECT_THAT(fakes::take_journal(), ElementsAre("report_bad_property('spline')"));
}

TEST_F(PropAdapters, SubscribedEventsRunTheEntitysOperationsWhileItLives)
{
    // The order of these three calls fixes the order of the expected lines, in which the fan's
    // attached source comes before the free one.
    run(tal::fan_adapter<makers_type>, "Fan");
    run(tal::sound_source_adapter<makers_type>, "Waterfall");
    run(tal::air_duct_adapter<makers_type>, "DuctA");
    fakes::take_journal();
    for (const char* event :
         {"GLOBAL_PAUSE_SOUND_SOURCES", "GLOBAL_UNPAUSE_SOUND_SOURCES", "Ducts_On", "kill_all_enemies"})
        fire(event);
    // The pause and unpause events reach both kinds of sound source. The last event makes the
    // owner take the fan and leaves the duct and the waterfall alone.
    EXPECT_THAT(fakes::take_journal(),
                ElementsAre("attached_sound_source.pause", "sound_source.pause", "attached_sound_source.resume",
                            "sound_source.resume", "air_duct.enable", "owner.take(fan)"));
}

// Each belt receives the same three events, so the lines show both which events it follows and
// which it ignores.
TEST_F(PropAdapters, AnEscalatorsNameChoosesTheSpeedEventsItFollows)
{
    const struct {
        const char* node;
        lines calls;
    } cases[] = {
        {"Belt", {}},
        {"Belt!dual_conveyor", {"escalator.increase_speed", "escalator.normal_speed"}},
        {"Belt!conveyor002", {"escalator.stop"}},
    };
    for (const auto& c : cases) {
        // Restarts the count, so that every belt is called plain escalator and not escalator#2 or
        // escalator#3 in the later rounds.
        fakes::forget_names();
        const auto belt = run(tal::escalator_adapter<makers_type>, c.node);
        // Drops the lines of the belt's creation, leaving only what the events cause.
        fakes::take_journal();
        for (const char* event : {"Increase_Speed", "Normal_Speed", "Stop_Speed"})
            fire(event);
        EXPECT_EQ(fakes::take_journal(), c.calls) << c.node;
        // Lets go of this round's belt before the next one starts. Otherwise the dual conveyor
        // could still answer Increase_Speed in the round that expects only escalator.stop.
        keeper.living.clear();
    }
}

}  // namespace
