// A crystal totem in a level rig, stepped by its owner each frame: what placing and taking
// contacts do, by their reactions, and which clip it plays held, lit and empty.

#include "entities/crystal_totem/crystal_totem.h"

#include <gtest/gtest.h>

#include "entities/carryable/item_pickup.h"
#include "game/entities/carry_level/carry_level.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

class CrystalTotem : public testing::Test {
protected:
    // The totem joins the rig's spaces here and leaves them in the destructor body, which runs
    // before the members are destroyed, so the spaces still exist at that point.
    CrystalTotem() { totem->enter(rig.entity_processes, rig.visibles, rig.bodies, rig.triggers); }
    ~CrystalTotem() override { totem->leave(); }

    // Steps the rig before the totem. A contact changes what the totem holds straight away, but
    // the clip is checked after the next frame(), when update() has run.
    void frame()
    {
        rig.step();
        totem->update();
    }
    // A crystal of the type in the hand, taken from the level.
    boost::shared_ptr<tal::item_pickup> give(hand& to, const char* type)
    {
        const auto item = level.place_item(type, {3, 0.5f, 0});
        // Dying and losing its spaces takes the item out of the level, so it exists just as
        // something carried when the hand receives it.
        item->die();
        item->set_spaces({}, {});
        to.held = item;
        return item;
    }
    void place_from(hand& placer, float kind)
    {
        // The crystal's kind travels as the strength of the placing reaction, not as something
        // read from the item, so a test must pass the number that matches the crystal it gave.
        placer.answer = tal::place_item_totem_reaction(placer.taker(), kind);
        totem->on_contact(placer.touching(0x20));
    }
    void take_into(hand& taker)
    {
        taker.answer = tal::grab_item_totem_reaction(taker.taker());
        totem->on_contact(taker.touching(0x4));
    }
    // Looks the name up in the model's resource and compares the result with the animation of the
    // graph's current clip.
    bool playing(const char* clip) const
    {
        const tal::anim_graph& graph = totem->graph();
        return graph.clips[graph.current_clip].animation ==
               tal::find_clip(*graph.model.GetModel()->GetResource(), clip);
    }

    // Order matters: the rig reference, the totem and the hand are all initialized from the level,
    // so it must come first, and it is destroyed last.
    carry_level level{"crystal_totem_test"};
    level_rig& rig = *level.rig;
    boost::shared_ptr<tal::crystal_totem> totem = tal::make_crystal_totem(carry_level::at({0, 0, 0}), 7, level.handler);
    hand avatar{rig.triggers, {0, 1, 1}, 0.3f, 0};
};

TEST_F(CrystalTotem, HoldsAPlacedCrystalAboveItselfAndTakesNoSecond)
{
    EXPECT_EQ(totem->reaction().kind, re::name("totem_dropoff"));
    const auto blue = give(avatar, "pickup_crystal_blue");
    // 3.7 becomes kind 3; rounding would give 4, so the fraction tells the two apart.
    place_from(avatar, 3.7f);
    EXPECT_EQ(totem->held_kind(), 3) << "the placer's strength, truncated";
    EXPECT_EQ(totem->held_item(), blue);
    EXPECT_EQ(avatar.held, nullptr);
    EXPECT_EQ(blue->position(), (vec3{0, 2, 0}));
    // The offered reaction follows the contents: totem_dropoff while empty, totem_pickup once a
    // crystal is held.
    EXPECT_EQ(totem->reaction().kind, re::name("totem_pickup"));

    hand other{rig.triggers, {0, 1, -1}, 0.3f, 0};
    const auto red = give(other, "pickup_crystal_red");
    // Kind 1 differs from the held 3, so an overwrite by the refused crystal would show in
    // held_kind() as well as in the second hand.
    place_from(other, 1.0f);
    EXPECT_EQ(other.held, red) << "a full totem takes nothing";
    EXPECT_EQ(totem->held_kind(), 3);
    frame();
    EXPECT_TRUE(playing("Totem_Idle")) << "held but not lit";
    EXPECT_EQ(blue->graph().transform().t, (vec3{0, 2, 0}));
}

