// The blob shadow laid by a ray down from its anchor onto kit-made ground, over the recording
// backend with its texture made by the kit: over ground, a gap, ground too far below, without an
// anchor and outside a level.

#include "player/blob_shadow/blob_shadow.h"

#include <gtest/gtest.h>

#include "game/player/support/ground.h"
#include "game/player/support/recording_graphics.h"
#include "support/data_folder.h"
#include "texture/TextureWriter.h"

namespace {

using player_test::Vec3;

// Members are built in the order declared and destroyed in reverse, so the shadow goes before the
// ground, the spaces and the graphics backend. It is made in the constructor's body, once its
// texture is on disk.
class BlobShadow : public testing::Test {
protected:
    BlobShadow()
    {
        // Four bytes for each of 4 x 4 pixels, all zero. The file must be written before the
        // shadow is made, as the texture is expected to be there before any level is entered.
        std::vector<std::uint8_t> pixels(4 * 4 * 4, 0);
        data.Write("Shadow02.texture", tools::WriteTexture(pixels.data(), 4, 4, tools::TextureFormat::Rgba8));
        shadow = tal::make_blob_shadow();
    }

    // A hidden shadow has no flag of its own here: the tests know it by an x equal to no_anchor.
    const Vec3& shown_at() const { return shadow->visible().GetTransform().t; }

    player_test::recording_graphics graphics;
    testsupport::DataFolder data{"blob_shadow_test"};
    Ostrel::Reference<Ostrel::ProcessSpace> processes = Ostrel::ProcessSpace::Create();
    Ostrel::Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
    Ostrel::Reference<Ostrel::Solid::Space3> space = player_test::make_body_space();
    // Ground at y = 0 over x in [-5, 0] and [2, 5]: a gap between.
    player_test::ground left{space, player_test::flat(-5, 0, -5, 5, 0)};
    player_test::ground right{space, player_test::flat(2, 5, -5, 5, 0)};
    boost::shared_ptr<tal::blob_shadow> shadow;
};

struct PlacementCase {
    const char* name;
    Vec3 anchor;
    bool shown;
};

// One shadow goes through all the cases in turn, so the hidden ones after a shown one also prove
// that an update takes it away again. From 6.9 the ray starts at 7.05 and ends 0.05 above the
// ground.
TEST_F(BlobShadow, LiesOnTheGroundFoundWithinSevenUnitsBelow)
{
    shadow->enter_world(processes, visibles, space);
    const PlacementCase cases[] = {
        {"over ground", {-1, 1, 2}, true},
        // The anchor is raised by 0.15: the ray from 6.95 reaches 0.05 below the ground.
        {"6.8 above", {3, 6.8f, 0}, true},
        {"6.9 above", {3, 6.9f, 0}, false},
        {"over the gap", {1, 1, 0}, false},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        shadow->set_anchor(c.anchor);
        processes->Update();
        if (c.shown) {
            EXPECT_FLOAT_EQ(shown_at().x, c.anchor.x);
            EXPECT_NEAR(shown_at().y, 0.0375f, 1e-5f);
            EXPECT_FLOAT_EQ(shown_at().z, c.anchor.z);
        } else
            EXPECT_EQ(shown_at().x, tal::blob_shadow::no_anchor);
    }
}

TEST_F(BlobShadow, LiesFlatAtItsScale)
{
    shadow->enter_world(processes, visibles, space);
    shadow->set_anchor({-1, 1, 0});
    shadow->set_scale(0.5f);
    processes->Update();
    // Each row is one of the shadow's axes, 0.5 long: x stays along +x, y turns to -z and z to +y,
    // which lays its x-y plane on the ground.
    const Ostrel::Matrix<3, 3, float>& basis = shadow->visible().GetTransform().basis;
    const Ostrel::Matrix<3, 3, float> expected{{{0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0.5f, 0}}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(basis.m[row][column], expected.m[row][column]) << row << ", " << column;
}

TEST_F(BlobShadow, ShowsOnlyInALevelWithAnAnchor)
{
    EXPECT_EQ(shown_at().x, tal::blob_shadow::no_anchor);
    EXPECT_TRUE(shadow->texture());
    shadow->enter_world(processes, visibles, space);
    EXPECT_EQ(shadow->visible().Space(), visibles.Get());
    processes->Update();
    EXPECT_EQ(shown_at().x, tal::blob_shadow::no_anchor) << "no anchor yet";

    shadow->set_anchor({-1, 1, 0});
    processes->Update();
    EXPECT_NEAR(shown_at().y, 0.0375f, 1e-5f);
    shadow->leave_world();
    EXPECT_EQ(shadow->visible().Space(), nullptr);
    EXPECT_EQ(processes->ProcessCount(), 0u);
    // The process left with the level, so the update is called by hand. The anchor is still set,
    // which leaves the lack of ground as the reason to hide.
    shadow->update();
    EXPECT_EQ(shown_at().x, tal::blob_shadow::no_anchor) << "no ground outside a level";
}

}  // namespace
