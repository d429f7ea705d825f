// Tire piles in a level rig: a walking body touching the pile is thrown up once per reported
// contact and the pile says so; a toucher without a walking body, another kind of contact or a
// pile out of the locality bounces nothing.

#include "entities/tire_pile/tire_pile.h"

#include <gtest/gtest.h>

#include "game/entities/prop_models/prop_models.h"
#include "player/creature/creature.h"
#include "world/reactions/reaction.h"

namespace {

class walker : public toucher {
public:
    walker() : toucher(tal::player_reaction(1.0f)), body(nullptr, nullptr, nullptr, this, 0.5f) {}
    tal::creature* creature() override { return &body; }
    tal::creature body;
};

class TirePile : public testing::Test {
protected:
    TirePile()
    {
        pile->set_on_bounced([this] { ++bounces; });
        rig.owner.add(pile);
        rig.locality->register_local(pile);
        rig.look_at({0, 5, 30}, {0, 0, 0});
        rig.step();
    }

    level_rig rig;
    boost::shared_ptr<tal::tire_pile> pile =
        tal::make_tire_pile(Ostrel::Xfm<3, float>().Identity(), Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1), 12);
    int bounces = 0;
};

TEST_F(TirePile, BouncesWalkingBodiesThatTouchIt)
{
    EXPECT_EQ(pile->type_name(), "tire_pile");
    EXPECT_EQ(pile->body()->GetSpace().Get(), rig.triggers.Get());
    walker avatar;
    toucher crate(tal::nothing_reaction());
    const struct {
        const toucher* other;
        std::uint32_t bits;
        int bounces;
    } cases[] = {{&avatar, 2, 1}, {&avatar, 2, 2}, {&avatar, 8, 2}, {&crate, 2, 2}};
    for (const auto& c : cases) {
        pile->on_contact(c.other->contact(c.bits));
        EXPECT_EQ(bounces, c.bounces);
    }
    EXPECT_EQ((*avatar.body.body())->GetVelocity().y, 12.0f);
    EXPECT_TRUE(avatar.body.take_jumped());
}

TEST_F(TirePile, IsUntouchableOutOfTheLocality)
{
    rig.look_at({0, 5, -30}, {0, 0, -60});
    rig.step();
    EXPECT_EQ(pile->body()->GetSpace().Get(), nullptr);
}

}  // namespace