TEST_F(CrystalTotem, OnlyAPlacingReactionWithATakerPlaces)
{
    // The first two have a taker but the wrong kind, the third the right kind but no taker. Each
    // uses the same contact as a real placing, so the reaction alone causes the refusal.
    const tal::reaction offers[] = {tal::grab_reaction(avatar.taker()), tal::cannon_load_reaction(avatar.taker()),
                                    tal::place_item_totem_reaction(nullptr, 2.0f)};
    // The hand really holds a crystal, so the missing exchange cannot be put down to an empty
    // hand.
    give(avatar, "pickup_crystal_green");
    for (const tal::reaction& offer : offers) {
        avatar.answer = offer;
        totem->on_contact(avatar.touching(0x20));
        EXPECT_EQ(totem->held_kind(), 0) << offer.kind.text();
        EXPECT_EQ(avatar.exchanges, 0) << offer.kind.text();
    }
}

TEST_F(CrystalTotem, LitItShowsTheBeamOfItsCrystalAndEmptyTheIdle)
{
    // Lighting an empty totem leaves the graph in state 0. With a crystal the state equals its
    // kind, 1 to 4, and selects the beam.
    totem->set_lit(true);
    frame();
    EXPECT_EQ(totem->graph().state(), 0) << "nothing held to light";
    EXPECT_TRUE(playing("Totem_Idle"));

    const struct {
        const char* type;
        int kind;
        const char* beam;
    } rows[] = {{"pickup_crystal_red", 1, "Beam_Red"},
                {"pickup_crystal_green", 2, "Beam_Green"},
                {"pickup_crystal_blue", 3, "Beam_Blue"},
                {"pickup_crystal_yellow", 4, "Beam_Yellow"}};
    for (const auto& row : rows) {
        give(avatar, row.type);
        place_from(avatar, float(row.kind));
        // Set again for every row, so the result does not depend on whether taking the crystal
        // puts the light out.
        totem->set_lit(true);
        frame();
        EXPECT_EQ(totem->graph().state(), row.kind);
        EXPECT_TRUE(playing(row.beam)) << row.beam;

        // Works because placing the crystal emptied this hand; a full hand would be refused.
        take_into(avatar);
        EXPECT_EQ(totem->held_kind(), 0);
        EXPECT_EQ(totem->held_item(), nullptr);
        EXPECT_NE(avatar.held, nullptr);
        frame();
        EXPECT_TRUE(playing("Totem_Idle")) << "taken, the beam goes out at once";
        avatar.held.reset();
    }
}

TEST_F(CrystalTotem, TakingBackNeedsAnEmptyHandButNoParticularReaction)
{
    const auto yellow = give(avatar, "pickup_crystal_yellow");
    place_from(avatar, 4.0f);

    hand full{rig.triggers, {0, 1, -1}, 0.3f, 0};
    const auto carried = give(full, "pickup_cannonball");
    // This reaction has a valid taker, so what stops the exchange is the cannonball already in the
    // hand.
    full.answer = tal::cannon_load_reaction(full.taker());
    totem->on_contact(full.touching(0x4));
    EXPECT_EQ(full.held, carried) << "its own item is never lost";
    EXPECT_EQ(totem->held_item(), yellow);
    EXPECT_EQ(totem->held_kind(), 4);

    avatar.answer = tal::player_reaction(1.0f);
    // Sets the taker by hand on an ordinary player reaction. The crystal is still handed over,
    // which shows that taking depends on the taker and its empty hand, not on the reaction's kind.
    avatar.answer.user = avatar.taker();
    totem->on_contact(avatar.touching(0x4));
    EXPECT_EQ(avatar.held, yellow);
    EXPECT_EQ(totem->held_kind(), 0);

    hand nobody{rig.triggers, {0, 1, -1}, 0.3f, 0};
    nobody.answer = tal::grab_item_totem_reaction(nullptr);
    totem->on_contact(nobody.touching(0x4));
    EXPECT_EQ(nobody.exchanges, 0);
}

}  // namespace
