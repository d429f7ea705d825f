// The chips store run in the UI rig: the entry, the focus marking chips seen, buying, equipping
// and taking off, the refusals that write nothing, and the turntable.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "game/ui/rig/ui_rig.h"
#include "game/ui/store_rig/fake_character.h"
#include "game/ui/store_rig/store_pictures.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/category_items/category_items.h"
#include "ui/chips_select/chip_rows.h"
#include "ui/chips_select/chips_store.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr int chips = tal::chip_category;
const uitest::input_frame none = {};

struct chips_rig {
    chips_rig()
    {
        uitest::write_store_pictures(rig);
        slot = tal::current_save_slot();
        views.make_background = [](Ostrel::Ui::Scene&) { return boost::shared_ptr<void>(); };
        views.make_character = [this](Ostrel::Ui::Scene&, Ostrel::Ui::Visible&, tal::character_place,
                                      tal::save_game_data* dressed) {
            character = boost::make_shared<uitest::fake_character>(dressed);
            return character;
        };
    }

    int run(std::vector<uitest::input_frame> script)
    {
        rig.script(std::move(script));
        return tal::run_chips_store(rig.controls, rig.sound, *rig.texts, rig.scene, views);
    }

    int chip(int index) const { return tal::slot_item_state(slot, chips, index); }

    uitest::ui_rig rig{{"None", "chip_speed", "equip_lbl", "purchase", "select", "not_enough_coins", "purchase_item",
                        "ability_select", "back_lbl"}};
    tal::save_game_data* slot = nullptr;
    tal::store_views views;
    boost::shared_ptr<uitest::fake_character> character;
};

TEST(ChipsSelect, EnteringMarksTheEquippedChipSeenAndBackWritesNothingMore)
{
    chips_rig c;
    c.slot->coins = 5000;
    tal::set_slot_item_state(c.slot, chips, 2, 5);
    const int frames_to_back = 1;
    EXPECT_EQ(c.run({press(VK_ESCAPE)}), tal::screen_back);
    EXPECT_EQ(c.rig.frames(), frames_to_back);
    EXPECT_EQ(c.chip(2), 7);
    EXPECT_EQ(tal::slot_coins(c.slot), 5000);
}

TEST(ChipsSelect, FocusingAChipMarksItSeenAtOnce)
{
    chips_rig c;
    tal::set_slot_item_state(c.slot, chips, 0, 1);
    tal::set_slot_item_state(c.slot, chips, 1, 1);
    // From the None row down to chip 0, then out; chip 1 never had the focus.
    EXPECT_EQ(c.run({press(VK_DOWN), none, press(VK_ESCAPE)}), tal::screen_back);
    EXPECT_EQ(c.chip(0), 3);
    EXPECT_EQ(c.chip(1), 1);
}

TEST(ChipsSelect, BuyingWithExactCoinsEquipsTheChipAlone)
{
    chips_rig c;
    c.slot->coins = 1000;
    tal::set_slot_item_state(c.slot, chips, 0, 7);
    // From chip 0 up to None and right to chip 2 (1000 coins); confirm, yes, leave.
    EXPECT_EQ(c.run({press(VK_UP), none, press(VK_RIGHT), none, press(VK_RETURN), none, press(VK_RETURN), none,
                     press(VK_ESCAPE)}),
              tal::screen_back);
    EXPECT_EQ(c.chip(2), 7);
    EXPECT_EQ(c.chip(0), 3);
    EXPECT_EQ(tal::slot_coins(c.slot), 0);
}

TEST(ChipsSelect, ConfirmingOwnedChipsAndNone)
{
    struct equip_case {
        const char* what;
        std::vector<uitest::input_frame> script;
        int worn;
    };
    // Chip 1 is worn, chip 4 owned; the focus starts on chip 1 (row 7).
    const equip_case cases[] = {
        {"the worn chip again: nothing changes", {press(VK_RETURN), none, press(VK_ESCAPE)}, 1},
        {"chip 4 (right of chip 1)", {press(VK_RIGHT), none, press(VK_RETURN), none, press(VK_ESCAPE)}, 4},
        {"a second click equips",
         {uitest::click_at(450, -150), none, uitest::click_at(450, -150), none, press(VK_ESCAPE)},
         4},
        {"the None row", {press(VK_UP), none, press(VK_UP), none, press(VK_RETURN), none, press(VK_ESCAPE)}, -1},
    };
    for (const equip_case& e : cases) {
        chips_rig c;
        tal::set_slot_item_state(c.slot, chips, 1, 7);
        tal::set_slot_item_state(c.slot, chips, 4, 3);
        EXPECT_EQ(c.run(e.script), tal::screen_back) << e.what;
        for (int chip = 0; chip < 5; ++chip)
            EXPECT_EQ((c.chip(chip) & tal::item_worn) != 0, chip == e.worn) << e.what << ", chip " << chip;
        EXPECT_EQ(tal::slot_coins(c.slot), 4200) << e.what;
    }
}

TEST(ChipsSelect, RefusedAndDeclinedPurchasesWriteNothing)
{
    struct refusal {
        const char* what;
        int coins;
        uitest::input_frame answer;
    };
    const refusal cases[] = {
        {"too few coins, the box answered", 999, press(VK_RETURN)},
        {"the question answered no", 1000, press(VK_ESCAPE)},
    };
    for (const refusal& r : cases) {
        chips_rig c;
        c.slot->coins = r.coins;
        // Right from None to chip 2 (1000 coins), confirm, answer, leave.
        EXPECT_EQ(c.run({press(VK_RIGHT), none, press(VK_RETURN), none, r.answer, none, press(VK_ESCAPE)}),
                  tal::screen_back)
            << r.what;
        EXPECT_EQ(c.chip(2), tal::item_seen) << r.what;
        EXPECT_EQ(tal::slot_coins(c.slot), r.coins) << r.what;
        EXPECT_EQ(tal::equipped_item_index(c.slot, chips), -1) << r.what;
    }
}

TEST(ChipsSelect, TheTriggersTurnTheCharacter)
{
    chips_rig c;
    c.run({press('R'), press('R'), press({'R', 'L'}), press(VK_ESCAPE)});
    EXPECT_EQ(c.character->turns, (std::vector<bool>{true, true, true, false}));
}

}  // namespace
