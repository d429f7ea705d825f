// The flying copy of a taken pickup: its spin, its flight to one unit above its target at a
// constant speed, its single arrival and its leaving the level, and a target that is gone.

#include "player/pickups/collected_pickup.h"

#include <boost/make_shared.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "game/world/support/level_owner.h"

namespace {

using Vec3 = Ostrel::Matrix<1, 3, float>;

// A target the test can move or drop; the default place is off the origin, so that an aim taken
// from the origin would show up.
struct focus : tal::point {
    Vec3 position() const override { return at; }
    Vec3 at{2, 0, 3};
};

class CollectedPickup : public testing::Test {
protected:
    // Launches a copy and hands it to the owner as a level would, so that its leaving can be seen
    // through owner.keeps. The callback writes to the fixture's arrivals, which must therefore
    // outlive any update of the copy.
    boost::shared_ptr<tal::collected_pickup> fly(const Vec3& from, float angle = 0)
    {
        boost::shared_ptr<tal::collected_pickup> made =
            tal::make_collected_pickup("gold coin", {}, visibles, processes, from, angle, target,
                                       [this](const re::name& kind) { arrivals.push_back(kind); });
        owner.add(made);
        return made;
    }
    // One unit above the focus.
    Vec3 aim() const { return target->at + Vec3{0, 1, 0}; }

    // The spaces are declared before the owner and so are destroyed after it and whatever it still
    // holds.
    Ostrel::Reference<Ostrel::ProcessSpace> processes = Ostrel::ProcessSpace::Create();
    Ostrel::Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
    boost::shared_ptr<focus> target = boost::make_shared<focus>();
    level_owner owner;
    std::vector<re::name> arrivals;
};

TEST_F(CollectedPickup, FliesAtAConstantSpeedAndArrivesOnceWithinReachOfItsAim)
{
    // From 1.0 three steps of 0.1833 leave 0.45 and the fourth update reports the arrival; from
    // 0.55 one step leaves about 0.367 and a second update is needed.
    const struct {
        float distance;
        int updates;
    } cases[] = {{0, 1}, {0.5f, 1}, {0.55f, 2}, {1.0f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        arrivals.clear();
        const boost::shared_ptr<tal::collected_pickup> flying = fly(aim() + Vec3{c.distance, 0, 0});
        int updates = 0;
        // The limit of 10 updates ends the loop if the copy never arrives.
        while (!flying->arrived() && updates < 10) {
            const Vec3 before = flying->visible().GetTransform().t;
            processes->Update();
            ++updates;
            if (!flying->arrived()) {
                // The arriving update is left out, since only the ones before it must cover a full
                // step.
                EXPECT_NEAR(before.x - flying->visible().GetTransform().t.x, 0.18333334f, 1e-5f);
            }
        }
        EXPECT_EQ(updates, c.updates);
        ASSERT_EQ(arrivals.size(), 1u);
        EXPECT_EQ(arrivals[0], re::name("gold coin"));
        EXPECT_FALSE(owner.keeps(flying.get())) << "it leaves the level";
        // The test still holds the copy here, so one more update would expose a second arrival.
        processes->Update();
        EXPECT_EQ(arrivals.size(), 1u);
        owner.start_frame();
    }
}

TEST_F(CollectedPickup, SpinsInPlaceWhenItsTargetIsGone)
{
    // The angle starts just under the wrap, so that a single step of 0.07 crosses it.
    const boost::shared_ptr<tal::collected_pickup> flying = fly({5, 5, 5}, 6.25f);
    EXPECT_EQ(flying->visible().Space(), visibles.Get());
    EXPECT_FLOAT_EQ(flying->visible().GetTransform().basis.m[0][0], std::cos(6.25f));
    target.reset();
    processes->Update();
    EXPECT_EQ(flying->visible().GetTransform().t, (Vec3{5, 5, 5}));
    // 6.25 + 0.07 wraps at 6.28338, not at 2 pi.
    EXPECT_NEAR(flying->angle(), 6.32f - 6.28338f, 1e-5f);
    EXPECT_FLOAT_EQ(flying->visible().GetTransform().basis.m[0][0], std::cos(flying->angle()));
    // The two basis entries tie the drawn rotation about y to the reported angle.
    EXPECT_FLOAT_EQ(flying->visible().GetTransform().basis.m[0][2], -std::sin(flying->angle()));
    EXPECT_TRUE(arrivals.empty());
    EXPECT_TRUE(owner.keeps(flying.get()));
}

}  // namespace
