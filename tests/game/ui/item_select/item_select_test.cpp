// The item store run in the UI rig on the hats (50 items, eight pages): where it opens, trying
// on as the focus moves, what leaving keeps, paging with wrap, and the disabled boxes.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "game/ui/rig/ui_rig.h"
#include "game/ui/store_rig/fake_character.h"
#include "game/ui/store_rig/store_pictures.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/item_select/item_store.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;
using worn_item = tal::worn_item;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

constexpr int hats = 0;
const uitest::input_frame none = {};

struct item_rig {
    item_rig()
    {
        uitest::write_store_pictures(rig);
        slot = tal::current_save_slot();
        views.make_background = [](Ostrel::Ui::Scene&) { return boost::shared_ptr<void>(); };
        views.make_dressed_character = [this](Ostrel::Ui::Scene&, Ostrel::Ui::Visible&, tal::character_place,
                                              tal::save_game_data* dressed) {
            character = boost::make_shared<uitest::fake_character>(dressed);
            return character;
        };
    }

    int run(std::vector<uitest::input_frame> script)
    {
        rig.script(std::move(script));
        return tal::run_item_store(rig.controls, rig.sound, *rig.texts, rig.scene, hats, views);
    }

    int hat(int index) const { return tal::slot_item_state(slot, hats, index); }

    uitest::ui_rig rig{
        {"None", "hats", "equip_lbl", "purchase", "select", "not_enough_coins", "purchase_item", "back_lbl"}};
    tal::save_game_data* slot = nullptr;
    tal::store_views views;
    boost::shared_ptr<uitest::fake_character> character;
};

TEST(ItemSelect, OpensOnThePageAndBoxOfTheEquippedItem)
{
    struct opening {
        const char* what;
        int equipped;
        // Tried on after the entry, once down was pressed.
        std::vector<worn_item> tried;
    };
    const opening cases[] = {
        // Item 12 is on page 1 in box 5 (control 11); below it is item 13.
        {"item 12", 12, {{hats, 12}, {hats, 12}, {hats, 13}}},
        // Nothing: the "None" box; below it is item 0.
        {"nothing", -1, {{hats, -1}, {hats, 0}}},
    };
    for (const opening& o : cases) {
        item_rig r;
        if (o.equipped >= 0)
            tal::set_slot_item_state(r.slot, hats, o.equipped, 7);
        EXPECT_EQ(r.run({none, press(VK_DOWN), none, press(VK_ESCAPE)}), hats) << o.what;
        EXPECT_EQ(r.character->tried, o.tried) << o.what;
    }
}

TEST(ItemSelect, APageArrowPutsTheEquippedItemBackAndLeavingKeepsOnlySeenMarks)
{
    item_rig r;
    tal::set_slot_item_state(r.slot, hats, 1, 7);
    tal::set_slot_item_state(r.slot, hats, 2, 1);
    const int coins = tal::slot_coins(r.slot);
    // From item 1 up to item 0 (not owned), down to item 1 and item 2 (owned, new), then down to
    // the page-left arrow.
    EXPECT_EQ(
        r.run({press(VK_UP), none, press(VK_DOWN), none, press(VK_DOWN), none, press(VK_DOWN), none, press(VK_ESCAPE)}),
        hats);
    EXPECT_EQ(r.character->tried,
              (std::vector<worn_item>{{hats, 1}, {hats, 1}, {hats, 0}, {hats, 1}, {hats, 2}, {hats, 2}}));
    EXPECT_EQ(r.character->worn(), (std::vector<worn_item>{{hats, 1}})) << "the page arrow put item 1 back";
    EXPECT_TRUE(r.character->body_parts_stored);
    EXPECT_EQ(r.hat(1), 7);
    EXPECT_EQ(r.hat(0), 0);
    EXPECT_EQ(r.hat(2), 3) << "seen";
    EXPECT_EQ(tal::slot_coins(r.slot), coins);
}

TEST(ItemSelect, PagesWrapBothWays)
{
    struct turn {
        const char* what;
        std::vector<uitest::input_frame> script;
        worn_item tried_last;
    };
    // From the "None" box down to the page-left arrow (5, 6, 7, 8, 3), then a page turn that
    // leaves the focus there, then up to the first box of the page shown. The action button
    // links only up, to the page-right arrow.
    const std::vector<uitest::input_frame> to_page_left = {press(VK_DOWN), none, press(VK_DOWN), none,
                                                           press(VK_DOWN), none, press(VK_DOWN), none};
    const std::vector<uitest::input_frame> up_to_first_box = {press(VK_UP), none, press(VK_UP),    none,
                                                              press(VK_UP), none, press(VK_ESCAPE)};
    const turn turns[] = {
        {"left from the first page: item 49 on the last", {press(VK_RETURN), none}, {hats, 49}},
        {"left, then right again: the first page",
         {press(VK_RETURN), none, press(VK_RIGHT), none, press(VK_RETURN), none, press(VK_LEFT), none},
         {hats, 0}},
        {"the action button turns the page of the focused arrow",
         {uitest::click_at(510, -305), none, press(VK_UP), none, press(VK_LEFT), none},
         {hats, 49}},
    };
    for (const turn& t : turns) {
        item_rig r;
        std::vector<uitest::input_frame> script = to_page_left;
        script.insert(script.end(), t.script.begin(), t.script.end());
        script.insert(script.end(), up_to_first_box.begin(), up_to_first_box.end());
        EXPECT_EQ(r.run(script), hats) << t.what;
        ASSERT_FALSE(r.character->tried.empty()) << t.what;
        EXPECT_EQ(r.character->tried.back(), t.tried_last) << t.what;
    }
}

TEST(ItemSelect, TheEmptyBoxesOfTheLastPageRefuse)
{
    item_rig r;
    tal::set_slot_item_state(r.slot, hats, 49, 7);
    // Item 49 is box 1 of the last page (control 6); box 2 below it is empty.
    r.run({press(VK_DOWN), none, press(VK_RETURN), none, press(VK_ESCAPE)});
    EXPECT_EQ(r.character->tried, (std::vector<worn_item>{{hats, 49}, {hats, 49}}));
    const std::vector<uitest::played_sound> sounds = r.rig.take_sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), uitest::played_sound{3, "SFX_Negative_UI.wave"}), sounds.end());
    EXPECT_EQ(r.hat(49), 7);
}

TEST(ItemSelect, BuyingAndEquippingStayAfterLeaving)
{
    item_rig r;
    r.slot->coins = 800;
    tal::set_slot_item_state(r.slot, hats, 1, 7);
    // Up from item 1 to item 0 (800 coins), confirm, yes, leave.
    EXPECT_EQ(r.run({press(VK_UP), none, press(VK_RETURN), none, press(VK_RETURN), none, press(VK_ESCAPE)}), hats);
    EXPECT_EQ(r.hat(0), 7);
    EXPECT_EQ(r.hat(1), 3);
    EXPECT_EQ(tal::slot_coins(r.slot), 0);
    EXPECT_EQ(r.character->worn(), (std::vector<worn_item>{{hats, 0}}));
}

}  // namespace
