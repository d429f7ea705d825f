// The kit's demo figure, animated by a graph, drawn by the level's draw pass on the real driver:
// the graph's model stands in the level's visible space in the pose of its clip, and leaves the
// picture when the graph leaves the level.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "Gfx/Model/Model.h"
#include "Gfx/Resource/Resource.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "engine/Gx/Support/offscreen_target.h"
#include "game/world/level_rig/level_rig.h"
#include "support/data_folder.h"
#include "support/driver_environment.h"
#include "support/run_program.h"
#include "world/anim_graph/anim_graph.h"

namespace {

testing::Environment* const driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr UINT side = 128;
// The picture spans half a side's worth of world units each way from the figure's middle.
constexpr float middle = 1.6f, half = 1.6f;

class DrawnFigure : public testing::Test {
protected:
    void SetUp() override
    {
        const testsupport::ProgramResult made =
            testsupport::RunProgram(std::string(DEMO_DATA) + " " + data.Path().string());
        ASSERT_EQ(made.status, 0) << made.output;
        context = Ostrel::Gx::ThreadContext::MakeRef();
        target.emplace(*context, side, side);
        rig = std::make_unique<level_rig>();
        rig->look_at({0, middle, 10}, {0, middle, 0});
        resource = Ostrel::Resource::GetByName("figure.model");
        graph->configure(Ostrel::Model::Get(resource, 0), {}, {this, &DrawnFigure::entered}, {});
        graph->set_state(0);
        graph->enter(rig->entity_processes, rig->visibles, rig->bodies, rig->triggers);
    }
    void TearDown() override
    {
        graph.reset();
        resource.Reset();
        rig.reset();
        target.reset();
        context.reset();
    }

    // The state waves the right arm above the shoulder.
    static void entered(void* context, tal::anim_graph* graph, int)
    {
        const Ostrel::Reference<Ostrel::Resource>& resource = static_cast<DrawnFigure*>(context)->resource;
        graph->push_clip({Ostrel::Animation::Get(resource, resource->FindAnimation("Wave")), 1.0f, -1});
    }

    // The level's frame seen straight from the front, without perspective.
    void draw()
    {
        Ostrel::Xfm<3, float> view;
        view.Identity().t = {0, -middle, -10};
        target->Begin(0x000000, Ostrel::Gx::MakeOrthographic(-half, half, -half, half, 0, 20), view);
        rig->draw();
        target->Finish();
    }

    // Whether the last frame shows anything at the world point (x, y, 0).
    bool shows(float x, float y) const
    {
        const float pixels_per_unit = float(side) / (2 * half);
        const auto pixel = target->Pixel(int((x + half) * pixels_per_unit), int((middle + half - y) * pixels_per_unit));
        return std::max({pixel[0], pixel[1], pixel[2]}) > 0;
    }

    testsupport::DataFolder data{"drawn_figure_test"};
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    std::optional<Ostrel::Testing::OffscreenTarget> target;
    std::unique_ptr<level_rig> rig;
    Ostrel::Reference<Ostrel::Resource> resource;
    boost::shared_ptr<tal::anim_graph> graph = tal::make_anim_graph({}, {}, {});
};

TEST_F(DrawnFigure, TheLevelDrawsTheGraphsModelInThePoseOfItsClip)
{
    // The right arm hangs beside the body at (0.45, 1.3) and, waving, rises to the upper right
    // through (0.9, 2.23).
    draw();
    EXPECT_TRUE(shows(0, 1.4f)) << "the body";
    EXPECT_TRUE(shows(0.45f, 1.3f)) << "before its first pose the figure stands as it was modelled";
    EXPECT_FALSE(shows(0.9f, 2.23f));

    graph->update();
    draw();
    EXPECT_TRUE(shows(0, 1.4f));
    EXPECT_FALSE(shows(0.45f, 1.3f));
    EXPECT_TRUE(shows(0.9f, 2.23f)) << "posed, the right arm is raised";

    graph->leave();
    draw();
    EXPECT_FALSE(shows(0, 1.4f)) << "out of the level, the figure is not drawn";
}

}  // namespace
