// Escalators: the push in the plane of contact, taken whole by a walking body and carried at
// half on a slope by anything else, and the speed operations of the named belts.

#include "entities/escalator/escalator.h"

#include <gtest/gtest.h>

#include "game/entities/prop_models/prop_models.h"
#include "player/creature/creature.h"
#include "world/reactions/reaction.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// A toucher that walks.
class walker : public toucher {
public:
    walker() : toucher(tal::player_reaction(1.0f)), body(nullptr, nullptr, nullptr, this, 0.5f) {}
    tal::creature* creature() override { return &body; }
    tal::creature body;
};

// The belt is a sphere of radius 1 at the origin that pushes 2 along x. The rig is declared first,
// so the belt is destroyed before the level it stands in.
class Escalator : public testing::Test {
protected:
    level_rig rig;
    boost::shared_ptr<tal::escalator> belt = tal::make_escalator(
        Ostrel::Xfm<3, float>().Identity(), {2, 0, 0}, rig.bodies, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1));
};

TEST_F(Escalator, CarriesALooseBodyByThePushInThePlaneOfContact)
{
    struct push_case {
        vec3 push, normal;
        vec3 moved;
    };
    const float d = 0.70710677f;
    // The push loses its part along the normal. On the slope that part is 2 * d = 1.414, which
    // leaves (1, -1, 0), and half of that is (0.5, -0.5, 0). A zero normal takes nothing away.
    const push_case cases[] = {
        {{2, 0, 0}, {0, 1, 0}, {2, 0, 0}},
        {{0, 3, 0}, {0, 1, 0}, {0, 0, 0}},         // along the normal: nothing
        {{2, 0, 0}, {d, d, 0}, {0.5f, -0.5f, 0}},  // a slope halves it
        {{0, 0.005f, 1}, {0, 0, 0}, {0, 0.005f, 1}},
    };
    for (const push_case& c : cases) {
        belt->base_push = c.push;
        // The contact is answered with current_push, so a new base_push counts only once
        // normal_speed has taken it over.
        belt->normal_speed();
        toucher crate(tal::nothing_reaction());
        crate.touched = nullptr;  // a prop without a reaction
        Ostrel::Solid::CollideInfo3 contact = crate.contact(1);
        contact.normal = c.normal;
        belt->on_contact(contact);
        const vec3 at = crate.body->GetPosition();
        EXPECT_NEAR(at.x, c.moved.x, 1e-5f);
        EXPECT_NEAR(at.y, c.moved.y, 1e-5f);
        EXPECT_NEAR(at.z, c.moved.z, 1e-5f);
    }
}

TEST_F(Escalator, AWalkingBodyTakesTheWholePushAsItsVelocity)
{
    const float d = 0.70710677f;
    walker avatar;
    Ostrel::Solid::CollideInfo3 contact = avatar.contact(1);
    contact.normal = {d, d, 0};
    belt->on_contact(contact);
    // The contact leaves only a velocity behind; the body's own step turns it into a pending move.
    EXPECT_EQ(avatar.body.position().x, 0.0f) << "not moved by the belt itself";
    avatar.body.step();
    const vec3 move = (*avatar.body.body())->pendingMove;
    // The push of 2 less its part along the normal is 1 along x, where a loose body would move
    // 0.5.
    EXPECT_NEAR(move.x, 1.0f, 1e-5f) << "the whole push in the plane, not halved";
}

TEST_F(Escalator, SpeedOperationsScaleOrStopThePush)
{
    belt->increase_speed();
    // Half as fast again: 2 becomes 3.
    EXPECT_EQ(belt->current_push, (vec3{3, 0, 0}));
    belt->normal_speed();
    EXPECT_EQ(belt->current_push, (vec3{2, 0, 0}));
    belt->stop();
    toucher crate(tal::nothing_reaction());
    belt->on_contact(crate.contact(1));
    EXPECT_EQ(crate.body->GetPosition(), (vec3{0, 0, 0}));
    // Stopping takes away the push only; the belt's body stays in the level.
    EXPECT_EQ(belt->body->GetSpace().Get(), rig.bodies.Get());
}

}  // namespace
