// The animation graph over kit-made clips whose "Hand" node stands at x = the clip's base plus
// the frame: states chosen by the owner and its chooser, clips queued on state entry and played
// in turn, missing clips, events handed to the level's handler, and flicker.

#include "world/anim_graph/anim_graph.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Gfx/Resource/Resource.h"
#include "data_folder.h"
#include "model/AnimationWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"

namespace {

using Ostrel::Reference;

// frames + 1 keys at 60 per second: a clip of `frames` graph frames.
tools::AnimationInput Clip(std::uint32_t frames, float base, std::vector<tools::AnimationEventInput> events = {})
{
    tools::AnimationInput clip;
    clip.frameCount = frames + 1;
    clip.framesPerSecond = 60;
    tools::AnimationTrack hand{"Hand"};
    hand.positions.clear();
    for (std::uint32_t f = 0; f <= frames; ++f)
        hand.positions.push_back({base + float(f), 0, 0});
    clip.tracks = {hand};
    clip.events = std::move(events);
    return clip;
}

std::vector<std::uint8_t> Figure()
{
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}, {"Hand", 0, {0, 0, 0}}};
    tools::ResourceWriter writer;
    writer.AddRig("Figure", tools::WriteRig(rig));
    writer.AddAnimation("Once", tools::WriteAnimation(Clip(3, 0)));
    writer.AddAnimation("Loop", tools::WriteAnimation(Clip(3, 10)));
    writer.AddAnimation("Steps", tools::WriteAnimation(Clip(10, 20, {{2.0f / 60, 0, "Player_Jump"}})));
    return writer.Write();
}

class AnimGraph : public testing::Test {
protected:
    void SetUp() override
    {
        m_data.Write("figure.model", Figure());
        resource = Ostrel::Resource::GetByName("figure.model");
        graph->configure(Ostrel::Rig::Get(resource, 0), {this, &AnimGraph::choose}, {this, &AnimGraph::entered}, {});
        graph->enter({}, {}, {}, {});
    }

    Reference<Ostrel::Animation> clip(const char* name)
    {
        const int index = resource->FindAnimation(name);
        return index < 0 ? Reference<Ostrel::Animation>() : Ostrel::Animation::Get(resource, index);
    }

    static int choose(void* context, int state, int requested)
    {
        auto* test = static_cast<AnimGraph*>(context);
        test->asked.push_back({state, requested});
        return test->chooser ? test->chooser(state, requested) : requested;
    }

    static void entered(void* context, tal::anim_graph* graph, int state)
    {
        auto* test = static_cast<AnimGraph*>(context);
        test->entries.push_back(state);
        for (const tal::clip_request& request : test->state_clips)
            graph->push_clip(request);
    }

    float hand_x() const
    {
        const Ostrel::Pose& pose = *graph->model.pose;
        return pose.GetBoneTransform(1)->t.x;
    }

    testsupport::DataFolder m_data{"anim_graph_test"};
    Reference<Ostrel::Resource> resource;
    boost::shared_ptr<tal::anim_graph> graph = tal::make_anim_graph({}, {}, {});
    std::function<int(int, int)> chooser;
    std::vector<std::pair<int, int>> asked;
    std::vector<int> entries;
    std::vector<tal::clip_request> state_clips;
};

TEST_F(AnimGraph, TheFirstUpdateEntersTheChoosersStateOrElseTheRequestedOne)
{
    const struct {
        int answer;
        int state;
    } cases[] = {{3, 3}, {-1, 0}};
    for (const auto& c : cases) {
        auto fresh = tal::make_anim_graph({}, {}, {});
        asked.clear();
        entries.clear();
        chooser = [&](int, int) { return c.answer; };
        fresh->configure(Ostrel::Rig::Get(resource, 0), {this, &AnimGraph::choose}, {this, &AnimGraph::entered}, {});
        EXPECT_EQ(fresh->state(), -1);
        EXPECT_EQ(fresh->update(), -1) << "the first state leaves none";
        EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{-1, 0}}));
        EXPECT_EQ(fresh->state(), c.state);
        EXPECT_EQ(entries, std::vector<int>{c.state});
    }
}

TEST_F(AnimGraph, AChooserLeadsThroughIntermediateStatesAndMayWait)
{
    graph->set_state(0);
    graph->request_state(5);
    // From 0 it waits once, then goes through 2; from 2 it answers the request.
    int waits = 1;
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
    EXPECT_EQ(asked.size(), 6u);
}

TEST_F(AnimGraph, QueuedClipsPlayInTurnAndALoopNeverFinishes)
{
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
    EXPECT_EQ(finished, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(hand_x(), 2.0f) << "the model keeps the last pose it was given";
}

TEST_F(AnimGraph, AMissingClipIsAnEmptyClipAndItsStateStillEnds)
{
    EXPECT_FALSE(clip("No_Such_Clip"));
    state_clips = {{clip("No_Such_Clip"), 1.0f, 1}};
    graph->set_state(1);
    EXPECT_EQ(state_clips[0].frame_count, 0u);
    graph->update();
    graph->update();
    EXPECT_TRUE(graph->clip_finished());
}

TEST_F(AnimGraph, EventsOfThePlayedSpanReachTheLevelsHandler)
{
    std::vector<std::string> sounds;
    tal::animation_event_services services;
    services.frame_counter = [] { return 100; };
    services.play_sound = [&](const char* wave) { sounds.push_back(wave); };
    graph->handler = boost::make_shared<tal::animation_events_handler>(services);
    state_clips = {{clip("Steps"), 1.0f, 1}};
    graph->set_state(1);
    graph->update();
    graph->update();
    EXPECT_TRUE(sounds.empty()) << "the event lies at frame 2";
    graph->update();
    EXPECT_EQ(sounds, std::vector<std::string>{"SFX_player_jump.wave"});
}

TEST_F(AnimGraph, FlickerShowsThreeUpdatesInFourUntilItIsEnded)
{
    graph->set_state(0);
    EXPECT_TRUE(graph->model.shown);
    graph->set_flicker(2, 2);
    std::string seen;
    for (int i = 0; i < 7; ++i) {
        graph->update();
        seen += graph->model.shown ? 'x' : '.';
    }
    EXPECT_EQ(seen, "xx.xxx.");
    ASSERT_FALSE(graph->model.shown);
    graph->set_flicker(1, 0);
    EXPECT_TRUE(graph->model.shown) << "ending the flicker shows the model at once";
    graph->update();
    EXPECT_TRUE(graph->model.shown);
}

TEST_F(AnimGraph, AManuallyDrawnGraphShowsOnlyItsAttachedModels)
{
    auto manual = tal::make_anim_graph({}, {}, {});
    manual->set_manual_draw();
    manual->configure(Ostrel::Rig::Get(resource, 0), {}, {}, {});
    auto extra = boost::make_shared<tal::anim_model>();
    manual->attach_model(extra);
    manual->enter({}, {}, {}, {});
    manual->set_flicker(1, 0);
    EXPECT_FALSE(manual->model.shown);
    EXPECT_TRUE(extra->shown);
    manual->leave();
    EXPECT_FALSE(extra->shown);
}

}  // namespace
