// What the avatar is built from: the slot's animal, skin, worn items and chip.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "avatar_world.h"
#include "services/items/items.h"

namespace {

using avatar_test::avatar_world;
using avatar_test::buttons;

const Ostrel::Model* model(const std::string& name)
{
    return Ostrel::Model::GetByName(name.c_str(), 0).Get();
}

int item_index(int category, const char* id)
{
    for (int item = 0; item < tal::item_count(category); ++item)
        if (std::string(tal::get_item(category, item)->id) == id)
            return item;
    return -1;
}

class AvatarModel : public testing::Test {
protected:
    // Puts on the item, with the demo cube as its model.
    void wear(int category, const char* id)
    {
        const int item = item_index(category, id);
        ASSERT_GE(item, 0) << id;
        const std::string file = tal::get_item(category, item)->model;
        if (!std::filesystem::exists(world.data.Path() / file))
            std::filesystem::copy_file(world.data.Path() / "Coin.model", world.data.Path() / file);
        tal::set_slot_item_state(world.record.slot.get(), category, item, tal::item_owned | tal::item_worn);
    }
    std::vector<const Ostrel::Model*> worn(const tal::avatar& a) const
    {
        std::vector<const Ostrel::Model*> models;
        for (const Ostrel::Reference<Ostrel::Model>& m : a.worn_models())
            models.push_back(m.Get());
        return models;
    }

    avatar_world world;
};

TEST_F(AvatarModel, TheDefaultDogWearsItsTenBodyParts)
{
    EXPECT_EQ(world.avatar->model().Get(), model("Ch_Standard.model"));
    std::vector<const Ostrel::Model*> parts;
    for (const char* part : {"Ears", "Feet", "Hand_L", "Hand_R", "Head", "Legs", "Torso", "Arms", "Neck", "Tail"})
        parts.push_back(model(std::string("Ch_Standard_") + part + ".model"));
    EXPECT_EQ(worn(*world.avatar), parts);
}

// The first avatar of a run loads for longer than a frame: the loading screen gets its chance to
// move on between the stages, not once after all of them.
TEST_F(AvatarModel, TheLoadingScreenMayMoveOnBetweenTheStagesOfLoadingIt)
{
    int steps = 0;
    tal::make_avatar(&world.record, {}, world.pickups, world.handler, [&steps] { ++steps; });
    // The anvil, the skin, the model, the body, the shadow and each of the ten body parts.
    EXPECT_GE(steps, 15);
}

TEST_F(AvatarModel, ClothesHideTheBodyPartsTheyCover)
{
    wear(0, "pumpkin");  // ears and head
    wear(5, "bear");     // a bag covers nothing
    const auto dressed = world.add_avatar();
    const std::string bag = tal::get_item(5, item_index(5, "bear"))->model;
    const std::vector<const Ostrel::Model*> expected = {
        model("Clothing_M_Hats_Pumpkin.model"), model(bag),
        model("Ch_Standard_Feet.model"),        model("Ch_Standard_Hand_L.model"),
        model("Ch_Standard_Hand_R.model"),      model("Ch_Standard_Legs.model"),
        model("Ch_Standard_Torso.model"),       model("Ch_Standard_Arms.model"),
        model("Ch_Standard_Neck.model"),        model("Ch_Standard_Tail.model")};
    EXPECT_EQ(worn(*dressed), expected) << "no ears or head under the hat";
}

TEST_F(AvatarModel, TheChipGivesTheAbility)
{
    struct row {
        const char* chip;
        int ability;
        float walk, jump, reach, damage;  // damage: what a blow of 10 takes
    };
    // The catalogue's third and fourth chips give abilities 3 (reach) and 4 (half damage).
    const row rows[] = {
        {"chip_speed", 1, 0.135f, 12.0f, 1.0f, 10.0f},           {"chip_jump", 2, 0.09f, 14.4f, 1.0f, 10.0f},
        {"chip_damage_reduction", 3, 0.09f, 12.0f, 4.0f, 10.0f}, {"chip_collection", 4, 0.09f, 12.0f, 1.0f, 5.0f},
        {"attack_area", 5, 0.09f, 12.0f, 1.0f, 10.0f},
    };
    EXPECT_EQ(world.avatar->ability(), 0) << "no chip";
    for (const row& r : rows) {
        for (int chip = 0; chip < tal::item_count(tal::chip_category); ++chip)
            tal::set_slot_item_state(world.record.slot.get(), tal::chip_category, chip, 0);
        wear(tal::chip_category, r.chip);
        const auto chipped = world.add_avatar();
        EXPECT_EQ(chipped->ability(), r.ability) << r.chip;
        EXPECT_FLOAT_EQ(chipped->walk_speed(), r.walk) << r.chip;
        EXPECT_FLOAT_EQ(chipped->jump_speed(), r.jump) << r.chip;
        EXPECT_FLOAT_EQ(chipped->pickup_reach(), r.reach) << r.chip;
        chipped->take_damage(10);
        EXPECT_FLOAT_EQ(chipped->health_value(), 100.0f - r.damage) << r.chip;
    }
}

TEST_F(AvatarModel, AModelWithoutClipsPlaysEmptyClips)
{
    // An animal whose model has the rig but not one clip.
    std::filesystem::copy_file(world.data.Path() / "Ch_Standard_Tail.model", world.data.Path() / "Ch_M_Cat.model");
    std::filesystem::copy_file(world.data.Path() / "demo.texture", world.data.Path() / "Ch_M_Cat_1A_ShD.texture");
    tal::set_slot_species(world.record.slot.get(), 2);
    world.avatar->set_position({0, -1000, 0});
    world.avatar = world.add_avatar();
    world.stand_at({16, 0, 0});
    buttons jump;
    jump.jump = true;
    world.frame(jump);
    std::vector<int> states;
    for (int i = 0; i < 90; ++i) {
        world.frame();
        if (states.empty() || states.back() != world.avatar->state())
            states.push_back(world.avatar->state());
    }
    EXPECT_EQ(states,
              (std::vector<int>{tal::state_idle, tal::state_jump, tal::state_fall, tal::state_land, tal::state_idle}));
}

}  // namespace
