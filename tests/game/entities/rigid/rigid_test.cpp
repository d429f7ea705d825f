// A rigid prop in a level rig: a ball dropped onto it rests on it while the locality control has
// it in the level, and falls through it, with nothing drawn, while it is out.

#include "entities/rigid/rigid.h"

#include <gtest/gtest.h>

#include "Solid/Space3.h"
#include "game/world/level_rig/level_rig.h"

namespace {

class Rigid : public testing::Test {
protected:
    Rigid()
    {
        prop = tal::make_rigid(Ostrel::Xfm<3, float>().Identity(), nullptr,
                               Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 2.0f));
        rig.owner.add(prop);
        rig.locality->register_local(prop);
    }

    // Where a ball dropped from above the prop is after a second.
    float dropped_ball_height()
    {
        Ostrel::Xfm<3, float> above = Ostrel::Xfm<3, float>().Identity();
        above.t = {0, 4, 0};
        const auto ball =
            Ostrel::Solid::Object3::CreateIn(rig.bodies, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.5f), above);
        rig.step(60);
        const float height = ball->GetPosition().y;
        ball->SetSpace(nullptr);
        return height;
    }

    level_rig rig;
    boost::shared_ptr<tal::rigid> prop;
};

TEST_F(Rigid, IsSolidAndDrawnOnlyInTheLocality)
{
    rig.look_at({0, 5, 30}, {0, 0, 0});
    rig.step();
    EXPECT_NE(rig.visibles->First(), nullptr);
    EXPECT_GT(dropped_ball_height(), 2.0f);

    rig.look_at({0, 5, -30}, {0, 0, -60});
    rig.step();
    EXPECT_EQ(rig.visibles->First(), nullptr);
    EXPECT_LT(dropped_ball_height(), -2.0f);
}

}  // namespace
