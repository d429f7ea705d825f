// The hub in the UI rig: the choice it reports, its links and first focus, and the store's "new"
// mark.

#include <gtest/gtest.h>

#include "game/ui/front_end_content/front_end_content.h"
#include "game/ui/rig/ui_rig.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "support/driver_environment.h"
#include "ui/hub_screen/hub_screen.h"
#include "ui_control/ui_control.h"
#include "user32/keys.h"

namespace {

using uitest::press;

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

const std::initializer_list<const char*> keys = {"back_lbl",      "select",       "mode_select_lbl",
                                                 "select_levels", "select_store", "select_options"};

TEST(HubScreen, TheChoiceFromEachFocusAndTheLinks)
{
    // The focus is the id the screen opens on, and the result is the id confirmed, or 999999 for
    // back. Buttons 5 and 6 lie side by side, with 3 below both.
    struct route {
        int focus;
        std::vector<uitest::input_frame> script;
        int result;
    };
    // A move with no button in its direction keeps the focus: a second left stays on 5, and left
    // or right stays on 3. Up from 3 leads to 5. The click picks 6 although the focus is on 5.
    const route routes[] = {
        {5, {press(VK_RETURN)}, 5},
        {6, {press(VK_RETURN)}, 6},
        {3, {press(VK_RETURN)}, 3},
        {5, {press(VK_RIGHT), {}, press(VK_RETURN)}, 6},
        {6, {press(VK_LEFT), {}, press(VK_LEFT), {}, press(VK_RETURN)}, 5},
        {5, {press(VK_DOWN), {}, press(VK_RETURN)}, 3},
        {6, {press(VK_DOWN), {}, press(VK_DOWN), {}, press(VK_RETURN)}, 3},
        {3, {press(VK_UP), {}, press(VK_RETURN)}, 5},
        {3, {press(VK_LEFT), {}, press(VK_RIGHT), {}, press(VK_RETURN)}, 3},
        {5, {press(VK_UP), {}, press(VK_ESCAPE)}, 999999},
        {5, {uitest::click_at(250, 0)}, 6},
    };
    // Each route gets a rig of its own, so neither frames nor focus carry over.
    for (const route& r : routes) {
        uitest::ui_rig rig{keys};
        uitest::front_end_content content{rig.data()};
        rig.script(r.script);
        EXPECT_EQ(tal::run_select_mode_screen(rig.controls, rig.sound, *rig.texts, rig.scene, r.focus), r.result)
            << "from " << r.focus << ", " << r.script.size() << " frames";
    }
}

TEST(HubScreen, TheNewMarkTellsOfAnOwnedWearableNotSeen)
{
    uitest::ui_rig rig{keys};
    tal::save_game_data* slot = tal::current_save_slot();
    // Gives each item a state that is not new, so that only the changes below can raise the mark.
    for (int category = 0; category < tal::item_category_count(); ++category)
        for (int item = 0; item < tal::item_count(category); ++item)
            tal::set_slot_item_state(slot, category, item, tal::item_owned | tal::item_seen);
    EXPECT_FALSE(tal::store_has_new_items(slot));
    // Categories that are not worn do not count.
    tal::set_slot_item_state(slot, 7, 0, tal::item_owned);
    EXPECT_FALSE(tal::store_has_new_items(slot));
    // Setting a state replaces the old one, so this drops the seen bit and leaves an owned item
    // not yet seen.
    tal::set_slot_item_state(slot, 0, 0, tal::item_owned);
    EXPECT_TRUE(tal::store_has_new_items(slot));
    // Neither owned nor new: an item that was seen but not bought does not raise the mark.
    tal::set_slot_item_state(slot, 0, 0, tal::item_seen);
    EXPECT_FALSE(tal::store_has_new_items(slot));
}

}  // namespace
