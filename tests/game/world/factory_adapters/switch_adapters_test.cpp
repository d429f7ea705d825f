// The adapters of switches, zones, bridges and hazards: what each reads of its node and passes to
// its create function, the callbacks and subscriptions it wires, and what it registers.

#include "world/factory_adapters/switch_adapters.h"

#include <gmock/gmock.h>

#include "adapter_fixture.h"

namespace {

using testing::ElementsAre;
using lines = std::vector<std::string>;

// One scene serves all tests but the last, which loads its own. Several nodes come in pairs that
// differ in a single property, so that a difference in the journal can be traced to it.
class SwitchAdapters : public fakes::AdapterTest {
protected:
    SwitchAdapters()
    {
        // One triangle is enough, since only the shape's identity matters: every node that uses
        // this index is expected to pass "shape of mesh0".
        const std::uint32_t mesh = writer.AddCollisionMesh(
            tools::WriteCollisionMesh({tools::CollisionTriangle{{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}}}));
        // The pivot differs from the node's own place, so the journal shows which is which: @1,2,3
        // is the place and @4,5,6 the pivot. The identity basis keeps the diagonal out of the
        // text.
        place("Checkpoint", "Gate", {1, 2, 3})
            .CollisionMesh("collisionMesh3", std::int32_t(mesh))
            .String("parentNodeName", "Path1")
            .Vector("pivotPos", {4, 5, 6})
            .Matrix("pivotBasis", {1, 0, 0, 0, 1, 0, 0, 0, 1});
        // Second link of the chain from Gate; Path0 ends it by naming no parent.
        place("Route", "Path1").String("parentNodeName", "Path0");
        place("Route", "Path0");
        place("Checkpoint", "Start")
            .CollisionMesh("collisionMesh3", std::int32_t(mesh))
            .Vector("pivotPos", {7, 8, 9})
            .Matrix("pivotBasis", {1, 0, 0, 0, 1, 0, 0, 0, 1});
        // The plus sign is not part of the event's name: the callback is expected to raise
        // "Open_Gate" by one.
        place("Trigger Zone", "Zone").CollisionMesh("collisionMesh3", std::int32_t(mesh)).String("Event", "+Open_Gate");
        place("Tire Pile", "Tires")
            .CollisionMesh("collisionMesh3", std::int32_t(mesh))
            .Float("Bounce", 2.5f)
            .String("When bounced, emit", "Bounced");
        // Same as Tires but without an event to emit, so no set_on_bounced call may appear.
        place("Tire Pile", "QuietTires").CollisionMesh("collisionMesh3", std::int32_t(mesh)).Float("Bounce", 2.5f);
        place("Shrinker", "Machine", {0, 1, 0});
        place("Camera Control Sphere", "ZoomIn", {1, 0, 0})
            .String("Camera type", "Zoom in")
            .Float("meshBoundingRadius", 3.0f)
            .Integer("First time only", 1);
        // Spelled with a capital I, unlike ZoomIn's "Zoom in". The comparison is exact, so this
        // sphere is expected to fire the ZoomOut events.
        place("Camera Control Sphere", "ZoomOut", {2, 0, 0}).String("Camera type", "Zoom In");
        place("DeathZone", "Pool").CollisionMesh("collisionMesh3", std::int32_t(mesh)).String("Death Type", "Water");
        // Differs from Pool only in the case of one letter, and gets no contact callback for it.
        place("DeathZone", "Pond").CollisionMesh("collisionMesh3", std::int32_t(mesh)).String("Death Type", "water");
        place("Anvil Cloud", "Cloud")
            .CollisionMesh("collisionMesh3", std::int32_t(mesh))
            .String("Fall Type", "Land")
            .Float("Anvil Region Size", 6.0f)
            .String("Enable", "Clouds_On")
            .String("Disable", "Clouds_Off");
        // The two blanks in "When acted  on, emit" belong to the property's name and must stay.
        // The "Goto" properties name the events that make the bridge turn.
        place("RotatingBridge", "Bridge")
            .Integer("World collision", 1)
            .String("When start moving, emit", "Bridge_Start")
            .String("When acted  on, emit", "Bridge_Acted")
            .String("Goto +90", "Turn_Right")
            .String("Goto -180", "Turn_Back");
        // Has no properties of its own, so neither a body nor callbacks are expected, only
        // creation and registration.
        place("RotatingBridge", "BareBridge");
        // Touch and weapon are both set, which gives the trigger mask 2 + 8 = 10. The create call
        // takes the On animation before the Off one, so 'Down' comes ahead of 'Up'. The looping
        // sound makes the adapter create a second entity, the attached sound source.
        place("Toggle", "Lever")
            .String("Model name", "Lever")
            .Integer("Follow (parent) spline", 1)
            .String("parentNodeName", "Track")
            .Integer("Turn on (parent) spline", 1)
            .Integer("Toggle on Weapon", 1)
            .Integer("Toggle on Touch", 1)
            .String("Off animation name", "Up")
            .String("On animation name", "Down")
            .String("Hit type", "push")
            .Float("Animation time", 2.0f)
            .String("When reach On, emit", "Lever_On")
            .String("Goto On", "Lever_Goto_On")
            .String("Goto Off", "Lever_Goto_Off")
            .Integer("Melee collision", 1)
            .String("Looping sound name", "Lever_Hum")
            .Float("Looping sound D1", 2.0f)
            .Float("Looping sound D2", 8.0f)
            .Float("Looping sound volume", 0.5f)
            .Float("Looping sound priority", 0.5f);
        // Gator is used by no node here; the last test needs it for its toggles.
        write_model("Lever");
        write_model("Gator");
        // Carries the name that Lever gives as its parent, which is why the create call shows
        // "route Track".
        add_route("Track", 10.0f);
        load_scene();
    }

