// The world's draw: the static models and the visible space reach the device through one sorter,
// and the caller's projection and view are as they were.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Gfx/Visible/Visible.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "engine/Gfx/SceneSupport/scene_models.h"
#include "world/locality/locality_control.h"
#include "world/world/world.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

Ostrel::Xfm<3, float> at(const vec3& position)
{
    Ostrel::Xfm<3, float> placement = Ostrel::Xfm<3, float>().Identity();
    placement.t = position;
    return placement;
}

TEST(WorldDraw, StaticModelsAndVisiblesAreDrawnThroughTheSorter)
{
    testsupport::SceneModels models;
    const auto world = tal::make_world({}, tal::make_locality_control(), {}, {});
    world->static_world()->Add(at({-1, 0, -8}), models.Get(testsupport::SceneModels::kSolid));
    const Ostrel::VisibleModel moving(world->loader()->visible_space(), models.Get(testsupport::SceneModels::kSolid),
                                      at({1, 0, -4}), at({1, 0, -4}));
    const vec3 callers_view = {7, 8, 9};
    Ostrel::Gx::GetViewXfm().t = callers_view;

    world->draw(testsupport::CameraView(at({0, 0, 0})));
    EXPECT_EQ(Ostrel::Gx::GetViewXfm().t, callers_view);
    EXPECT_THAT(models.Frame(), testing::ElementsAre(vec3{1, 0, -4}, vec3{-1, 0, -8})) << "opaque, nearest first";
}

}  // namespace
