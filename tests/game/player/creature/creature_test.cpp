// The walking body on kit-made ground in a body space stepped at 1/60 s as a level steps it: the
// creature's step, its moves, then the collide step. Grounding on flat ground, slopes either side
// of the limit and edges; the walk velocity's life; moves along the slope; jumping; scale; the
// one-step flags.

#include "player/creature/creature.h"

#include <cmath>
#include <gtest/gtest.h>

#include "game/player/support/figure.h"
#include "game/player/support/ground.h"
#include "game/player/support/recording_graphics.h"

namespace {

using player_test::Vec3;

// The body is declared last and so destroyed first, while the cast_base it points to as user data
// and the spaces it was in still exist.
class Creature : public testing::Test {
protected:
    void SetUp() override
    {
        // The graph gets its model before the body enters the level. The body itself was already
        // made by its member initialiser.
        body->anim_graph()->configure(figure.model(), {}, {}, {});
        body->enter_world(processes, visibles, space, triggers);
    }

    // One level frame; a non-zero direction is walked after the creature's step.
    void frame(float x = 0, float z = 0)
    {
        // The creature's step reads the contacts left by the last space step, and a move leaves a
        // pending move on the body for the space step that follows. Swapping these would shift
        // each effect by a frame.
        body->step();
        // A zero direction is not passed on, because even a zero move turns the creature, to face
        // +z.
        if (x != 0 || z != 0)
            body->move(x, z);
        space->Step(1.0f / 60.0f);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }

    Ostrel::Solid::Object3& object() { return **body->body(); }