    // The journal and the locality registrations of one adapter run, with ids from 1.
    std::pair<lines, lines> made(const std::function<tal::entity_pointer()>& adapt)
    {
        // Lets every case expect id 1, wherever it stands in the table.
        last_id = 0;
        // Drops what earlier work left behind, so the first line is the adapter's create call.
        fakes::take_journal();
        adapt();
        const lines entered = entered_localities();
        return {fakes::take_journal(), entered};
    }

    // An event's value works as a counter here: 0 before it is fired and 1 after firing it once.
    int fired(const char* name) const { return events->value(re::name(name)); }
};

TEST_F(SwitchAdapters, EachAdapterPassesItsNodeToItsCreateFunction)
{
    // Ids start anew for each case but names do not: the second tire pile is "tire_pile#2" because
    // Tires ran first. Moving a case past another of its kind changes the expected names.
    const struct {
        std::function<tal::entity_pointer()> adapt;
        lines journal;
        // Death zones expect none: they are handed the trigger space and the process in their
        // create call and are only added to the owner.
        lines entered;
    } cases[] = {
        {[&] { return run(tal::checkpoint_adapter<fakes::recording_makers>, "Gate"); },
         {"make_checkpoint(1, @1,2,3, @4,5,6, shape of mesh0, name 'Gate')", "owner.add(checkpoint)",
          "checkpoint.add_on_reached(callback)"},
         {"enter checkpoint"}},
        {[&] { return run(tal::trigger_zone_adapter<fakes::recording_makers>, "Zone"); },
         {"make_trigger_zone(@0,0,0, shape of mesh0, callback)", "owner.add(trigger_zone)"},
         {"enter trigger_zone"}},
        {[&] { return run(tal::tire_pile_adapter<fakes::recording_makers>, "Tires"); },
         {"make_tire_pile(@0,0,0, shape of mesh0, 2.5)", "tire_pile.set_on_bounced(callback)", "owner.add(tire_pile)"},
         {"enter tire_pile"}},
        {[&] { return run(tal::tire_pile_adapter<fakes::recording_makers>, "QuietTires"); },
         {"make_tire_pile(@0,0,0, shape of mesh0, 2.5)", "owner.add(tire_pile#2)"},  // binds no event
         {"enter tire_pile#2"}},
        {[&] { return run(tal::shrinker_adapter<fakes::recording_makers>, "Machine"); },
         {"make_shrinker(handler, @0,1,0)", "shrinker.set_on_activation_end(callback)",
          "shrinker.set_on_activation_start(callback)", "owner.add(shrinker)"},
         {"enter shrinker"}},
        {[&] { return run(tal::camera_control_sphere_adapter<fakes::recording_makers>, "ZoomIn"); },
         {"make_camera_control_sphere(true, target, (1,0,0), 3, callback, callback)",
          "owner.add(camera_control_sphere)"},
         {"enter camera_control_sphere"}},
        {[&] { return run(tal::death_zone_adapter<fakes::recording_makers>, "Pool"); },
         {"make_death_zone(1, @0,0,0, 'Water', trigger space, shape of mesh0, process)",
          "death_zone.set_on_contact(callback)", "owner.add(death_zone)"},
         {}},
        {[&] { return run(tal::death_zone_adapter<fakes::recording_makers>, "Pond"); },
         {"make_death_zone(1, @0,0,0, 'water', trigger space, shape of mesh0, process)", "owner.add(death_zone#2)"},
         {}},
        {[&] { return run(tal::anvil_cloud_adapter<fakes::recording_makers>, "Cloud"); },
         {"make_anvil_cloud(handler, 1, 6, @0,0,0, shape of mesh0, target, 'Land')",
          "anvil_cloud.set_fall_sound(callback)", "owner.add(anvil_cloud)"},
         {"enter anvil_cloud"}},
        {[&] { return run(tal::rotating_bridge_adapter<fakes::recording_makers>, "Bridge"); },
         {"make_rotating_bridge(handler, 1, @0,0,0, process)", "build_node_collision(rotating_bridge)",
          "rotating_bridge.attach_body(collision of rotating_bridge)", "rotating_bridge.set_on_start_moving(callback)",
          "rotating_bridge.set_on_acted_on(callback)", "owner.add(rotating_bridge)"},
         {"enter rotating_bridge"}},
        {[&] { return run(tal::rotating_bridge_adapter<fakes::recording_makers>, "BareBridge"); },
         {"make_rotating_bridge(handler, 1, @0,0,0, process)", "build_node_collision(rotating_bridge#2)",
          "owner.add(rotating_bridge#2)"},
         {"enter rotating_bridge#2"}},  // turns, but nothing acts on it
        {[&] { return run(tal::toggle_adapter<fakes::recording_makers>, "Lever"); },
         {"make_toggle(handler, 1, @0,0,0, process, resource Lever.model, 'Down', 'Up', route Track, 1, false, true)",
          "make_attached_sound_source(sound, global process, 15, 2, 8, 0.5, 'Lever_Hum', listener, toggle)",
          "owner.add(attached_sound_source)", "build_node_collision(toggle)",
          "toggle.set_trigger(collision of toggle, 'push', 10)", "toggle.set_animation_time(2)",
          "toggle.set_on_reach_on(callback)", "owner.add(toggle)", "bind_model(uv scroll, toggle)"},
         {"enter toggle"}},
    };
    for (const auto& c : cases) {
        const auto [journal, entered] = made(c.adapt);
        EXPECT_EQ(journal, c.journal);
        // Each case expects at least its create line, so front() exists and can tell which case
        // failed.
        EXPECT_EQ(entered, c.entered) << c.journal.front();
    }
}

TEST_F(SwitchAdapters, ACheckpointBelowRouteLinksIsAnObjectiveUntilReached)
{
    const fakes::vec3 respawn{4, 5, 6};
    // The cast holds because adapters run with recording_makers create fake_entity objects. A
    // const view is enough for looking up callbacks and calling them.
    const auto gate = boost::static_pointer_cast<const fakes::fake_entity>(
        run(tal::checkpoint_adapter<fakes::recording_makers>, "Gate"));
    // Created after Gate, yet Gate is expected at index 1 below: the position in the list follows
    // the depth of the links and not the order of creation.
    run(tal::checkpoint_adapter<fakes::recording_makers>, "Start");
    // Has to stop the test on failure, because the next lines read index 1.
    ASSERT_EQ(goals->positions().size(), 2u) << "two links deep: objective 1";
    EXPECT_EQ(goals->positions()[1].x, respawn.x);
    EXPECT_EQ(goals->positions()[1].z, respawn.z);
    gate->callbacks.at("add_on_reached")();
    // Start's pivot has an x of 7, so an x of 4 could only come from Gate.
    for (const fakes::vec3& at : goals->positions())
        EXPECT_NE(at.x, respawn.x);
}

TEST_F(SwitchAdapters, EmitCallbacksFireTheirNodesEvents)
{
    const auto zone = boost::static_pointer_cast<const fakes::fake_entity>(
        run(tal::trigger_zone_adapter<fakes::recording_makers>, "Zone"));
    const auto tires = boost::static_pointer_cast<const fakes::fake_entity>(
        run(tal::tire_pile_adapter<fakes::recording_makers>, "Tires"));
    const auto machine = boost::static_pointer_cast<const fakes::fake_entity>(
        run(tal::shrinker_adapter<fakes::recording_makers>, "Machine"));
    const auto zoom_in = boost::static_pointer_cast<const fakes::fake_entity>(
        run(tal::camera_control_sphere_adapter<fakes::recording_makers>, "ZoomIn"));
    const auto zoom_out = boost::static_pointer_cast<const fakes::fake_entity>(
        run(tal::camera_control_sphere_adapter<fakes::recording_makers>, "ZoomOut"));
    const auto bridge = boost::static_pointer_cast<const fakes::fake_entity>(
        run(tal::rotating_bridge_adapter<fakes::recording_makers>, "Bridge"));

    // Zone, Tires and Bridge name their events in their nodes, while the shrinker and the camera
    // spheres use names fixed in their adapters. Of a sphere's two callbacks the fifth argument is
    // for entering and the sixth for leaving.
    const struct {
        boost::function<void()> callback;
        const char* event;
    } cases[] = {
        {zone->callbacks.at("argument 3"), "Open_Gate"},
        {tires->callbacks.at("set_on_bounced"), "Bounced"},
        {machine->callbacks.at("set_on_activation_end"), "Shrink machine"},
        {machine->callbacks.at("set_on_activation_start"), "Freeze"},
        {zoom_in->callbacks.at("argument 5"), "CAMERA_EnterZoomIn"},
        {zoom_in->callbacks.at("argument 6"), "CAMERA_ExitZoomIn"},
        {zoom_out->callbacks.at("argument 5"), "CAMERA_EnterZoomOut"},
        {zoom_out->callbacks.at("argument 6"), "CAMERA_ExitZoomOut"},
        {bridge->callbacks.at("set_on_start_moving"), "Bridge_Start"},
        {bridge->callbacks.at("set_on_acted_on"), "Bridge_Acted"},
    };
    for (const auto& c : cases) {
        // A value of 0 beforehand shows that neither creating the entity nor an earlier callback
        // in the table fired this event.
        EXPECT_EQ(fired(c.event), 0) << c.event;
        c.callback();
        EXPECT_EQ(fired(c.event), 1) << c.event;
    }
}

TEST_F(SwitchAdapters, SubscribedEventsRunTheEntitysOperationsWhileItLives)
{
    auto cloud = run(tal::anvil_cloud_adapter<fakes::recording_makers>, "Cloud");
    auto bridge = run(tal::rotating_bridge_adapter<fakes::recording_makers>, "Bridge");
    auto lever = run(tal::toggle_adapter<fakes::recording_makers>, "Lever");
    // Drops the lines written during creation, leaving only what the events cause.
    fakes::take_journal();
    // Eight events and eight expected lines, in the same order. "Enable Boss Cloud" and the pause
    // event stand in no node, so the adapters subscribe to them on their own; the pause reaches
    // the sound source made along with Lever.
    for (const char* event : {"Clouds_On", "Clouds_Off", "Enable Boss Cloud", "Turn_Right", "Turn_Back",
                              "Lever_Goto_On", "Lever_Goto_Off", "GLOBAL_PAUSE_SOUND_SOURCES"})
        fire(event);
    EXPECT_THAT(fakes::take_journal(),
                ElementsAre("anvil_cloud.enable", "anvil_cloud.disable", "anvil_cloud.enable_boss_cloud",
                            "rotating_bridge.turn_plus_90", "rotating_bridge.turn_minus_180", "toggle.goto_on",
                            "toggle.goto_off", "attached_sound_source.pause"));

    // The toggle is held both by the keeper and by the local pointer. Both must let go before it
    // is destroyed, or the event would still reach it.
    keeper.living.clear();
    lever.reset();
    fire("Lever_Goto_On");
    EXPECT_THAT(fakes::take_journal(), ElementsAre()) << "the subscription ended with the toggle";
}

TEST_F(SwitchAdapters, OnlyWaterZonesSplashAndAnvilCloudsSoundTheirFall)
{
    const auto pool = boost::static_pointer_cast<const fakes::fake_entity>(
        run(tal::death_zone_adapter<fakes::recording_makers>, "Pool"));
    const auto pond = boost::static_pointer_cast<const fakes::fake_entity>(
        run(tal::death_zone_adapter<fakes::recording_makers>, "Pond"));
    const auto cloud = boost::static_pointer_cast<const fakes::fake_entity>(
        run(tal::anvil_cloud_adapter<fakes::recording_makers>, "Cloud"));
    EXPECT_FALSE(pond->on_contact) << "kinds compare exactly here";
    // Empties the journal of the create calls, so the comparison below sees only what the two
    // callbacks do.
    fakes::take_journal();

    // With the identity as its basis the transform is written as "@7,0,0" alone. The place differs
    // from Pool's, which shows that the splash appears where the contact was and not at the zone.
    fakes::xfm touching;
    touching.Identity();
    touching.t = {7, 0, 0};
    // The callback plays its sound first and then returns the effect it made, and the expected
    // lines hold it to that order.
    const boost::shared_ptr<tal::mortal> splash = pool->on_contact(touching);
    EXPECT_EQ(fakes::name_of(splash.get()), "particle_emitter_effect");
    // Returns nothing, so the journal is the only place where the sound can be seen.
    cloud->callbacks.at("set_fall_sound")();
    EXPECT_THAT(fakes::take_journal(),
                ElementsAre("play_sound(sound, 'Interactive_aligator_splash.wave')",
                            "make_particle_emitter_effect(particles, 'Full_Water_Splash_Large', @7,0,0, process, "
                            "visible space)",
                            "play_sound(sound, 'Anvil_Fall.wave')"));
}

TEST_F(SwitchAdapters, AToggleTriggersOnTheContactsItsFlagsName)
{
    // Touch adds 2, action 4 and hit 8; weapon shares the 8, so all four give 14 and not 22.
    // Without any flag the trigger is still set, with mask 0. Without melee collision no shape is
    // built, so even a touch flag sets no trigger. The Gator model instead asks for a pose
    // refresh.
    const struct {
        bool touch, action, hit, weapon, melee;
        const char* model;
        lines calls;
    } cases[] = {
        {false, false, false, false, true, "Lever", {"toggle.set_trigger(collision of toggle, '', 0)"}},
        {true, false, false, false, true, "Lever", {"toggle.set_trigger(collision of toggle, '', 2)"}},
        {false, true, false, false, true, "Lever", {"toggle.set_trigger(collision of toggle, '', 4)"}},
        {false, false, true, false, true, "Lever", {"toggle.set_trigger(collision of toggle, '', 8)"}},
        {true, true, true, true, true, "Lever", {"toggle.set_trigger(collision of toggle, '', 14)"}},
        {true, false, false, false, false, "Lever", {}},
        {false, false, false, false, false, "Gator", {"toggle.set_pose_refresh"}},
    };
    for (const auto& c : cases) {
        // A new scene for every case, so that it holds exactly one toggle and nothing from the
        // fixture's nodes.
        tools::SceneWriter toggles;
        toggles.AddEntity("Toggle")
            .String("nodeName", "Switch")
            .String("Model name", c.model)
            .Integer("Toggle on Touch", c.touch)
            .Integer("Toggle on Action", c.action)
            .Integer("Toggle on Hit", c.hit)
            .Integer("Toggle on Weapon", c.weapon)
            .Integer("Melee collision", c.melee);
        // load_scene works from the fixture's writer, so the case's scene has to take its place
        // first. The models written by the constructor are still used.
        writer = toggles;
        load_scene();
        fakes::take_journal();
        // Each case expects its entity to be plain "toggle". If the earlier names stayed, a line
        // starting with "toggle#2." would not pass the filter below.
        fakes::forget_names();
        run(tal::toggle_adapter<fakes::recording_makers>, "Switch");
        lines calls;
        // Keeps only the operations on the toggle itself; lines such as "make_toggle(...)" and
        // "owner.add(toggle)" start differently and are covered by the table test above.
        for (const std::string& line : fakes::take_journal())
            if (line.starts_with("toggle."))
                calls.push_back(line);
        EXPECT_EQ(calls, c.calls) << c.touch << c.action << c.hit << c.weapon << c.melee << c.model;
    }
}

}  // namespace
