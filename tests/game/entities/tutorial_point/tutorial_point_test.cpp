// Tutorial points in a level rig, stood on by probe avatars: the hint shows once on arrival and
// again only after a frame off the point, never out of the locality control's view, and the
// question mark plays its "Idle" clip for ever.

#include "entities/tutorial_point/tutorial_point.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "game/entities/probe/probe_avatar.h"
#include "game/world/level_rig/level_rig.h"
#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "support/data_folder.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// A triangle on a one-bone rig with a 10-frame "Idle" clip.
std::vector<std::uint8_t> question_mark()
{
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}};
    tools::AnimationInput idle;
    // Eleven frames have ten intervals between them, hence the frame_count of 10 that the loop
    // test reads back.
    idle.frameCount = 11;
    idle.framesPerSecond = 60;
    idle.tracks = {{"Root"}};
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::ResourceWriter writer;
    // The rig goes in first because AddModel() needs its index; the {0} there is the index of the
    // one material added.
    const std::int32_t skeleton = std::int32_t(writer.AddRig("QMark", tools::WriteRig(rig)));
    writer.AddAnimation("Idle", tools::WriteAnimation(idle));
    writer.AddMaterial(tools::WriteMaterial(tools::MaterialInput{}));
    writer.AddModel("QMark", skeleton, writer.AddMesh(tools::WriteMesh(triangle).record), {0});
    return writer.Write();
}

class TutorialPoint : public testing::Test {
protected:
    TutorialPoint()
    {
        // The backend is installed before the thread context is made, and the destructor removes
        // it only after letting go of that context.
        platform::d3d11::InstallBackend(recorder);
        context = Ostrel::Gx::ThreadContext::MakeRef();
        // The model has to be in the data folder before a point is made; the last test removes it
        // to make that fail.
        data.Write(tal::tutorial_point::model_name, question_mark());
        tal::animation_event_services services;
        services.frame_counter = [this] { return std::int32_t(rig.frame()); };
        services.particles = rig.particles;
        handler = boost::make_shared<tal::animation_events_handler>(services);
        rig.look_at({0, 5, 30}, {0, 0, 0});
    }

    // Resets the fixture's references by hand, the reverse of the order they were made in, because
    // members are destroyed only after this body, when the backend has already been removed.
    ~TutorialPoint() override
    {
        point.reset();
        handler.reset();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // A point of radius 1 at the origin, handed to the owner and registered as the factory does.
    void place()
    {
        point = tal::make_tutorial_point(Ostrel::Xfm<3, float>().Identity(),
                                         Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1.0f), "HINT_JUMP", handler,
                                         [this](const char* key) { shown.push_back(key); });
        rig.owner.add(point);
        rig.locality->register_local(point);
        // One step runs with the point in place before any test goes on, so later steps count from
        // a registered point.
        rig.step();
    }

    testsupport::DataFolder data{"tutorial_point_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    level_rig rig;
    boost::shared_ptr<tal::animation_events_handler> handler;
    boost::shared_ptr<tal::tutorial_point> point;
    // Holds copies of the keys as strings, so comparisons go by text and not by pointer.
    std::vector<std::string> shown;
};

TEST_F(TutorialPoint, ShowsItsHintOnArrivalAndAgainOnlyAfterAFrameOff)
{
    place();
    // Starts 40 units away, far outside the radius of 1, so the first hint can only come from the
    // walk.
    probe_avatar probe(rig.triggers, {0, 0, 40});
    const struct {
        vec3 at;
        int frames;
        // The running total after the row, not the hints of that row: one on arrival, still one
        // after 20 frames on the point and one frame off it, then two once back, with no third for
        // the further frames there.
        std::size_t shown;
    } walk[] = {
        {{0.5f, 0, 0}, 1, 1},  // arrives
        {{0, 0, 0}, 20, 1},    // stays, moving about on it
        {{0, 0, 40}, 1, 1},    // one frame off
        {{0, 0, 0}, 3, 2},     // back on
        {{0, 0, 40}, 5, 2},
    };
    for (const auto& step : walk) {
        probe.move_to(step.at);
        rig.step(step.frames);
        EXPECT_EQ(shown.size(), step.shown) << "at frame " << rig.frame();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"HINT_JUMP", "HINT_JUMP"}));
}

TEST_F(TutorialPoint, ShowsNothingOutOfTheLocality)
{
    // Looks away before the point is placed, so it is out of view from its very first step.
    rig.look_at({0, 5, -30}, {0, 0, -60});
    place();
    probe_avatar probe(rig.triggers, {0, 0, 0});
    rig.step(5);
    EXPECT_TRUE(shown.empty());

    rig.look_at({0, 5, 30}, {0, 0, 0});
    rig.step();
    // Still within the radius of 1, so the probe never leaves the point. Just one hint may come
    // from the two steps since the view returned, and none is owed for the five frames out of
    // view.
    probe.move_to({0.5f, 0, 0});
    rig.step();
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(TutorialPoint, LoopsItsIdleClip)
{
    place();
    // More than two lengths of the 10-frame clip, so a clip that played only once would have ended
    // by now.
    rig.step(25);
    const tal::anim_graph& graph = point->graph();
    EXPECT_EQ(graph.state(), 0);
    const tal::clip_request& playing = graph.clips[graph.current_clip];
    ASSERT_TRUE(playing.animation);
    EXPECT_EQ(playing.frame_count, 10u);
    // A negative count stands for endless play, where a positive one would run out.
    EXPECT_LT(playing.play_count, 0);
}

TEST_F(TutorialPoint, WithoutItsModelItCannotBeMade)
{
    std::filesystem::remove(data.Path() / tal::tutorial_point::model_name);
    // Calls the factory directly with the arguments place() uses, so the removed model is what
    // makes it throw, and nothing is handed to the owner.
    EXPECT_ANY_THROW(tal::make_tutorial_point(Ostrel::Xfm<3, float>().Identity(),
                                              Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1.0f), "HINT_JUMP", handler,
                                              [](const char*) {}));
}

}  // namespace
