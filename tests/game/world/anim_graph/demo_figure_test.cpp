// The kit's demo figure driven as a level entity drives it, on the recording backend: states
// play its clips through the animation graph, its collision spheres follow its bones, its
// locator runs its effect, and the events of its clips play footsteps and start effects at their
// nodes.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/Model/Model.h"
#include "Gfx/Resource/Resource.h"
#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "support/data_folder.h"
#include "support/run_program.h"
#include "world/anim_graph/anim_graph.h"

namespace {

using Ostrel::Reference;
using vec3 = Ostrel::Matrix<1, 3, float>;

// Runs one complete figure without a level: the fixture generates the demo data, wires collision,
// effects, event handler and graph together, and puts the graph into fresh spaces. A test picks a
// state, steps frames through update() and then reads what came out: the sounds collected, the
// places of the spheres and the effect slots. Entering a state calls entered(), which pushes that
// state's clip, so the order of these enumerators must match the clip names there. SetUp leaves
// the figure walking; tests that need another state request it.
enum figure_state { walking, attacking, landing };

// Where the demo figure's right hand touches at a time of its "Attack" clip, before the figure is
// placed: the arm rises 2.6 radians about x in the first 40% of the clip and strikes back down.
vec3 attacking_hand(float seconds)
{
    // t runs from 0 to 1 over the half-second clip. At 0.2 seconds t is 0.4 and the lift peaks at
    // 2.6, which puts the hand at y = 1.9 + 0.8 * 0.857, about 2.59; at 0 and at 0.5 seconds the
    // lift is 0 and the hand hangs at y = 1.1.
    const float t = seconds / 0.5f;
    const float lift = t < 0.4f ? 2.6f * t / 0.4f : 2.6f * (1 - (t - 0.4f) / 0.6f);
    const float angle = -lift;
    // The hand is given relative to the shoulder, so only this offset is turned. Its x lies along
    // the axis of the turn and stays as it is.
    const vec3 shoulder = {0.45f, 1.9f, 0}, hand = {0.05f, -0.8f, 0};
    return {shoulder.x + hand.x, shoulder.y + hand.y * std::cos(angle), shoulder.z + hand.y * std::sin(angle)};
}

class DemoFigure : public testing::Test {
protected:
    void SetUp() override
    {
        const testsupport::ProgramResult made =
            testsupport::RunProgram(std::string(DEMO_DATA) + " " + m_data.Path().string());
        ASSERT_EQ(made.status, 0) << made.output;
        // Installed before the thread context is made, so that everything from here on runs
        // against the recorder.
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        particles = tal::make_particle_system();
        particles->load_banks();

        tal::animation_event_services services;
        // The callbacks reach into the fixture through this, so the handler sees the frame that
        // update() has just counted and the waves are kept in the order they were played.
        services.frame_counter = [this] { return frame; };
        services.play_sound = [this](const char* wave) { sounds.push_back(wave); };
        services.particles = particles;
        const auto handler = boost::make_shared<tal::animation_events_handler>(services);
        collision = tal::build_model_collision(
            tal::collision_hit_spheres | tal::collision_touch_spheres | tal::collision_world_sphere, &user, {});
        effects = tal::make_dynamic_vfx();
        graph = tal::make_anim_graph(collision, effects, handler);

        // Held before the graph is given a state, because entered() looks its clips up in this
        // resource.
        resource = Ostrel::Resource::GetByName("figure.model");
        graph->configure(Ostrel::Model::GetByName("figure.model", 0), {}, {this, &DemoFigure::entered}, {});
        graph->set_state(walking);
        graph->enter(process, visibles, body, trigger);
        Ostrel::Xfm<3, float> place;
        place.Identity().t = placed;
        graph->set_transform(place);
    }
    void TearDown() override
    {
        // The graph goes before the collision and effects it was built with, and the backend is
        // removed only after the context has been released.
        graph.reset();
        collision.reset();
        effects.reset();
        particles.reset();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // Static, because the graph hands back the plain context pointer given to configure(). The
    // state indexes the clip names directly, so it must be 0, 1 or 2. Walking repeats with a count
    // of -1, while the other clips play once and can therefore finish.
    static void entered(void* context, tal::anim_graph* graph, int state)
    {
        auto* test = static_cast<DemoFigure*>(context);
        const char* clips[] = {"Walk", "Attack", "Land"};
        const Reference<Ostrel::Animation> clip =
            Ostrel::Animation::Get(test->resource, test->resource->FindAnimation(clips[state]));
        graph->push_clip({clip, 1.0f, state == walking ? -1 : 1});
    }

    void update()
    {
        // The frame is counted first, so events reported by the graph in this step are judged by
        // the new frame. The graph then poses the figure at the time the process has just reached.
        ++frame;
        process->Update();
        graph->update();
        particles->update();
    }

    const tal::dynamic_collision::sphere_record& sphere(const char* name) const
    {
        for (const auto& each : collision->spheres())
            if (each.name == name)
                return each;
        // An unknown name throws, so a misspelt sphere ends the test instead of giving it a wrong
        // record.
        throw std::invalid_argument(name);
    }

    testsupport::DataFolder m_data{"demo_figure_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    boost::shared_ptr<tal::particle_system> particles;
    Reference<Ostrel::Resource> resource;
    Reference<Ostrel::ProcessSpace> process = Ostrel::ProcessSpace::Create();
    Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
    Reference<Ostrel::Solid::Space3> body = Ostrel::Solid::Space3::Create(64);
    Reference<Ostrel::Solid::Space3> trigger = Ostrel::Solid::Space3::Create(64);
    tal::cast_base user;
    boost::shared_ptr<tal::dynamic_collision> collision;
    boost::shared_ptr<tal::dynamic_vfx> effects;
    boost::shared_ptr<tal::anim_graph> graph;
    // Starts well past frame 15, before which the events handler plays nothing from its table.
    std::int32_t frame = 100;
    std::vector<std::string> sounds;
    // Its y is 0, so heights in the clips and in the world are the same number.
    const vec3 placed = {5, 0, -3};
};

TEST_F(DemoFigure, WalkingPlaysAFootstepAtEachLandingFootAndTheLocatorRunsItsEffect)
{
    // The 120 frames cover two rounds of the walk, with a step of each foot in each round.
    for (int i = 0; i < 120; ++i)
        update();
    EXPECT_EQ(sounds, (std::vector<std::string>{"SFX_Footstep_02.wave", "SFX_Footstep_03.wave", "SFX_Footstep_02.wave",
                                                "SFX_Footstep_03.wave"}));
    ASSERT_EQ(effects->table_slots().size(), 1u);
    const tal::particle_emitter& stars = *effects->table_slots()[0].emitter;
    EXPECT_FALSE(stars.is_done()) << "the demo bank runs the dizzy stars for good";
    EXPECT_EQ(stars.visible().Space(), visibles.Get());
    // The effect is measured against the head's posed height, not a fixed one, so the check holds
    // wherever in the walk the last frame falls.
    EXPECT_NEAR(stars.transform().t.y, graph->bone_transform("Head").t.y + 0.7f, 1e-4f);
    EXPECT_NEAR(stars.transform().t.x, placed.x, 0.05f);
    EXPECT_EQ(sphere("ColSphere1_World").object->space, body.Get());
    EXPECT_EQ(sphere("ColSphere1_Hit").object->space, trigger.Get());
    EXPECT_EQ(sphere("ColSphere2_Touch").object->space, nullptr) << "the figure has one touch sphere";
}

TEST_F(DemoFigure, TheHandsSphereFollowsTheArmThroughTheAttack)
{
    // Requested before the first update, so no footstep of the walk gets into the sounds compared
    // at the end.
    graph->request_state(attacking);
    const tal::dynamic_collision::sphere_record& touch = sphere("ColSphere1_Touch");
    float highest = 0;
    // The clip's 30 frames, and the update after them that finds it finished.
    for (int i = 0; i < 31; ++i) {
        update();
        // The expected place is worked out from the clip time after the update, the same time the
        // graph has just posed, and then moved by the figure's placement.
        const vec3 expected = attacking_hand(graph->instance->GetTime()) + placed;
        const vec3 at = touch.object->GetPosition();
        EXPECT_NEAR(at.x, expected.x, 0.01f) << i;
        EXPECT_NEAR(at.y, expected.y, 0.01f) << i;
        EXPECT_NEAR(at.z, expected.z, 0.01f) << i;
        EXPECT_NEAR(touch.radius, 0.15f, 1e-5f);
        highest = std::max(highest, at.y);
    }
    EXPECT_GT(highest, 2.5f) << "the arm was raised above the head";
    EXPECT_TRUE(graph->clip_finished());
    EXPECT_EQ(sounds, std::vector<std::string>{"SFX_player_attack.wave"});
}

TEST_F(DemoFigure, EventsStartTheirEffectsAtTheirNodes)
{
    graph->request_state(attacking);
    // Sixteen of the clip's 30 frames: the swish has started by then and is still running.
    for (int i = 0; i < 16; ++i)
        update();
    ASSERT_EQ(effects->attached_slots().size(), 1u) << "the swish runs at the right arm";
    EXPECT_EQ(effects->attached_slots()[0].node, graph->instance->GetRig()->Get()->FindBone("ArmR"));

    // The attack is cut short here. Its effect stays in the first slot, so the dust takes the
    // second.
    graph->request_state(landing);
    // A single update is enough to enter the state, start its clip and report the landing event.
    update();
    EXPECT_EQ(sounds, (std::vector<std::string>{"SFX_player_attack.wave", "SFX_player_land.wave"}));
    ASSERT_EQ(effects->attached_slots().size(), 2u) << "the landing dust runs at the hips";
    EXPECT_EQ(effects->attached_slots()[1].node, 0);
    // Ninety more frames outlast both effects, after which their slots are gone.
    for (int i = 0; i < 90; ++i)
        update();
    EXPECT_TRUE(effects->attached_slots().empty()) << "both effects have finished";
}

}  // namespace
