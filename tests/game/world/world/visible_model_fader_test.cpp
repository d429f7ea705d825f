// Fades asked for by animation events reach the UV scroll for models drawn as visible models.

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Gfx/Visible/Visible.h"
#include "scene_models.h"
#include "world/anim_graph/anim_model.h"
#include "world/uv_scroll/uv_scroll.h"
#include "world/world/visible_model_fader.h"

namespace {

struct drawn_model : tal::anim_model, Ostrel::VisibleModel {};

TEST(VisibleModelFader, OnlyModelsDrawnAsVisibleModelsFade)
{
    testsupport::SceneModels models;
    const auto fades = tal::make_uv_scroll();
    const auto fader = tal::make_visible_model_fader(fades);

    const auto drawn = boost::make_shared<drawn_model>();
    drawn->SetModel(models.Get(testsupport::SceneModels::kSolid));
    fader->fade_out(boost::shared_ptr<tal::anim_model>(drawn));
    EXPECT_EQ(fades->fade_count(), 1u);

    fader->fade_in(boost::make_shared<tal::anim_model>());
    EXPECT_EQ(fades->fade_count(), 1u) << "a model that is not drawn as a visible model has nothing to fade";
}

}  // namespace
