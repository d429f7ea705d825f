// The animation graph over a kit-made triangle skinned to a "Hand" node that stands at x = the
// clip's base plus the frame, on the recording backend: states chosen by the owner and its
// chooser, clips queued on state entry and played in turn, missing clips, events handed to the
// level's handler, and the models in the level's visible space: posed, moved, flickering, and
// resumed where they stood after leaving the level and entering it again.

#include "world/anim_graph/anim_graph.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "Gfx/Resource/Resource.h"
#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "support/data_folder.h"
#include "world/animation_events/animation_event_table.h"
#include "world/uv_scroll/uv_scroll.h"

namespace {

using Ostrel::Reference;

// frames + 1 keys at 60 per second: a clip of `frames` graph frames.
tools::AnimationInput Clip(std::uint32_t frames, float base, std::vector<tools::AnimationEventInput> events = {})
{
    tools::AnimationInput clip;
    // A clip of 3 frames has 4 keys and lasts 3/60 of a second. The last key marks the end of the
    // clip.
    clip.frameCount = frames + 1;
    clip.framesPerSecond = 60;
    tools::AnimationTrack hand{"Hand"};
    // The track is emptied first so that key f is the position at frame f, with no default key
    // ahead of it.
    hand.positions.clear();
    for (std::uint32_t f = 0; f <= frames; ++f)
        hand.positions.push_back({base + float(f), 0, 0});
    clip.tracks = {hand};
    clip.events = std::move(events);
    return clip;
}

// `count` events of the level's table that only play a sound, all within the clip's first frame.
std::vector<tools::AnimationEventInput> CrowdOfSoundEvents(std::size_t count)
{
    // The events stand 0.0001 s apart, so the last of 40 lies at 0.0039 s, well inside a frame of
    // about 0.0167 s. Fewer come back if the table runs short, which is why the test that uses
    // them asserts the count.
    std::vector<tools::AnimationEventInput> events;
    for (const auto& [name, entry] : tal::make_animation_event_table())
        if (entry.sound && !entry.effect && events.size() < count)
            events.push_back({0.0001f * float(events.size()), 0, name});
    return events;
}

// Builds the whole resource file in memory. The rig and the mesh are added before the models,
// which refer to them by index, and the models' own order matters too: the tests fetch the figure
// as 0 and the hat as 1.
std::vector<std::uint8_t> Figure()
{
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}, {"Hand", 0, {0, 0, 0}}};
    tools::ResourceWriter writer;
    const std::uint32_t rig_index = writer.AddRig("Figure", tools::WriteRig(rig));
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::MaterialInput material;
    material.definitions = {tools::MaterialLayerDefinition{}};
    material.slots[tools::MaterialInput::kLayer0] = 0;
    writer.AddMaterial(tools::WriteMaterial(material));
    const std::uint32_t mesh = writer.AddMesh(tools::WriteMesh(triangle).record);
    writer.AddModel("Figure", std::int32_t(rig_index), mesh, {0});
    // The index -1 leaves the hat without a rig, so the attachment test can see it take the
    // graph's.
    writer.AddModel("Hat", -1, mesh, {0});
    // The clips' bases are tens apart, so a hand position tells both the clip and the frame: 12 is
    // frame 2 of the loop, 20 is frame 0 of the steps.
    writer.AddAnimation("Once", tools::WriteAnimation(Clip(3, 0)));
    writer.AddAnimation("Loop", tools::WriteAnimation(Clip(3, 10)));
    writer.AddAnimation(
        "Steps", tools::WriteAnimation(Clip(10, 20, {{2.0f / 60, 0, "Player_Jump"}, {4.0f / 60, 0, "FadeOut"}})));
    // An event at its first frame and one in its last.
    writer.AddAnimation("Ticks",
                        tools::WriteAnimation(Clip(3, 30, {{0.0f, 0, "Player_Jump"}, {2.5f / 60, 0, "Player_Land"}})));
    writer.AddAnimation("Crowd", tools::WriteAnimation(Clip(3, 40, CrowdOfSoundEvents(40))));
    // Rates the reader takes that make a clip longer than a count of frames holds: 1e30 s, and a
    // duration past the largest float.
    tools::AnimationInput slow = Clip(1, 50);
    slow.framesPerSecond = 1e-30f;
    writer.AddAnimation("Slow", tools::WriteAnimation(slow));
    // The smallest positive float is about 1.4e-45. One frame at that rate would last about 7e44
    // s, beyond the largest float of about 3.4e38.
    slow.framesPerSecond = std::numeric_limits<float>::denorm_min();
    writer.AddAnimation("Endless", tools::WriteAnimation(slow));
    return writer.Write();
}

