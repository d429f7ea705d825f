// The thrown bomb: its arc, its fuse, the knock it gives before and after it explodes, and its end.

#include "entities/alien_bomb/bomb.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/entities/enemy_rig/enemy_level.h"
#include "world/level_names/reaction_kinds.h"

namespace {

using enemy_test::vec3;
using tal::bomb;

// The model written below gives "Explode" this length, and the fuse test steps past it by the same
// constant, so the two cannot drift apart.
constexpr int explode_frames = 20;

class Bomb : public testing::Test {
protected:
    Bomb() { enemy_test::write_enemy_model(level.data, "Bomb.model", {{"Idle", 30}, {"Explode", explode_frames}}); }

    // Starts the bomb one unit above the ground and hands it to the owner. The returned pointer
    // keeps the object alive after the owner lets go, so a test can still ask about it by address.
    boost::shared_ptr<bomb> thrown(const vec3& velocity)
    {
        const boost::shared_ptr<bomb> made =
            tal::make_bomb(7, {0, 1, 0}, velocity, level.rig->entity_processes, level.rig->visibles, level.rig->bodies,
                           level.rig->triggers, level.handler);
        level.rig->owner.add(made);
        return made;
    }

    enemy_test::enemy_level level{"bomb_test"};
};

TEST_F(Bomb, FliesAnArcAndComesToRestOnTheGround)
{
    const auto subject = thrown({0, 11.25f, 5});
    float highest = 0;
    for (int frame = 0; frame < 90; ++frame) {
        level.rig->step();
        highest = std::max(highest, subject->body()->GetPosition().y);
    }
    EXPECT_GT(highest, 3.0f);
    EXPECT_NEAR(subject->body()->GetPosition().y, 0.0f, 0.35f) << "resting on the ground";
    EXPECT_GT(subject->body()->GetPosition().z, 3.0f) << "carried forward";
}

TEST_F(Bomb, ExplodesAfterItsFuseKnocksHarderThenAndEnds)
{
    const auto subject = thrown({0, 0, 0});
    const tal::reaction before = subject->reaction();
    EXPECT_EQ(before.kind, tal::reaction_kind::knockaway);
    EXPECT_EQ(before.strength, 1.0f);
    EXPECT_EQ(before.direction.x, 0.5f);
    int frames = 0;
    // The cap stops a bomb that stays unexploded from hanging the test; frames would then be 200
    // and miss the expected fuse_frames + 1.
    while (subject->state() != bomb::explode && frames < 200) {
        level.rig->step();
        ++frames;
    }
    // Asked for on the 150th step, entered on the next.
    EXPECT_EQ(frames, bomb::fuse_frames + 1);
    const tal::reaction after = subject->reaction();
    EXPECT_EQ(after.strength, 10.0f);
    EXPECT_EQ(after.direction.x, 1.0f);
    // Twenty steps cover the clip and three more leave room for entering and leaving it, after
    // which the owner must have dropped the bomb without recording any loot.
    level.rig->step(explode_frames + 3);
    EXPECT_FALSE(level.rig->owner.keeps(subject.get()));
    EXPECT_TRUE(level.rig->owner.loot_positions.empty());
}

}  // namespace