    player_test::recording_graphics graphics;
    player_test::figure figure{"creature_test"};
    Ostrel::Reference<Ostrel::ProcessSpace> processes = Ostrel::ProcessSpace::Create();
    Ostrel::Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
    Ostrel::Reference<Ostrel::Solid::Space3> space = player_test::make_body_space();
    Ostrel::Reference<Ostrel::Solid::Space3> triggers = Ostrel::Solid::Space3::Create(8);
    tal::cast_base user;
    boost::shared_ptr<tal::creature> body = tal::make_creature({}, {}, {}, &user, 0.5f);
};

// The rise after a horizontal distance: 5 along at 30 degrees gives 5 x 0.577, about 2.89.
float ramp_height(float degrees, float along)
{
    return along * std::tan(degrees * 3.14159265f / 180.0f);
}

// The two expectations are separate: grounded is read after ten settling frames, and stays means
// moving less than 0.01 over the next ten.
struct GroundCase {
    const char* name;
    std::vector<tools::CollisionTriangle> ground;
    Vec3 start;
    bool grounded;
    bool stays;
};

// Ramps run from z = -5 upwards along +z; the creature starts on them at z = 0.
std::vector<GroundCase> ground_cases()
{
    // The edge cases turn on the contact normal too. With a radius of 0.5, a centre 0.2 past the
    // edge gives a normal whose y is sqrt(0.25 - 0.04) / 0.5 = 0.92, above the limit of 0.7009; at
    // 0.45 past it is 0.44, too steep to stand on.
    return {
        {"flat", player_test::flat(-5, 5, -5, 5, 0), {0, 0.05f, 0}, true, true},
        {"30 degrees", player_test::ramp(-5, 5, -5, 10, 30), {0, ramp_height(30, 5) + 0.05f, 0}, true, true},
        {"44 degrees", player_test::ramp(-5, 5, -5, 10, 44), {0, ramp_height(44, 5) + 0.05f, 0}, true, true},
        {"47 degrees", player_test::ramp(-5, 5, -5, 10, 47), {0, ramp_height(47, 5) + 0.05f, 0}, false, false},
        {"60 degrees", player_test::ramp(-5, 5, -5, 10, 60), {0, ramp_height(60, 5) + 0.05f, 0}, false, false},
        // The floor ends at x = 0: the sphere's centre 0.2 past the edge still rests on it.
        {"near an edge", player_test::flat(-5, 0, -5, 5, 0), {0.2f, 0.05f, 0}, true, true},
        {"over an edge", player_test::flat(-5, 0, -5, 5, 0), {0.45f, 0.05f, 0}, false, false},
    };
}

TEST_F(Creature, IsGroundedOnlyOnGroundNoSteeperThanTheLimit)
{
    for (const GroundCase& c : ground_cases()) {
        SCOPED_TRACE(c.name);
        // A new space for each case keeps the ground of the others out of reach of the one body
        // they share.
        const Ostrel::Reference<Ostrel::Solid::Space3> fresh = player_test::make_body_space();
        const player_test::ground ground(fresh, c.ground);
        body->enter_world(processes, visibles, fresh, triggers);
        body->set_position(c.start);
        // Without this the speed gained sliding or falling in one case would carry into the next.
        object().SetVelocity({0, 0, 0});
        for (int i = 0; i < 10; ++i) {
            body->step();
            fresh->Step(1.0f / 60.0f);
        }
        const Vec3 settled = body->position();
        // One more step, to take in the contacts of the last space step. The loop below therefore
        // starts with the space's step, so that the two still alternate.
        body->step();
        EXPECT_EQ(body->grounded(), c.grounded);
        for (int i = 0; i < 10; ++i) {
            fresh->Step(1.0f / 60.0f);
            body->step();
        }
        const Vec3 moved = body->position() - settled;
        EXPECT_EQ(std::sqrt(Ostrel::Dot(moved, moved)) < 0.01f, c.stays)
            << moved.x << ", " << moved.y << ", " << moved.z;
        body->leave_world();
    }
}

TEST_F(Creature, AnySlopeStepGroundsOnASteepSlopeForOneStep)
{
    const player_test::ground ground(space, player_test::ramp(-5, 5, -5, 10, 60));
    body->set_position({0, ramp_height(60, 5) + 0.05f, 0});
    frames(3);
    // The frame is taken apart here, so that the grounded state can be read between the creature's
    // step and the space's.
    body->step();
    ASSERT_FALSE(body->grounded());
    space->Step(1.0f / 60.0f);
    // Has to come before the step it is meant for. That step uses it up, so the one after is
    // airborne again on the same slope.
    body->any_slope_step();
    body->step();
    EXPECT_TRUE(body->grounded());
    space->Step(1.0f / 60.0f);
    body->step();
    EXPECT_FALSE(body->grounded());
}

TEST_F(Creature, SetVelocityLastsOneMoreGroundedStepUnlessSetAgain)
{
    const player_test::ground ground(space, player_test::flat(-5, 5, -5, 5, 0));
    // Lets the body settle first, as the rule under test is about grounded steps.
    frames(10);
    const float x0 = body->position().x;
    std::vector<float> walked;
    // The velocity is a distance for each step, not each second: the first two frames walk 0.1
    // each and the third nothing.
    body->set_velocity({0.1f, 0, 0});
    for (int i = 0; i < 3; ++i) {
        frame();
        walked.push_back(body->position().x - x0);
    }
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_NEAR(walked[0], 0.1f, 1e-4f);
    EXPECT_NEAR(walked[1], 0.2f, 1e-4f) << "the step that finds it not set again still moves";
    EXPECT_NEAR(walked[2], 0.2f, 1e-4f);
}

TEST_F(Creature, WalkVelocityMovesAnAirborneBodyHorizontallyOnly)
{
    body->set_position({0, 10, 0});
    // The y of 0.5 must be ignored; if used, it would lift the body by far more in a frame than
    // gravity pulls it down.
    body->set_velocity({0.1f, 0.5f, 0});
    frame();
    const Vec3 first = body->position();
    frame();
    const Vec3 second = body->position();
    EXPECT_NEAR(second.x - first.x, 0.1f, 1e-5f);
    EXPECT_LT(second.y, first.y) << "only gravity moves it vertically";
}

struct MoveCase {
    float degrees;
    bool follows_slope;
};

TEST_F(Creature, MoveFollowsTheGroundOnlyWhereItsNormalIsSteepEnough)
{
    // 45.3 degrees counts as ground (limit 45.5) but its normal's y of 0.703 is below 0.71.
    for (const MoveCase c : {MoveCase{0, true}, MoveCase{30, true}, MoveCase{45.3f, false}}) {
        SCOPED_TRACE(c.degrees);
        const Ostrel::Reference<Ostrel::Solid::Space3> fresh = player_test::make_body_space();
        const player_test::ground ground(fresh, player_test::ramp(-5, 5, -5, 10, c.degrees));
        body->enter_world(processes, visibles, fresh, triggers);
        body->set_position({0, ramp_height(c.degrees, 5) + 0.05f, 0});
        object().SetVelocity({0, 0, 0});
        for (int i = 0; i < 10; ++i) {
            body->step();
            fresh->Step(1.0f / 60.0f);
        }
        body->step();
        ASSERT_TRUE(body->grounded());
        // No space step follows, so the pending move can be read just as the creature left it.
        body->move(0, 0.1f);
        const Vec3 n = object().GetContact().normal;
        const Vec3 u{0, 0, 0.1f};
        // Taking away the part along the normal leaves the move along the slope. At 30 degrees n
        // is (0, 0.866, -0.5) and the dot product -0.05, so the move becomes (0, 0.043, 0.075).
        const Vec3 expected = c.follows_slope ? u - n * Ostrel::Dot(u, n) : u;
        EXPECT_NEAR(object().pendingMove.x, expected.x, 1e-6f);
        EXPECT_NEAR(object().pendingMove.y, expected.y, 1e-6f);
        EXPECT_NEAR(object().pendingMove.z, expected.z, 1e-6f);
        if (c.degrees == 30) {
            EXPECT_GT(object().pendingMove.y, 0.04f) << "uphill along the slope";
        }
        body->leave_world();
    }
}

TEST_F(Creature, FacesItsLastMoveScaled)
{
    body->set_scale(2.0f);
    body->move(1, 0);
    const Ostrel::Matrix<3, 3, float>& basis = body->anim_graph()->transform().basis;
    // Facing +x: the yaw by pi / 2, its z axis along +x.
    EXPECT_NEAR(basis.m[2][0], 2.0f, 1e-6f);
    EXPECT_NEAR(basis.m[0][2], -2.0f, 1e-6f);
    EXPECT_NEAR(basis.m[1][1], 2.0f, 1e-6f);
    body->move(0, 0);
    EXPECT_NEAR(body->anim_graph()->transform().basis.m[2][2], 2.0f, 1e-6f) << "a zero move faces +z";
}

TEST_F(Creature, JumpReplacesTheBodysVelocity)
{
    // All three components matter: the sideways speed must be gone after the jump, not only the
    // vertical one replaced.
    object().SetVelocity({5, 0, 3});
    body->jump(8);
    const Vec3 v = object().GetVelocity();
    EXPECT_EQ(v, (Vec3{0, 8, 0}));
    EXPECT_TRUE(body->take_jumped());
    // Asking clears the flag, so one jump is reported once.
    EXPECT_FALSE(body->take_jumped());
}

TEST_F(Creature, ScaleResizesTheBodyWhateverItsMadeRadius)
{
    const player_test::ground ground(space, player_test::flat(-5, 5, -5, 5, 0));
    // Made with twice the fixture's radius, to show that the radius passed in has no part in the
    // result: scaling gives 0.5 x 0.5 = 0.25, not 1.0 x 0.5.
    body = tal::make_creature({}, {}, {}, &user, 1.0f);
    body->anim_graph()->configure(figure.model(), {}, {}, {});
    body->enter_world(processes, visibles, space, triggers);
    body->set_position({0, 0.5f, 0});
    body->set_scale(0.5f);
    const Ostrel::Solid::Shape& shape = *object().shape;
    EXPECT_EQ(shape.sphere.radius, 0.25f);
    // The centre sits one radius above the body's position, so the position is the sphere's lowest
    // point and comes to rest at the floor's height.
    EXPECT_EQ(shape.sphere.centre, (Vec3{0, 0.25f, 0}));
    // The initial facing (1, 1) turns the graph by pi / 4.
    EXPECT_NEAR(body->anim_graph()->transform().basis.m[0][0], 0.5f * std::cos(0.7853982f), 1e-6f);
    frames(40);
    EXPECT_NEAR(body->position().y, 0.0f, 2e-3f) << "the smaller sphere rests on the floor";
    EXPECT_TRUE(body->grounded());
}

TEST_F(Creature, OneStepFlagsHoldForTheNextStepOnly)
{
    body->deactivate_step();
    body->clear_body_flag_step();
    // The masks name bits to remove for one step: 3 without 1 leaves 2, and 2 without 2 leaves 0.
    // The second step must bring back 3 and 2.
    body->collide_mask_off_next_step = 1;
    body->category_mask_off_next_step = 2;
    body->step();
    EXPECT_FALSE(object().enabled);
    EXPECT_FALSE(object().gravity);
    EXPECT_EQ(object().collideMask, 2u);
    EXPECT_EQ(object().categoryMask, 0u);
    EXPECT_FLOAT_EQ(object().slopeLimit, tal::creature::slope_limit);
    body->step();
    EXPECT_TRUE(object().enabled);
    EXPECT_TRUE(object().gravity);
    EXPECT_EQ(object().collideMask, 3u);
    EXPECT_EQ(object().categoryMask, 2u);
    // The limit is the cosine of 45.5 degrees, the smallest y a normal may have to count as
    // ground.
    EXPECT_NEAR(tal::creature::slope_limit, 0.7009f, 1e-4f);
}

TEST_F(Creature, TheGraphFollowsTheBodyAndContactsLeadToTheUser)
{
    const player_test::ground ground(space, player_test::flat(-5, 5, -5, 5, 0));
    body->set_position({1, 2, 3});
    frames(5);
    // The last frame ended with a space step, so the graph has to be at the position that step
    // left, not one frame behind.
    EXPECT_EQ(body->anim_graph()->transform().t, body->position());
    EXPECT_EQ(object().GetUserData(), &user);
    EXPECT_EQ(body->collision_space().Get(), space.Get());
    body->leave_world();
    EXPECT_FALSE(body->collision_space());
    EXPECT_EQ(object().space, nullptr);
}

TEST_F(Creature, ABodyKeptLongerThanItsCreatureNoLongerCallsBack)
{
    // A second reference keeps the object alive after its creature. The creature must then clear
    // the callback and user data, or a later space step could call into freed memory.
    const Ostrel::Reference<Ostrel::Solid::Object3> kept = *body->body();
    body.reset();
    EXPECT_EQ(kept->moveCallback.function, nullptr);
    EXPECT_EQ(kept->GetUserData(), nullptr);
    EXPECT_EQ(kept->space, nullptr);
}

}  // namespace