// Runs the graph with callbacks that note their calls in asked and entries. A test steers it
// through chooser and state_clips, which are read at the time of the call, so they have to be set
// before the update or state change they are meant for.
class AnimGraph : public testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the backend is in place before the context is made, and the file is
        // written before it is looked up by name. The graph is configured with its model before it
        // enters the visible space.
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        m_data.Write("figure.model", Figure());
        resource = Ostrel::Resource::GetByName("figure.model");
        graph->configure(Ostrel::Model::Get(resource, 0), {this, &AnimGraph::choose}, {this, &AnimGraph::entered}, {});
        graph->enter({}, visibles, {}, {});
    }
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown, when the backend is already
        // removed. The graph, the resource and the context are therefore released by hand first,
        // in the reverse of the order in which they were set up.
        graph.reset();
        resource.Reset();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    Reference<Ostrel::Animation> clip(const char* name)
    {
        const int index = resource->FindAnimation(name);
        // A name that is not found gives an empty reference instead of a failure, which the
        // missing clip test relies on.
        return index < 0 ? Reference<Ostrel::Animation>() : Ostrel::Animation::Get(resource, index);
    }

    static int choose(void* context, int state, int requested)
    {
        // The callback is a plain function with a context pointer, so the fixture comes back
        // through the cast. The question is noted before it is answered, and without a chooser the
        // requested state is granted.
        auto* test = static_cast<AnimGraph*>(context);
        test->asked.push_back({state, requested});
        return test->chooser ? test->chooser(state, requested) : requested;
    }

    static void entered(void* context, tal::anim_graph* graph, int state)
    {
        auto* test = static_cast<AnimGraph*>(context);
        test->entries.push_back(state);
        // The clips are queued from inside the entry callback, so an exception from push_clip
        // comes out of the call that changed the state.
        for (const tal::clip_request& request : test->state_clips)
            graph->push_clip(request);
    }

    // The graph's events reach a handler that records the sounds they play, each update of
    // update_frames a level frame later than the last.
    void hear_events()
    {
        graph->handler = boost::make_shared<tal::animation_events_handler>(tal::animation_event_services{
            [this] { return level_frame; }, [this](const char* wave) { sounds.push_back(wave); }, {}, fades, {}, {}});
    }

    void update_frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            graph->update();
            // The frame is raised after the update, so the first update is heard at level frame
            // 100 and the second at 200.
            level_frame += 100;
        }
    }

    float hand_x() const
    {
        const Ostrel::Pose& pose = *graph->model.GetPose();
        // Bone 1 is the hand, and the root stands at the origin, so x is the clip's base plus the
        // frame. The pose is dereferenced without a check and must exist.
        return pose.GetBoneTransform(1)->t.x;
    }

    // A model counts as shown when it is in the fixture's own visible space; one that has moved to
    // another space does not.
    bool shown(const Ostrel::Visible3& model) const { return model.Space() == visibles.Get(); }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    testsupport::DataFolder m_data{"anim_graph_test"};
    Reference<Ostrel::Resource> resource;
    Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
    boost::shared_ptr<tal::anim_graph> graph = tal::make_anim_graph({}, {}, {});
    std::function<int(int, int)> chooser;
    std::vector<std::pair<int, int>> asked;
    std::vector<int> entries;
    std::vector<tal::clip_request> state_clips;
    // Past the first 15 frames, in which the level plays no event's sound.
    int level_frame = 100;
    std::vector<std::string> sounds;
    boost::shared_ptr<tal::uv_scroll> fades = tal::make_uv_scroll();
};

