// Fades asked for by animation events reach the UV scroll.

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Gfx/Visible/Visible.h"
#include "scene_models.h"
#include "world/uv_scroll/uv_scroll.h"
#include "world/world/visible_model_fader.h"

namespace {

// Starting a fade-out on a model through a fader built over a UV scroll leaves exactly one fade in
// that scroll, counted right after the call with no update in between.
TEST(VisibleModelFader, FadesRunInTheUvScroll)
{
    testsupport::SceneModels models;
    const auto fades = tal::make_uv_scroll();
    const auto fader = tal::make_visible_model_fader(fades);

    const auto drawn = boost::make_shared<Ostrel::VisibleModel>();
    drawn->SetModel(models.Get(testsupport::SceneModels::kSolid));
    fader->fade_out(drawn);
    EXPECT_EQ(fades->fade_count(), 1u);
}

}  // namespace
