// The hand-held weapon over a kit-made figure whose clips move its hand node one unit per frame
// ("Rest" from x = 0, "Open" from x = 100): out of sight until attached, one-shot animations held
// before their end, and the open state.

#include "player/weapons/weapon.h"

#include <gtest/gtest.h>

#include "game/player/support/figure.h"
#include "game/player/support/recording_graphics.h"

namespace {

// The figure writes Hammer.model, which make_weapon then loads by name, so the figure must be
// declared before the weapon, and the graphics before both.
class Weapon : public testing::Test {
protected:
    // Where the hand node stands in the weapon's current pose.
    float hand_x() const { return weapon->visible().GetPose()->GetBoneTransform(1)->t.x; }

    Ostrel::Xfm<3, float> at(float x) const
    {
        Ostrel::Xfm<3, float> transform;
        transform.Identity();
        transform.t = {x, 1, 2};
        return transform;
    }

    player_test::recording_graphics graphics;
    player_test::figure figure{"Hammer", 10};
    Ostrel::Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
    boost::shared_ptr<tal::weapon> weapon = tal::make_weapon(visibles, "Hammer.model", {});
};

TEST_F(Weapon, WaitsOutOfSightInItsRestPoseUntilAttached)
{
    EXPECT_EQ(weapon->visible().Space(), visibles.Get());
    EXPECT_EQ(weapon->visible().GetModel(), figure.model());
    // Until it is attached the weapon is in the visible space but parked 1000 units down.
    EXPECT_EQ(weapon->visible().GetTransform().t, (Ostrel::Matrix<1, 3, float>{0, -1000, 0}));
    EXPECT_EQ(weapon->animation()->GetIndex(), 0u);
    EXPECT_FALSE(weapon->is_open());
    weapon->attach(at(5));
    EXPECT_EQ(weapon->visible().GetTransform().t, (Ostrel::Matrix<1, 3, float>{5, 1, 2}));
    // The attach also advanced the clip by one frame, so the hand moved from 0 to 1.
    EXPECT_NEAR(hand_x(), 1.0f, 1e-3f);
}

TEST_F(Weapon, PlaysItsActionOnceAndHoldsBeforeTheEnd)
{
    weapon->open();
    EXPECT_TRUE(weapon->is_open());
    EXPECT_EQ(weapon->animation()->GetIndex(), 1u);
    for (int frame = 1; frame <= 3; ++frame)
        weapon->attach(at(0));
    // Three attaches are three frames into Open: 100 + 3.
    EXPECT_NEAR(hand_x(), 103.0f, 1e-3f);
    // Seventeen more attaches, well past the ten frames the clip lasts.
    for (int frame = 4; frame <= 20; ++frame)
        weapon->attach(at(float(frame)));
    const float duration = weapon->animation()->GetDuration();
    // Held just short of the end. At 60 units per second, 0.0000001 s is a distance of 0.000006,
    // so the hand still reads 110 within the tolerance.
    EXPECT_FLOAT_EQ(weapon->instance()->GetTime(), duration - 0.0000001f);
    EXPECT_NEAR(hand_x(), 110.0f, 1e-3f);
    const float held = weapon->time();
    // One more attach at a new place separates the two effects of the call: the time stays, the
    // transform changes.
    weapon->attach(at(30));
    EXPECT_EQ(weapon->time(), held) << "the pose no longer changes";
    EXPECT_EQ(weapon->visible().GetTransform().t.x, 30.0f) << "but the model still follows";
}

TEST_F(Weapon, CloseRestsAndASpecialReplaysTheActionKeepingTheOpenState)
{
    weapon->open();
    weapon->attach(at(0));
    // Closing goes straight back to the start of Rest; Open is not played backwards.
    weapon->close();
    EXPECT_FALSE(weapon->is_open());
    EXPECT_EQ(weapon->animation()->GetIndex(), 0u);
    EXPECT_EQ(weapon->time(), 0.0f);
    weapon->play_special();
    EXPECT_FALSE(weapon->is_open());
    EXPECT_EQ(weapon->animation()->GetIndex(), 1u);
    weapon->attach(at(0));
    // One frame after the special the hand is at 101, so the clip began anew; going on from the
    // frame played before the close would give 102.
    EXPECT_NEAR(hand_x(), 101.0f, 1e-3f);
}

}  // namespace