TEST_F(AnimGraph, TheFirstUpdateEntersTheChoosersStateOrElseTheRequestedOne)
{
    // At the start there is no current state to wait in, so an answer of -1 falls back to the
    // requested state, which is 0 by default.
    const struct {
        int answer;
        int state;
    } cases[] = {{3, 3}, {-1, 0}};
    for (const auto& c : cases) {
        auto fresh = tal::make_anim_graph({}, {}, {});
        asked.clear();
        entries.clear();
        chooser = [&](int, int) { return c.answer; };
        fresh->configure(Ostrel::Model::Get(resource, 0), {this, &AnimGraph::choose}, {this, &AnimGraph::entered}, {});
        EXPECT_EQ(fresh->state(), -1);
        // update returns the state it left, or -1 when it left none, and the chooser is told -1 as
        // the current state for the same reason.
        EXPECT_EQ(fresh->update(), -1) << "the first state leaves none";
        EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{-1, 0}}));
        EXPECT_EQ(fresh->state(), c.state);
        EXPECT_EQ(entries, std::vector<int>{c.state});
    }
}

TEST_F(AnimGraph, AChooserLeadsThroughIntermediateStatesAndMayWait)
{
    // set_state enters at once without asking the chooser: state 0 appears in entries but has no
    // question of its own in asked.
    graph->set_state(0);
    graph->request_state(5);
    // From 0 it waits once, then goes through 2; from 2 it answers the request.
    int waits = 1;
    // The first update gets -1 and stays in 0, the second goes to 2 and the third to 5. The fourth
    // finds the request met, so it does not ask, and three questions are noted for four updates.
    chooser = [&](int state, int requested) { return state == 0 ? (waits-- > 0 ? -1 : 2) : requested; };
    EXPECT_EQ(graph->update(), -1);
    EXPECT_EQ(graph->state(), 0);
    EXPECT_EQ(graph->update(), 0);
    EXPECT_EQ(graph->state(), 2);
    EXPECT_EQ(graph->update(), 2);
    EXPECT_EQ(graph->state(), 5);
    EXPECT_EQ(graph->update(), -1);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 5}, {0, 5}, {2, 5}}));
    EXPECT_EQ(entries, (std::vector<int>{0, 2, 5}));

    chooser = [](int state, int) { return state; };
    graph->request_state(7);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(graph->update(), -1) << "the current state as answer leaves the request pending";
    // The three earlier questions plus one for each of these updates: a pending request is put to
    // the chooser again every time.
    EXPECT_EQ(asked.size(), 6u);
}

TEST_F(AnimGraph, QueuedClipsPlayInTurnAndALoopNeverFinishes)
{
    // The last number is how often a clip plays, with -1 for without end. The first clip gives 0,
    // 1, 2, then the loop gives 10, 11, 12 and wraps to 10; the end keys 3 and 13 are never posed.
    state_clips = {{clip("Once"), 1.0f, 1}, {clip("Loop"), 1.0f, -1}};
    graph->set_state(1);
    std::vector<float> posed;
    for (int i = 0; i < 8; ++i) {
        graph->update();
        posed.push_back(hand_x());
        EXPECT_FALSE(graph->clip_finished());
    }
    EXPECT_EQ(posed, (std::vector<float>{0, 1, 2, 10, 11, 12, 10, 11}));
}

TEST_F(AnimGraph, AClipPlayedOnceFinishesInTheUpdateAfterItsLastFrame)
{
    state_clips = {{clip("Once"), 1.0f, 1}};
    graph->set_state(1);
    std::vector<bool> finished;
    for (int i = 0; i < 5; ++i) {
        graph->update();
        finished.push_back(graph->clip_finished());
    }
    // Updates one to three pose frames 0, 1 and 2. The fourth finds no frame left and reports the
    // end, which then stays reported.
    EXPECT_EQ(finished, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(hand_x(), 2.0f) << "the model keeps the last pose it was given";
}

TEST_F(AnimGraph, AClipPlayedZeroTimesIsPosedOnceOnlyWhenAnUpdateStartsIt)
{
    // In the first case the state entry starts the zero-times clip, and the first update has
    // already passed it. In the second, the fourth update starts it after the clip played once and
    // poses 20, the fifth starts the loop at time 0 and still shows 20, and the sixth shows 11.
    const struct {
        std::vector<tal::clip_request> clips;
        std::vector<float> posed;
    } cases[] = {
        {{{clip("Steps"), 1.0f, 0}, {clip("Loop"), 1.0f, -1}}, {10, 11, 12}},
        // The instance samples only when its time changes, so the loop's first frame, at the same
        // time 0 as the clip before it, still shows that clip's pose.
        {{{clip("Once"), 1.0f, 1}, {clip("Steps"), 1.0f, 0}, {clip("Loop"), 1.0f, -1}}, {0, 1, 2, 20, 20, 11}},
    };
    for (const auto& c : cases) {
        state_clips = c.clips;
        // The second case sets state 1 while the graph is already in it. This counts as a new
        // entry: the running loop is dropped and the new clips are queued.
        graph->set_state(1);
        std::vector<float> posed;
        for (std::size_t i = 0; i < c.posed.size(); ++i) {
            graph->update();
            posed.push_back(hand_x());
        }
        EXPECT_EQ(posed, c.posed) << c.clips.size() << " clips";
    }
}

TEST_F(AnimGraph, AStateWithoutClipsKeepsTheLastPoseAndTheCursorRunning)
{
    state_clips = {{clip("Loop"), 1.0f, -1}};
    graph->set_state(1);
    graph->update();
    graph->update();
    // Two updates have brought the loop to frame 1, so the hand stands at 11. State 2 queues
    // nothing, and that pose has to stay.
    state_clips.clear();
    graph->set_state(2);
    for (int i = 0; i < 3; ++i) {
        graph->update();
        EXPECT_EQ(hand_x(), 11.0f);
    }
    EXPECT_FALSE(graph->clip_finished()) << "the loop's cursor still runs";
}

TEST_F(AnimGraph, NoEventsAreReportedFromALoopsWrapOrFromTheLastFrameOfAClipPlayedOnce)
{
    hear_events();
    state_clips = {{clip("Ticks"), 1.0f, -1}};
    graph->set_state(1);
    // Seven updates of a three-frame loop start it in the first, fourth and seventh, hence three
    // jumps. The landing at frame 2.5 lies between the last posed frame and the wrap, a span from
    // which nothing is reported.
    update_frames(7);
    EXPECT_EQ(sounds,
              (std::vector<std::string>{"SFX_player_jump.wave", "SFX_player_jump.wave", "SFX_player_jump.wave"}))
        << "the jump at each start of the loop, never the landing in its last frame";
    sounds.clear();
    state_clips = {{clip("Ticks"), 1.0f, 1}};
    graph->set_state(2);
    update_frames(6);
    EXPECT_EQ(sounds, std::vector<std::string>{"SFX_player_jump.wave"});
}

TEST_F(AnimGraph, OneUpdateHandlesAtMostThirtyTwoEvents)
{
    hear_events();
    state_clips = {{clip("Crowd"), 1.0f, 1}};
    graph->set_state(1);
    // Guards the test itself: with 32 events or fewer in the clip, the limit below would not be
    // reached.
    ASSERT_EQ(CrowdOfSoundEvents(40).size(), 40u);
    update_frames(1);
    EXPECT_EQ(sounds.size(), 32u);
}

TEST_F(AnimGraph, LeavingAndEnteringAgainResumesTheSameStateAndClip)
{
    state_clips = {{clip("Loop"), 1.0f, -1}};
    graph->set_state(1);
    graph->update();
    graph->update();
    // Held across the leave to show that the graph keeps the same animation instance and does not
    // make another. Two updates have reached 11, so the next one must give 12.
    const Reference<Ostrel::AnimationInstance> instance = graph->instance;
    graph->leave();
    EXPECT_FALSE(shown(graph->model));
    const Reference<Ostrel::VisibleSpace3> elsewhere = Ostrel::VisibleSpace3::Create();
    graph->enter({}, elsewhere, {}, {});
    EXPECT_EQ(graph->model.Space(), elsewhere.Get());
    EXPECT_EQ(graph->instance, instance);
    EXPECT_EQ(graph->state(), 1);
    graph->update();
    EXPECT_EQ(hand_x(), 12.0f) << "the loop goes on where it stood";
}

TEST_F(AnimGraph, RefusesANinthClipAFlickerOfNothingAndANodeWithoutAPose)
{
    // The queue holds eight clips, so the ninth push throws from within the entry callback and the
    // exception passes through set_state.
    state_clips.assign(9, {clip("Once"), 1.0f, 1});
    EXPECT_THROW(graph->set_state(1), std::length_error);
    EXPECT_THROW(graph->set_flicker(0, 0), std::invalid_argument);
    EXPECT_THROW(graph->bone_transform("No_Such_Node"), std::logic_error);

    // One clip is kept, because the second graph uses the same entry callback and must not
    // overflow its queue. It can take a state before entering a level, but it has no pose to read
    // a bone from.
    state_clips.resize(1);
    auto outside = tal::make_anim_graph({}, {}, {});
    outside->configure(Ostrel::Model::Get(resource, 0), {}, {this, &AnimGraph::entered}, {});
    outside->set_state(1);
    EXPECT_NO_THROW(outside->update()) << "a graph not yet in a level poses nothing";
    EXPECT_THROW(outside->bone_transform("Hand"), std::logic_error);
}

TEST_F(AnimGraph, AMissingClipIsAnEmptyClipAndItsStateStillEnds)
{
    EXPECT_FALSE(clip("No_Such_Clip"));
    state_clips = {{clip("No_Such_Clip"), 1.0f, 1}};
    graph->set_state(1);
    // An empty reference counts as zero frames, so the clip has nothing to pose and is over by the
    // second update. A state waiting for its clip to finish is not stuck.
    EXPECT_EQ(state_clips[0].frame_count, 0u);
    graph->update();
    graph->update();
    EXPECT_TRUE(graph->clip_finished());
}

// A damaged rate far below a frame a second: the clip lasts the most frames a count holds.
TEST_F(AnimGraph, AClipLongerThanAnyCountOfFramesLastsTheMost)
{
    // Ten frames at 60 per second give 10. At 1e-30 frames a second one frame lasts 1e30 s, or
    // 6e31 graph frames, far over the 4294967295 that 32 bits hold, so the count stops there.
    EXPECT_EQ(tal::clip_request(clip("Steps"), 1.0f, 1).frame_count, 10u);
    for (const char* name : {"Slow", "Endless"})
        EXPECT_EQ(tal::clip_request(clip(name), 1.0f, 1).frame_count, 0xFFFFFFFFu) << name;
}

TEST_F(AnimGraph, EventsOfThePlayedSpanReachTheLevelsHandler)
{
    hear_events();
    state_clips = {{clip("Steps"), 1.0f, 1}};
    graph->set_state(1);
    graph->update();
    graph->update();
    EXPECT_TRUE(sounds.empty()) << "the event lies at frame 2";
    graph->update();
    EXPECT_EQ(sounds, std::vector<std::string>{"SFX_player_jump.wave"});

    // Taken before the fade starts, to compare with afterwards. Three updates have reached frame
    // 2, and two more reach frame 4, where the fade event lies.
    const Reference<Ostrel::Model> shared = graph->model.GetModel();
    graph->update();
    graph->update();
    EXPECT_EQ(fades->fade_count(), 1u) << "the fade at frame 4 runs in the level's UV scroll";
    EXPECT_NE(graph->model.GetModel(), shared) << "on a private copy of the graph's model";
}

TEST_F(AnimGraph, FlickerShowsThreeUpdatesInFourUntilItIsEnded)
{
    graph->set_state(0);
    EXPECT_TRUE(shown(graph->model));
    // The dots fall on updates three and seven, four apart with three shown between them. Seven
    // updates end on a hidden one, which the assertion below needs so that ending the flicker has
    // something to show.
    graph->set_flicker(2, 2);
    std::string seen;
    for (int i = 0; i < 7; ++i) {
        graph->update();
        seen += shown(graph->model) ? 'x' : '.';
    }
    EXPECT_EQ(seen, "xx.xxx.");
    ASSERT_FALSE(shown(graph->model));
    graph->set_flicker(1, 0);
    EXPECT_TRUE(shown(graph->model)) << "ending the flicker shows the model at once";
    graph->update();
    EXPECT_TRUE(shown(graph->model));
}

TEST_F(AnimGraph, AttachedModelsTakeTheRigAndArePosedMovedAndShownWithTheMainModel)
{
    const Reference<Ostrel::Model> hat = Ostrel::Model::Get(resource, 1);
    ASSERT_FALSE(*hat->GetRig());
    graph->attach_model(hat);
    EXPECT_EQ(*hat->GetRig(), *graph->model.GetModel()->GetRig()) << "the model is skinned to the graph's rig";
    ASSERT_EQ(graph->attached.size(), 1u);
    const Ostrel::VisibleModel& attached = *graph->attached[0];
    EXPECT_EQ(attached.GetModel(), hat);
    EXPECT_TRUE(shown(attached)) << "a graph in a level shows what it is given at once";

    state_clips = {{clip("Loop"), 1.0f, -1}};
    graph->set_state(1);
    Ostrel::Xfm<3, float> place;
    place.YawRotation(1.0f).t = {4, 0, -2};
    graph->set_transform(place);
    graph->update();
    graph->update();
    EXPECT_EQ(attached.GetPose(), graph->model.GetPose());
    EXPECT_EQ(attached.GetTransform().t, place.t);
    // After two updates the hand is at x = 11 in the model's own space. The bone transform
    // includes the graph's placement, so the expected point is turned and moved the same way, and
    // the tolerance covers the rounding of the rotation.
    const Ostrel::Matrix<1, 3, float> hand = graph->bone_transform("Hand").t,
                                      expected = Ostrel::TransformPoint({11, 0, 0}, place);
    EXPECT_NEAR(hand.x, expected.x, 1e-4f);
    EXPECT_NEAR(hand.y, expected.y, 1e-4f);
    EXPECT_NEAR(hand.z, expected.z, 1e-4f);
    // A new position reaches the attached model at once, with no update between.
    graph->set_position({1, 2, 3});
    EXPECT_EQ(attached.GetTransform().t, (Ostrel::Matrix<1, 3, float>{1, 2, 3}));

    graph->leave();
    EXPECT_EQ(visibles->VisibleCount(), 0u) << "leaving the level takes every model out of its visible space";
    graph->configure(Ostrel::Model::Get(resource, 0), {}, {}, {});
    EXPECT_TRUE(graph->attached.empty()) << "a new configuration drops the attached models";
}

TEST_F(AnimGraph, ClonedMaterialsFadeThisGraphsModelAlone)
{
    const Reference<Ostrel::Model> shared = graph->model.GetModel();
    graph->clone_materials();
    const Reference<Ostrel::Model> own = graph->model.GetModel();
    ASSERT_NE(own, shared);
    // Without this, a model with no fragments would skip the loop and pass with nothing compared.
    ASSERT_GT(own->GetFragmentCount(), 0u);
    graph->set_material_parameter(0.25f);
    for (std::uint32_t f = 0; f < own->GetFragmentCount(); ++f) {
        EXPECT_EQ((*own->GetMaterial(int(f)))->GetOpacity(), 0.25f);
        EXPECT_TRUE((*own->GetMaterial(int(f)))->IsTranslucent());
        EXPECT_EQ((*shared->GetMaterial(int(f)))->GetOpacity(), 1.0f) << "the shared model keeps its materials";
    }
}

TEST_F(AnimGraph, AManuallyDrawnGraphShowsOnlyItsAttachedModels)
{
    auto manual = tal::make_anim_graph({}, {}, {});
    // Manual drawing is set before the graph is configured and enters the level, so its main model
    // is not put into the visible space on entry.
    manual->set_manual_draw();
    manual->configure(Ostrel::Model::Get(resource, 0), {}, {}, {});
    manual->attach_model(Ostrel::Model::Get(resource, 1));
    manual->enter({}, visibles, {}, {});
    // Ending a flicker shows a graph's models at once, as the flicker test has it. Here that must
    // not bring the main model into the space.
    manual->set_flicker(1, 0);
    EXPECT_FALSE(shown(manual->model));
    EXPECT_TRUE(shown(*manual->attached[0]));
    manual->leave();
    EXPECT_FALSE(shown(*manual->attached[0]));
}

}  // namespace
